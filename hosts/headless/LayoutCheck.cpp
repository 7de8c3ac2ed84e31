// The layout check walks the scene as the renderer draws it. Text and buttons are judged by their
// drawn rectangles in window units, clipped by the scroll views and clipping nodes around them;
// the colour behind a text is the composite of every picture and colour layer drawn before it,
// sampled over the text's rectangle from the pictures' own pixels.
#include "hosts/headless/LayoutCheck.h"

#include <cxxabi.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <typeinfo>

#include "engine/nodes/ClippingRectangleNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/NineSliceSprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "hosts/headless/ScreenReader.h"

namespace scenario {

namespace {

// Channels run from 0 to 1. The default is black, which is what the compositing and the averaging
// below start from.
struct Colour {
    float r = 0, g = 0, b = 0;
};

// What the walk keeps of one drawn node.
struct Drawn {
    // Borrowed from the scene, so a record holds only while the scene graph stays unchanged.
    gx::Node* node = nullptr;
    gx::Rect rect;                // drawn rectangle in window units, clipped
    gx::Rect clip;                // the clip around it (the window when none)
    bool clipped = false;         // inside a scroll view or clipping node
    bool crossClipped = false;    // cut by its clip across the scrolling direction
    size_t order = 0;             // drawing order
    std::vector<gx::Rect> parts;  // a button: its own rectangle and its pictures', clipped
};

// The demangled class name without its namespaces, so gx::Label gives "Label". __cxa_demangle
// allocates its result with malloc, hence the std::free deleter; if it fails, the mangled name is
// used.
std::string typeName(const gx::Node* node) {
    int status = 0;
    const char* mangled = typeid(*node).name();
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                std::free);
    std::string out = status == 0 && name ? name.get() : mangled;
    if (size_t colon = out.rfind("::"); colon != std::string::npos) out = out.substr(colon + 2);
    return out;
}

// The climb stops before the node that has no parent, so the root never shows in a path and a root
// node itself gives an empty one. Parts are gathered from the leaf up and joined in reverse, e.g.
// "menu/level.3#7", where "#7" is a tag other than -1.
std::string pathOf(const gx::Node* node) {
    std::vector<std::string> parts;
    for (const gx::Node* n = node; n && n->getParent(); n = n->getParent()) {
        std::string part = n->getName().empty() ? typeName(n) : n->getName();
        if (n->getTag() != -1) part += "#" + std::to_string(n->getTag());
        parts.push_back(part);
    }
    std::string out;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) out += (out.empty() ? "" : "/") + *it;
    if (const auto* label = dynamic_cast<const gx::Label*>(node)) {
        std::string text = label->getString();
        // A line break in the label would split the fault over two lines of the report.
        std::replace(text.begin(), text.end(), '\n', ' ');
        out += " \"" + text + "\"";
    }
    return out;
}

