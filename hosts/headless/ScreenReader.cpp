// Reading the running screen the way a finger meets it: the topmost open dialog takes every touch,
// so only its buttons (and its taps beside them) can be pressed; without one, the screen's own.
#include "hosts/headless/ScreenReader.h"

#include <algorithm>
#include <cmath>

#include "board/GlimPlayingScene2.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/ui/ScrollView.h"
#include "screens/GlimGameScene.h"
#include "screens/GlimMapLayer.h"
#include "screens/GlimMapScene.h"
#include "screens/GlimMapTopLayer.h"
#include "screens/LevelButton.h"
#include "screens/LoadingScene.h"
#include "screens/ScreenKit.h"
#include "screens/ScrollViewMenu.h"

namespace scenario {

namespace {

// Visible nodes in the order they are drawn (children by z, then arrival; negative z first).
template <typename F>
void inDrawingOrder(gx::Node* node, F&& f) {
    if (!node || !node->isVisible()) return;
    std::vector<gx::Node*> children = node->getChildren();
    std::stable_sort(children.begin(), children.end(), [](gx::Node* a, gx::Node* b) {
        if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) inDrawingOrder(children[i], f);
    f(node);
    for (; i < children.size(); ++i) inDrawingOrder(children[i], f);
}

bool isInside(const gx::Node* node, const gx::Node* ancestor) {
    for (const gx::Node* n = node; n; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}

gx::Vec2 centre(const gx::MenuItem* item) {
    const gx::Rect box = item->getBoundingBox();
    return item->getParent()->convertToWorldSpace(gx::Vec2(box.getMidX(), box.getMidY()));
}

// A named item of an enabled menu, where a touch reaches it: on the window and, for the map's
// buttons, inside the scroll view's window below the head bar.
bool pressable(const gx::MenuItem* item, const gx::Vec2& at, const GlimMapScene* map) {
    if (item->getName().empty() || !item->isEnabled()) return false;
    // A locked level's button takes the tap and does nothing: not a button a player would press.
    if (const auto* level = dynamic_cast<const LevelButton*>(item); level && !level->isUnlocked())
        return false;
    const gx::Node* parent = item->getParent();
    if (const auto* menu = dynamic_cast<const gx::Menu*>(parent)) {
        if (!menu->isEnabled()) return false;
    } else if (const auto* menu = dynamic_cast<const ScrollViewMenu*>(parent)) {
        if (!menu->isEnabled()) return false;
        if (map) {
            const gx::ScrollView* view = map->getScrollView();
            const gx::Vec2 origin = view->convertToWorldSpace(gx::Vec2(0, 0));
            const gx::Size size = view->getViewSize();
            if (at.x < origin.x || at.x > origin.x + size.width || at.y < origin.y ||
                at.y > origin.y + size.height)
                return false;
            const gx::Rect bar = map->getTopLayer()->getBoundingBox();
            if (at.y >= map->convertToWorldSpace(gx::Vec2(0, bar.getMinY())).y) return false;
        }
    } else {
        return false;
    }
    // A button still popping up from scale 0 has no area a finger could meet yet.
    const gx::Vec2 a = item->convertToWorldSpace(gx::Vec2(0, 0));
    const gx::Vec2 b =
        item->convertToWorldSpace(gx::Vec2(item->getContentSize().width, item->getContentSize().height));
    if (std::abs(b.x - a.x) < 2 || std::abs(b.y - a.y) < 2) return false;
    const gx::Size window = gx::Director::getInstance().getWinSize();
    return at.x >= 0 && at.y >= 0 && at.x <= window.width && at.y <= window.height;
}

void readMap(const GlimMapScene& scene, MapView& out) {
    for (const LevelButton* button : scene.getMapLayer()->levelButtons()) {
        if (!button->isUnlocked()) continue;
        out.open.push_back(button->getLevel());
        out.stars.push_back(button->getStars());
    }
    out.playerLevel = scene.getMapLayer()->playerLevel();
    out.scroll = scene.scrolled();
    out.countdown = scene.getTopLayer()->countdownText();
    out.plus = scene.getTopLayer()->isPlusShown();
    out.lives = scene.getTopLayer()->livesText();
    out.leaves = scene.getTopLayer()->leavesText();
    out.leavesScale = scene.getTopLayer()->leavesScale();
}

}  // namespace

ScreenView readScreen() {
    ScreenView view;
    gx::Director& director = gx::Director::getInstance();
    gx::Scene* scene = director.getRunningScene();
    if (!scene) return view;
    if (director.isInTransition() || dynamic_cast<gx::TransitionFade*>(scene)) {
        view.screen = "fading";
        return view;
    }
    gx::Node* layer = scene->getChildren().empty() ? nullptr : scene->getChildren().front();
    const auto* map = dynamic_cast<const GlimMapScene*>(layer);
    if (dynamic_cast<GlimGameScene*>(layer)) view.screen = "cover";
    else if (auto* loading = dynamic_cast<LoadingScene*>(layer)) {
        view.screen = "loading";
        view.onLoading = true;
        view.loaded = static_cast<int>(loading->loaded());
        view.total = static_cast<int>(loading->total());
    } else if (map) view.screen = "map";
    else if (dynamic_cast<GlimPlayingScene2*>(layer)) view.screen = "play";

    // The open dialogs, and the topmost one: it takes every touch.
    const gx::Node* top = nullptr;
    const screenkit::DialogKind* topKind = nullptr;
    inDrawingOrder(scene, [&](gx::Node* node) {
        const auto* kind = dynamic_cast<const screenkit::DialogKind*>(node);
        if (!kind || !kind->isOpen()) return;
        view.dialogs.push_back({kind->dialogType(), node->getTag(), node->getLocalZOrder()});
        top = node;
        topKind = kind;
    });
    inDrawingOrder(scene, [&](gx::Node* node) {
        const auto* item = dynamic_cast<const gx::MenuItem*>(node);
        if (!item || (top && !isInside(item, top))) return;
        const gx::Vec2 at = centre(item);
        if (pressable(item, at, top ? nullptr : map)) view.buttons.push_back({item->getName(), at});
    });
    if (topKind)
        for (const auto& [id, point] : topKind->tapPoints()) view.buttons.push_back({id, point});
    if (map) {
        view.onMap = true;
        readMap(*map, view.map);
    }
    return view;
}

gx::Node* topmostDialog() {
    gx::Scene* scene = gx::Director::getInstance().getRunningScene();
    gx::Node* top = nullptr;
    inDrawingOrder(scene, [&](gx::Node* node) {
        const auto* kind = dynamic_cast<const screenkit::DialogKind*>(node);
        if (kind && kind->isOpen()) top = node;
    });
    return top;
}

bool findButton(const ScreenView& view, const std::string& id, gx::Vec2& point) {
    for (const PressableButton& b : view.buttons)
        if (b.id == id) {
            point = b.point;
            return true;
        }
    return false;
}

}  // namespace scenario
