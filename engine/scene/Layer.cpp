// Layer and LayerColor.
// A colour layer draws two triangles in its displayed colour and opacity.
#include "engine/scene/Layer.h"

#include "engine/scene/Director.h"

namespace gx {

// Builds window-sized grouping nodes and rectangles of one colour. The colour variants end in
// initWithColor, which stores the colour as node colour and opacity, so draw can use the displayed
// values that include the parents' cascade.
Layer* Layer::create() { return createNode<Layer>(); }

bool Layer::init() {
    // Position then means the lower-left corner, while the centre anchor set next stays the pivot
    // for scaling and rotation.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

LayerColor* LayerColor::create() { return create(Color4B(0, 0, 0, 0)); }

LayerColor* LayerColor::create(const Color4B& color) {
    Size win = Director::getInstance().getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float w, float h) {
    auto* l = new LayerColor;
    if (!l->initWithColor(color, w, h)) {
        l->release();
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool LayerColor::initWithColor(const Color4B& c, float w, float h) {
    Layer::init();
    // Must follow Layer::init, which sets the window size.
    setContentSize({w, h});
    setColor({c.r, c.g, c.b});
    setOpacity(c.a);
    return true;
}

void LayerColor::draw(Renderer& renderer, const Mat4& transform) {
    Size s = getContentSize();
    Color3B c = getDisplayedColor();
    uint8_t a = getDisplayedOpacity();
    if (a == 0 || s.width <= 0 || s.height <= 0) return;
    Vec2 corners[4] = {transform.transformPoint({0, 0}), transform.transformPoint({s.width, 0}),
                       transform.transformPoint({0, s.height}),
                       transform.transformPoint({s.width, s.height})};
    Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {corners[i].x, corners[i].y, c.r, c.g, c.b, a, 0, 0};
    // The two triangles share the edge from lower right to upper left. Corners are already
    // transformed, so no matrix goes with them.
    static const uint16_t kIndices[6] = {0, 1, 2, 2, 1, 3};
    renderer.drawTriangles(nullptr, v, 4, kIndices, 6, nullptr, m_blend);
}

}  // namespace gx