// The upright box around the four transformed corners. Taking minima and maxima keeps it right for
// turned or mirrored nodes: a 100 x 20 node turned by 90 degrees gives a box 20 wide and 100 high.
gx::Rect worldRect(const gx::Node* node) {
    const gx::Mat4 m = node->getNodeToWorldTransform();
    const gx::Size s = node->getContentSize();
    const gx::Vec2 corners[4] = {m.transformPoint({0, 0}), m.transformPoint({s.width, 0}),
                                 m.transformPoint({0, s.height}), m.transformPoint({s.width, s.height})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const gx::Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return gx::Rect(x0, y0, x1 - x0, y1 - y0);
}

// The length of the node's unit y vector in window space. Rotation does not change it and
// mirroring cannot make it negative, so it can multiply a font size directly.
float worldScaleY(const gx::Node* node) {
    const gx::Mat4 m = node->getNodeToWorldTransform();
    const gx::Vec2 a = m.transformPoint({0, 0});
    const gx::Vec2 b = m.transformPoint({0, 1});
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Rectangles that miss or only touch give a zero size on both axes, never a negative one, so
// callers can test the size without a separate check. For example, spans 0 to 10 and 10 to 20 give
// width 0 and height 0.
gx::Rect intersection(const gx::Rect& a, const gx::Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX()), x1 = std::min(a.getMaxX(), b.getMaxX());
    const float y0 = std::max(a.getMinY(), b.getMinY()), y1 = std::min(a.getMaxY(), b.getMaxY());
    if (x1 <= x0 || y1 <= y0) return gx::Rect(x0, y0, 0, 0);
    return gx::Rect(x0, y0, x1 - x0, y1 - y0);
}

bool isEmpty(const gx::Rect& r) { return r.size.width <= 0 || r.size.height <= 0; }

// How far `inner` reaches out of `outer` on its worst side (0 when inside).
float overhang(const gx::Rect& inner, const gx::Rect& outer) {
    // Each side's distance is positive only where inner sticks out. Inner from -3 to 50 against
    // outer from 0 to 40 gives 3 on the left and 10 on the right, so the result is 10, not the
    // sum.
    return std::max({outer.getMinX() - inner.getMinX(), inner.getMaxX() - outer.getMaxX(),
                     outer.getMinY() - inner.getMinY(), inner.getMaxY() - outer.getMaxY(), 0.0f});
}

// The test is strict: a node is not its own ancestor, so callers that mean "the node or anything
// inside it" compare for equality too. A null on either side gives false.
bool isAncestor(const gx::Node* ancestor, const gx::Node* node) {
    for (const gx::Node* n = node ? node->getParent() : nullptr; n; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}

// The box around both, including any gap between them. An empty rectangle would still stretch it
// to its corner, so keep() skips empty parts before calling this.
gx::Rect united(const gx::Rect& a, const gx::Rect& b) {
    const float x0 = std::min(a.getMinX(), b.getMinX()), x1 = std::max(a.getMaxX(), b.getMaxX());
    const float y0 = std::min(a.getMinY(), b.getMinY()), y1 = std::max(a.getMaxY(), b.getMaxY());
    return gx::Rect(x0, y0, x1 - x0, y1 - y0);
}

// A button as a player sees it: its own rectangle and those of the pictures it carries (a count
// badge over its corner).
void buttonParts(const gx::Node* node, std::vector<gx::Rect>& parts) {
    // The rectangles are added unclipped, at any depth below the button; keep() cuts them to its
    // clip afterwards. A hidden or fully see-through child is left out together with everything
    // under it.
    for (const gx::Node* child : node->getChildren()) {
        if (!child->isVisible() || child->getDisplayedOpacity() == 0) continue;
        if (dynamic_cast<const gx::Sprite*>(child) && child->getContentSize().width > 0)
            parts.push_back(worldRect(child));
        buttonParts(child, parts);
    }
}

// A label holding nothing but spaces and line breaks draws no glyphs, so it is not judged as text.
bool isText(const gx::Node* node) {
    const auto* label = dynamic_cast<const gx::Label*>(node);
    return label && label->getString().find_first_not_of(" \n") != std::string::npos;
}

// One pass over the scene in drawing order. Call visit() once on the root and then read the lists.
// The focus limits which texts and buttons are kept, but not which fills are, since anything drawn
// can lie behind a judged text.
class Walk {
public:
    Walk(gx::Node* focus, const gx::Rect& window) : m_focus(focus), m_window(window) {}

    // The clip is in window units and already combines every clip further up. The scroll flags
    // come from the innermost clipping ancestor and tell along which axes a cut is normal; they
    // matter only when clipped is true.
    void visit(gx::Node* node, const gx::Rect& clip, bool clipped, bool scrollsX, bool scrollsY) {
        // A see-through node still draws its children unless it passes its opacity on to them.
        if (!node->isVisible()) return;
        // A node squeezed to almost nothing shows nothing, nor does anything below it. Leaving it
        // out also keeps sample() from having to invert a transform that has collapsed along y.
        if (worldScaleY(node) < 1e-3f) return;
        // The narrowed clip is for the children alone. The node itself is kept with the clip
        // around it, so a scroll view is not treated as cut by its own edge.
        gx::Rect childClip = clip;
        bool childClipped = clipped;
        bool childScrollsX = scrollsX, childScrollsY = scrollsY;
        if (const auto* view = dynamic_cast<const gx::ScrollView*>(node)) {
            const gx::Vec2 origin = view->convertToWorldSpace({0, 0});
            const gx::Vec2 end =
                view->convertToWorldSpace({view->getViewSize().width, view->getViewSize().height});
            // Intersecting with the outer clip means nested views can only narrow what is shown.
            childClip = intersection(clip, gx::Rect(origin.x, origin.y, end.x - origin.x, end.y - origin.y));
            childClipped = true;
            using Direction = gx::ScrollView::Direction;
            childScrollsX =
                view->getDirection() == Direction::Horizontal || view->getDirection() == Direction::Both;
            childScrollsY =
                view->getDirection() == Direction::Vertical || view->getDirection() == Direction::Both;
            m_views.push_back({const_cast<gx::ScrollView*>(view), clip});
        } else if (const auto* clipper = dynamic_cast<const gx::ClippingRectangleNode*>(node)) {
            const gx::Rect region = clipper->getClippingRegion();
            const gx::Vec2 a = clipper->convertToWorldSpace(region.origin);
            const gx::Vec2 b = clipper->convertToWorldSpace({region.getMaxX(), region.getMaxY()});
            childClip = intersection(clip, gx::Rect(std::min(a.x, b.x), std::min(a.y, b.y),
                                                    std::abs(b.x - a.x), std::abs(b.y - a.y)));
            childClipped = true;
            // A plain clipping node does not scroll, so a cut on either axis counts as a fault for
            // what is inside it, even when a scroll view further out had set the flags.
            childScrollsX = childScrollsY = false;
        }
        std::vector<gx::Node*> children = node->getChildren();
        // The list is a copy, so the scene's own order is untouched. The sort has to be stable
        // because siblings with equal z draw in list order; an unstable one could swap what lies
        // on top.
        std::stable_sort(children.begin(), children.end(),
                         [](gx::Node* a, gx::Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
        size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
            visit(children[i], childClip, childClipped, childScrollsX, childScrollsY);
        // Children with negative z are drawn before their parent and the rest after it. With
        // children at z -1, 0 and 2, the node takes its number between the first and the second.
        // Moving this call would turn backgrounds into foregrounds in every order comparison.
        keep(node, clip, clipped, scrollsX, scrollsY);
        for (; i < children.size(); ++i)
            visit(children[i], childClip, childClipped, childScrollsX, childScrollsY);
    }

    std::vector<Drawn> texts, buttons, fills;
    std::vector<std::pair<gx::ScrollView*, gx::Rect>> m_views;  // each with the clip around it

private:
    // Files the node as a fill, a text or a button; a node can be both a fill and a button. At
    // zero opacity it is not recorded, though visit() still goes on to its children.
    void keep(gx::Node* node, const gx::Rect& clip, bool clipped, bool scrollsX, bool scrollsY) {
        if (node->getDisplayedOpacity() == 0) return;
        const gx::Rect full = worldRect(node);
        // The order number is taken once here, so the copies of this record in different lists
        // share it.
        Drawn d{node, intersection(full, clip), clip, clipped, false, m_order++, {}};
        if (clipped) {
            // Cut along the scrolling direction is scrolling; cut across it is a fault.
            const bool cutX =
                full.getMinX() < clip.getMinX() - 0.5f || full.getMaxX() > clip.getMaxX() + 0.5f;
            const bool cutY =
                full.getMinY() < clip.getMinY() - 0.5f || full.getMaxY() > clip.getMaxY() + 0.5f;
            // The half unit of tolerance above absorbs rounding. In a vertical view clipped to x 0
            // to 300, a text from x -10 to 120 is marked, while one sticking out at the top is
            // merely scrolled. A node scrolled wholly out of sight has an empty rectangle and is
            // not marked.
            d.crossClipped = !isEmpty(d.rect) && ((cutX && !scrollsX) || (cutY && !scrollsY));
        }
        const bool judged = node == m_focus || isAncestor(m_focus, node);
        // This comes before the judged test on purpose: pictures outside the focus still form the
        // background of the texts inside it.
        if (dynamic_cast<gx::Sprite*>(node) || dynamic_cast<gx::NineSliceSprite*>(node) ||
            dynamic_cast<gx::LayerColor*>(node))
            fills.push_back(d);
        if (!judged) return;
        if (isText(node)) {
            if (!clipped) d.rect = full;  // unclipped text may run off the window: keep all of it
            // A clipped text with nothing left to see is dropped. An unclipped one is kept even
            // when it is off the window, because its size is still checked.
            if (!isEmpty(d.rect) || !clipped) texts.push_back(d);
        } else if (dynamic_cast<gx::MenuItem*>(node) && !isEmpty(d.rect)) {
            // The button's own rectangle comes first, then its pictures. The record's rectangle
            // grows to the box around all shown parts: a button from x 0 to 100 with a badge from
            // 90 to 120 spans 0 to 120. The separate parts are kept as well, because that box also
            // takes in empty corners where nothing is drawn.
            std::vector<gx::Rect> parts{full};
            buttonParts(node, parts);
            for (const gx::Rect& part : parts) {
                const gx::Rect shown = intersection(part, clip);
                if (isEmpty(shown)) continue;
                d.parts.push_back(shown);
                d.rect = united(d.rect, shown);
            }
            buttons.push_back(d);
        }
    }

    gx::Node* m_focus;
    gx::Rect m_window;
    // Only ever counts up during the walk, so each list of Drawn records is sorted by order.
    // behind() and coveredBetween() rely on that to stop early.
    size_t m_order = 0;
};

// Pixels of the pictures behind text, decoded once per check.
class Pictures {
public:
    // Gives null for a missing texture and for one whose pixels could not be had. The pointer
    // stays valid as long as this object, since a std::map does not move its elements when others
    // are inserted.
    const gx::Image* of(const gx::Texture2D* texture) {
        if (!texture) return nullptr;
        auto it = m_images.find(texture);
        if (it != m_images.end()) return it->second.empty() ? nullptr : &it->second;
        // The entry is made before decoding, so a failure leaves an empty image behind and later
        // calls answer null from the cache without trying again.
        gx::Image& image = m_images[texture];
        const std::string key = gx::Director::getInstance().getTextureCache()->keyOf(texture);
        if (!key.empty()) image = gx::decodeImage(gx::FileUtils::getInstance().getDataFromFile(key));
        return image.empty() ? nullptr : &image;
    }

private:
    std::map<const gx::Texture2D*, gx::Image> m_images;
};

// One source pixel of a nine-slice drawn at its preferred size: corners keep their size, the
// middle stretches.
float sliceCoordinate(float local, float drawn, float source, float capStart, float capSize) {
    // Works on one axis. With a source of 60, a cap start of 20, a cap size of 20 and a drawn
    // length of 200, the tail is 20: local 10 maps to 10, local 190 to 50, and local 110 to 20 +
    // 90 / 160 * 20 = 31.25. When the corners use up the whole drawn length there is no middle,
    // and the guard avoids dividing by zero.
    const float tail = source - capStart - capSize;
    if (local < capStart) return local;
    if (local > drawn - tail) return source - (drawn - local);
    const float middle = drawn - capStart - tail;
    return capStart + (middle > 0 ? (local - capStart) / middle * capSize : 0);
}

// The colour and coverage a fill node puts at a window point, or false when it does not cover it.
bool sample(const Drawn& fill, const gx::Vec2& at, Pictures& pictures, Colour& colour, float& alpha) {
    // This rectangle carries the clip, so a part of the picture that is scrolled away does not
    // count as covering the point.
    if (!fill.rect.containsPoint(at)) return false;
    gx::Node* node = fill.node;
    const gx::Vec2 local = node->convertToNodeSpace(at);
    const gx::Size size = node->getContentSize();
    // The drawn rectangle of a turned node is only the box around it, so the point is tested again
    // in the node's own space.
    if (local.x < 0 || local.y < 0 || local.x > size.width || local.y > size.height) return false;
    const gx::Color3B tint = node->getDisplayedColor();
    float opacity = node->getDisplayedOpacity() / 255.0f;
    Colour c{tint.r / 255.0f, tint.g / 255.0f, tint.b / 255.0f};
    const gx::Image* image = nullptr;
    gx::Vec2 pixel;
    if (auto* sprite = dynamic_cast<gx::Sprite*>(node)) {
        image = pictures.of(sprite->getTexture());
        const gx::Rect r = sprite->getTextureRect();
        const float u = sprite->isFlippedX() ? size.width - local.x : local.x;
        // Node y runs upwards and image rows run downwards, so the unflipped case is the one that
        // subtracts: in a sprite 50 high, local y 50 is the top edge and gives row offset 0.
        const float v = sprite->isFlippedY() ? local.y : size.height - local.y;
        pixel = {r.getMinX() + u * r.size.width / std::max(size.width, 1.0f),
                 r.getMinY() + v * r.size.height / std::max(size.height, 1.0f)};
        // A picture without pixels is left out rather than painted in its plain tint. A colour
        // layer takes neither branch, so its tint and opacity are used as they are.
        if (!image) return false;
    } else if (auto* slice = dynamic_cast<gx::NineSliceSprite*>(node)) {
        image = pictures.of(slice->getTexture());
        const gx::Rect r = slice->getSourceRect();
        const gx::Rect cap = slice->getCapInsets();
        pixel = {
            r.getMinX() + sliceCoordinate(local.x, size.width, r.size.width, cap.getMinX(), cap.size.width),
            r.getMinY() + sliceCoordinate(size.height - local.y, size.height, r.size.height, cap.getMinY(),
                                          cap.size.height)};
        if (!image) return false;
    }
    if (image) {
        // A point on the far edge maps one past the last pixel: in an image 64 wide, 64 becomes
        // 63.
        const int x = std::clamp(static_cast<int>(pixel.x), 0, image->width - 1);
        const int y = std::clamp(static_cast<int>(pixel.y), 0, image->height - 1);
        const uint8_t* p = image->at(x, y);
        c = {c.r * p[0] / 255.0f, c.g * p[1] / 255.0f, c.b * p[2] / 255.0f};
        opacity *= p[3] / 255.0f;
    }
    colour = c;
    alpha = opacity;
    // A hit on a fully see-through pixel counts as not covered. The colour is handed back
    // unmultiplied by alpha; behind() does the weighting.
    return opacity > 0;
}

float luminance(const Colour& c) {
    // Undoes the sRGB curve for each channel before weighting. The weights add up to 1, so black
    // gives 0 and white gives 1.
    auto channel = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

// The order of the arguments does not matter. Equal colours give 1 and black against white gives
// 1.05 / 0.05 = 21; the added 0.05 also keeps a black background from dividing by zero.
float contrast(const Colour& a, const Colour& b) {
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// The composite behind a text at one point: every fill drawn before it, over black.
Colour behind(const std::vector<Drawn>& fills, const Drawn& text, const gx::Vec2& at, Pictures& pictures) {
    Colour out;
    for (const Drawn& fill : fills) {
        if (fill.order >= text.order) break;
        // A picture inside the label with negative z is drawn before it, but it belongs to the
        // text and is not its background.
        if (isAncestor(text.node, fill.node)) continue;
        Colour c;
        float a = 0;
        if (!sample(fill, at, pictures, c, a)) continue;
        // Ordinary alpha blending, later fills over earlier ones: half-opaque blue on full red
        // leaves (0.5, 0, 0.5). This is why the fills must come in drawing order.
        out = {out.r * (1 - a) + c.r * a, out.g * (1 - a) + c.g * a, out.b * (1 - a) + c.b * a};
    }
    return out;
}

// Whether a picture drawn between two nodes covers the window point: the later node then lies on
// that picture, not on the earlier one (a bar over the scrolled map).
bool coveredBetween(const std::vector<Drawn>& fills, size_t first, size_t second, const gx::Vec2& at,
                    Pictures& pictures, const gx::Node* a, const gx::Node* b) {
    // Callers may pass the two orders either way round; only fills strictly between them are
    // looked at.
    if (first > second) std::swap(first, second);
    for (const Drawn& fill : fills) {
        if (fill.order <= first) continue;
        if (fill.order >= second) break;
        const gx::Node* f = fill.node;
        // Pictures that contain either node or belong to it do not separate the two: a button's
        // own artwork must not hide a clash with that button.
        if (isAncestor(f, a) || isAncestor(f, b) || isAncestor(a, f) || isAncestor(b, f)) continue;
        Colour c;
        float alpha = 0;
        // Only a nearly opaque picture hides what is below. Through a fainter one both nodes would
        // still be seen, so the overlap stands.
        if (sample(fill, at, pictures, c, alpha) && alpha >= 0.9f) return true;
    }
    return false;
}

gx::Vec2 middle(const gx::Rect& r) { return {r.getMidX(), r.getMidY()}; }

// For messages only. The limits are compared with the unrounded values, so a printed figure can
// look equal to its limit.
std::string units(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", v);
    return buffer;
}

// The nearest panel a text sits on: the nine-slice it was laid out in.
const gx::Node* panelOf(const gx::Node* node) {
    // The search starts at the parent, so a nine-slice is never its own panel. Null means there is
    // none, and the panel checks are then skipped.
    for (const gx::Node* n = node->getParent(); n; n = n->getParent())
        if (dynamic_cast<const gx::NineSliceSprite*>(n)) return n;
    return nullptr;
}

// Either name may come first, and only the prefixes are compared: with the default pair, "level.3"
// and "marker.7" are let through just as "level.3" and "marker.3" are.
bool stacked(const LayoutLimits& limits, const std::string& a, const std::string& b) {
    auto starts = [](const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; };
    for (const auto& [first, second] : limits.stackedButtons)
        if ((starts(a, first) && starts(b, second)) || (starts(a, second) && starts(b, first))) return true;
    return false;
}

}  // namespace

// Walks once, then judges scroll views, texts, single buttons and pairs of buttons in turn. One
// node can bring several faults. A null scene gives none, and a null focus means the whole scene
// is judged.
std::vector<LayoutFault> checkLayout(gx::Node* scene, gx::Node* focus, const LayoutLimits& limits) {
    std::vector<LayoutFault> faults;
    if (!scene) return faults;
    const gx::Size win = gx::Director::getInstance().getWinSize();
    const gx::Rect window(0, 0, win.width, win.height);
    Walk walk(focus ? focus : scene, window);
    walk.visit(scene, window, false, false, false);
    Pictures pictures;
    const float slack = limits.slack;

    for (const auto& [view, around] : walk.m_views) {
        // The walk lists every scroll view it reaches, so the focus has to be applied here. Views
        // that scroll only vertically are not held to the window.
        const bool judged = view == focus || isAncestor(focus ? focus : scene, view);
        const gx::Rect r = worldRect(view);
        if (judged && view->getDirection() != gx::ScrollView::Direction::Vertical &&
            overhang(r, window) > slack)
            faults.push_back({"cut", pathOf(view),
                              "the scrolling strip runs " + units(overhang(r, window)) + " past the window"});
    }

    for (const Drawn& t : walk.texts) {
        const auto* label = static_cast<const gx::Label*>(t.node);
        const std::string path = pathOf(t.node);
        // The size as drawn: font size 20 under a total scale of 0.5 is 10, below the default
        // minimum of 15. This is tested before the off-window skip, so a text waiting outside is
        // still checked for size.
        const float size = label->getFontSize() * worldScaleY(t.node);
        if (size < limits.minTextSize) faults.push_back({"small", path, "drawn at size " + units(size)});
        if (t.crossClipped) faults.push_back({"cut", path, "cut by the scrolling view around it"});
        if (isEmpty(intersection(t.rect, window))) continue;  // waiting off the screen: not shown
        // A clipped text is already cut to a clip that lies inside the window, so only unclipped
        // ones can run off it.
        if (!t.clipped && overhang(t.rect, window) > slack)
            faults.push_back({"cut", path, "runs " + units(overhang(t.rect, window)) + " off the window"});
        if (const gx::Node* panel = panelOf(t.node)) {
            const gx::Rect box = worldRect(panel);
            // For a clipped text this is just the visible part, so lines scrolled out of view do
            // not count as running over the panel.
            if (overhang(t.rect, box) > slack)
                faults.push_back(
                    {"cut", path,
                     "runs " + units(overhang(t.rect, box)) + " over its panel " + pathOf(panel)});
        }
        for (const Drawn& other : walk.texts) {
            // Looks only at texts drawn later, so each pair is reported once, under the earlier
            // text.
            if (other.order <= t.order) continue;
            const gx::Rect both = intersection(t.rect, other.rect);
            // Both sides of the shared area must exceed the slack: lines that touch along a strip
            // 40 wide and 1.2 high are let through.
            if (both.size.width > slack && both.size.height > slack &&
                !coveredBetween(walk.fills, t.order, other.order, middle(both), pictures, t.node, other.node))
                faults.push_back({"overlap", path, "lies on the text " + pathOf(other.node)});
        }
        for (const Drawn& b : walk.buttons) {
            // Labels inside the button are its caption, wherever they lie on it.
            if (isAncestor(b.node, t.node)) continue;
            const gx::Rect both = intersection(t.rect, b.rect);
            if (both.size.width <= slack || both.size.height <= slack) continue;
            // A caption drawn over its button and inside it is the button's own text.
            if (t.order > b.order && overhang(t.rect, b.rect) <= slack) continue;
            if (coveredBetween(walk.fills, t.order, b.order, middle(both), pictures, t.node, b.node))
                continue;
            faults.push_back({"overlap", path, "is overlapped by the button " + pathOf(b.node)});
        }
        // Contrast against the mean of what lies behind the text, sampled on a 5 x 3 grid.
        Colour bg;
        int n = 0;
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 3; ++j) {
                // Samples sit at the centres of the grid cells: across a text 100 wide they fall
                // at 10, 30, 50, 70 and 90, away from its edges.
                const gx::Vec2 at(t.rect.getMinX() + t.rect.size.width * (i + 0.5f) / 5,
                                  t.rect.getMinY() + t.rect.size.height * (j + 0.5f) / 3);
                // Nothing visible lies beyond the window, so those points are left out of the mean
                // instead of pulling it towards black.
                if (!window.containsPoint(at)) continue;
                const Colour c = behind(walk.fills, t, at, pictures);
                bg = {bg.r + c.r, bg.g + c.g, bg.b + c.b};
                ++n;
            }
        // A text with only a sliver on the window may have no sample there; it then gets no
        // contrast verdict, and the division by zero is avoided.
        if (n > 0) {
            bg = {bg.r / n, bg.g / n, bg.b / n};
            const gx::Color4B tc = label->getTextColor();
            const gx::Color3B tint = label->getDisplayedColor();
            // The label's text colour times its displayed tint, both 0 to 255, so the product is
            // divided by 255 * 255 = 65025 to land between 0 and 1.
            const Colour text{tc.r * tint.r / 65025.0f, tc.g * tint.g / 65025.0f, tc.b * tint.b / 65025.0f};
            const float ratio = contrast(text, bg);
            if (ratio < limits.minContrast)
                faults.push_back({"contrast", path, "contrast " + units(ratio) + " against its background"});
        }
    }

    for (const Drawn& b : walk.buttons) {
        // The button's own rectangle without its pictures, so a badge poking past the edge is not
        // reported.
        const gx::Rect own = worldRect(b.node);
        if (!b.clipped && !isEmpty(b.rect) && overhang(own, window) > slack)
            faults.push_back(
                {"cut", pathOf(b.node), "runs " + units(overhang(own, window)) + " off the window"});
        if (const gx::Node* panel = panelOf(b.node); panel && overhang(own, worldRect(panel)) > slack)
            faults.push_back(
                {"cut", pathOf(b.node),
                 "runs " + units(overhang(own, worldRect(panel))) + " over its panel " + pathOf(panel)});
    }

    // Starting j after i takes each pair once, and as the list is in drawing order, a is always
    // the one drawn first.
    for (size_t i = 0; i < walk.buttons.size(); ++i)
        for (size_t j = i + 1; j < walk.buttons.size(); ++j) {
            const Drawn& a = walk.buttons[i];
            const Drawn& b = walk.buttons[j];
            if (isAncestor(a.node, b.node) || isAncestor(b.node, a.node)) continue;
            if (stacked(limits, a.node->getName(), b.node->getName())) continue;
            bool overlaps = false;
            for (const gx::Rect& pa : a.parts)
                for (const gx::Rect& pb : b.parts) {
                    const gx::Rect both = intersection(pa, pb);
                    // Compares part against part, so a badge over a neighbour counts but the empty
                    // corner beside it does not. Once one hit is found the remaining tests are
                    // short-circuited, and the pair gives a single fault.
                    overlaps = overlaps || (both.size.width > slack && both.size.height > slack &&
                                            !coveredBetween(walk.fills, a.order, b.order, middle(both),
                                                            pictures, a.node, b.node));
                }
            if (overlaps)
                faults.push_back({"buttons", pathOf(a.node), "overlaps the button " + pathOf(b.node)});
        }
    return faults;
}

std::string describe(const LayoutFault& fault) {
    return fault.kind + ": " + fault.node + ": " + fault.detail;
}

namespace {

// A hidden node hides its whole subtree from the search. The loop does not stop at the first
// match, so among several the last child's wins, and a match deeper down wins over the node
// itself.
gx::Node* shownNodeNamed(gx::Node* node, const std::string& name) {
    if (!node || !node->isVisible()) return nullptr;
    gx::Node* found = nullptr;
    for (gx::Node* child : node->getChildren())
        if (gx::Node* n = shownNodeNamed(child, name)) found = n;
    if (!found && node->getName() == name) found = node;
    return found;
}

}  // namespace

bool checkScreenLayout(const std::string& screen, const std::string& front, std::string& error) {
    gx::Scene* scene = gx::Director::getInstance().getRunningScene();
    // With no front given, a null dialog is fine: checkLayout() then judges the whole scene. A
    // front that was asked for but is not shown is an error instead, since falling back would
    // judge the wrong nodes.
    gx::Node* focus = front.empty() ? topmostDialog() : shownNodeNamed(scene, front);
    if (!front.empty() && !focus) {
        error = "layout of " + screen + ": nothing named " + front + " is shown";
        return false;
    }
    const std::vector<LayoutFault> faults = checkLayout(scene, focus);
    // The error text is left as it was when nothing is found.
    if (faults.empty()) return true;
    error = "layout of " + screen + ": " + std::to_string(faults.size()) + " fault(s)";
    for (const LayoutFault& f : faults) error += "\n  " + screen + ": " + describe(f);
    return false;
}

}  // namespace scenario
