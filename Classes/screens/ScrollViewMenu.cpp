// Tap versus drag on the map's buttons.
#include "screens/ScrollViewMenu.h"

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/nodes/MenuItem.h"

// Follows one touch at a time over its menu items, highlighting whichever enabled item is under
// the finger. A touch that starts on no item is refused; one that starts on an item is tracked
// until it ends or is cancelled, and the end decides between a tap and a drag. The highlighted
// item is retained throughout, so it outlives its removal from the menu in mid-touch.
ScrollViewMenu* ScrollViewMenu::create() { return gx::createNode<ScrollViewMenu>(); }

bool ScrollViewMenu::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

ScrollViewMenu::~ScrollViewMenu() {
    if (m_selected) m_selected->release();
    if (m_listener) m_listener->release();
}

void ScrollViewMenu::onEnter() {
    gx::Node::onEnter();
    // Made once and kept across exits, so entering again only registers it again.
    if (!m_listener) {
        m_listener = gx::EventListenerTouchOneByOne::create();
        m_listener->retain();
        m_listener->setSwallowTouches(false);
        m_listener->onTouchBegan = [this](gx::Touch* t, gx::Event*) { return onTouchBegan(t); };
        m_listener->onTouchMoved = [this](gx::Touch* t, gx::Event*) { onTouchMoved(t); };
        m_listener->onTouchEnded = [this](gx::Touch* t, gx::Event*) { onTouchEnded(t); };
        m_listener->onTouchCancelled = [this](gx::Touch* t, gx::Event*) { onTouchCancelled(t); };
    }
    if (!m_listener->isRegistered())
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener, this);
}

void ScrollViewMenu::onExit() {
    // Leaving the screen in mid-touch would otherwise keep m_tracking set, and onTouchBegan would
    // refuse every later touch.
    if (m_tracking) onTouchCancelled(nullptr);
    gx::Node::onExit();
}

gx::MenuItem* ScrollViewMenu::itemForTouch(gx::Touch* touch) const {
    if (!touch) return nullptr;
    const gx::Vec2 local = convertToNodeSpace(touch->getLocation());
    const auto& children = getChildren();
    // Walked from the last child back, so where items overlap the later one wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<gx::MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(local)) return item;
    }
    return nullptr;
}

// Moves both the highlight and the reference from the old item to the new one; null just clears
// them.
void ScrollViewMenu::select(gx::MenuItem* item) {
    if (item == m_selected) return;
    if (m_selected) {
        m_selected->unselected();
        m_selected->release();
    }
    m_selected = item;
    if (m_selected) {
        m_selected->retain();
        m_selected->selected();
    }
}

bool ScrollViewMenu::onTouchBegan(gx::Touch* touch) {
    if (m_tracking || !m_enabled || !isVisible()) return false;
    // A hidden ancestor hides the menu too, though its own visible flag stays true.
    for (const gx::Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    gx::MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    m_began = touch->getLocation();
    m_tracking = true;
    select(item);
    return true;
}

void ScrollViewMenu::onTouchMoved(gx::Touch* touch) { select(itemForTouch(touch)); }

void ScrollViewMenu::onTouchEnded(gx::Touch* touch) {
    gx::MenuItem* item = m_selected;
    // Cleared before activate(), whose callback may take this menu off the screen: onExit then
    // finds no touch to cancel and the item is not released twice.
    m_selected = nullptr;  // the reference moves to `item`
    m_tracking = false;
    if (!item) return;
    item->unselected();
    const gx::Vec2 d = touch->getLocation() - m_began;
    // Squares are compared, which avoids a root: a move of (6, 7) gives 85, under 100, and is a
    // tap, while (6, 8) gives exactly 100 and is not. An item removed from the menu during the
    // touch is not activated.
    if (d.x * d.x + d.y * d.y < kTapDistance * kTapDistance && item->getParent() == this) item->activate();
    item->release();
}

void ScrollViewMenu::onTouchCancelled(gx::Touch* /*touch*/) {
    m_tracking = false;
    select(nullptr);
}
