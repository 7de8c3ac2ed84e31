// Menu touch tracking: the pressed look while the finger is on an item, activation on release
// inside, and the pressed item kept alive across callbacks that remove it.
#include "engine/nodes/Menu.h"

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/scene/Director.h"

namespace gx {

// Follows one finger at a time from touch-down on an item to release or cancel. onEnter registers
// the listener whose callbacks lead into the onTouch methods; these find the item with
// itemForTouch and hand it to select, which switches the pressed look and holds a reference in
// m_selected. m_tracking is true between an accepted touch and its end, and blocks a second one.
// The align methods stand apart and just reposition the children.
Menu::Menu() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    Size window = Director::getInstance().getWinSize();
    setContentSize(window);
    setPosition(Vec2(window.width / 2, window.height / 2));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

Menu::~Menu() {
    releaseAndNull(m_selected);
    releaseAndNull(m_listener);
}

// Keeps the pressed item alive even if a callback removes it mid-touch.
void Menu::select(MenuItem* item) {
    // Moves within the same item end here, so selected() is not called again for it. On a change
    // the old item gets unselected() before assignRetained drops a reference that may be its last.
    if (item == m_selected) return;
    if (m_selected) m_selected->unselected();
    assignRetained(m_selected, item);
    if (m_selected) m_selected->selected();
}

Menu* Menu::create() { return createNode<Menu>(); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    Menu* menu = create();
    if (!menu) return nullptr;
    int z = 0;
    for (MenuItem* item : items) {
        if (item) menu->addChild(item, z++);
    }
    return menu;
}

void Menu::onEnter() {
    Node::onEnter();
    if (!m_listener) {
        m_listener = EventListenerTouchOneByOne::create();
        m_listener->retain();
        m_listener->setSwallowTouches(true);
        m_listener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
        m_listener->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
        m_listener->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
        m_listener->onTouchCancelled = [this](Touch* t, Event*) { onTouchCancelled(t); };
    }
    if (!m_listener->isRegistered()) {
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener, this);
    }
}

void Menu::onExit() {
    if (m_tracking) onTouchCancelled(nullptr);
    Node::onExit();
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    if (!touch) return nullptr;
    Vec2 local = convertToNodeSpace(touch->getLocation());
    const auto& children = getChildren();
    // Top-most first: the last drawn child wins where items overlap.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    if (m_tracking || !m_enabled) return false;
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    m_tracking = true;
    select(item);
    return true;
}

// Sliding off clears the selection and sliding onto another item selects that one, so release
// activates the item then under the finger, not necessarily the one first pressed.
void Menu::onTouchMoved(Touch* touch) { select(itemForTouch(touch)); }

void Menu::onTouchEnded(Touch* touch) {
    select(itemForTouch(touch));
    // Tracking and m_selected are cleared before activate, so a callback that takes the menu off
    // the scene leaves no touch for onExit to cancel. After activate no menu member is used, as
    // the menu may be gone.
    m_tracking = false;
    MenuItem* item = m_selected;
    m_selected = nullptr;  // the reference moves to `item`
    if (item) {
        item->unselected();
        // A removed item (its menu gone or the item taken out) no longer answers.
        if (item->getParent() == this) item->activate();
        item->release();
    }
}

void Menu::onTouchCancelled(Touch*) {
    m_tracking = false;
    select(nullptr);
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    // Starting at -padding cancels the surplus gap after the last item. Two items 40 high with
    // padding 10 give 90, so y starts at 45 and the centres land at 25 and -25; this relies on the
    // items' centre anchor.
    float height = -padding;
    for (Node* child : getChildren()) height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2;
    for (Node* child : getChildren()) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(Vec2(0, y - h / 2));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    float width = -padding;
    for (Node* child : getChildren()) width += child->getContentSize().width * child->getScaleX() + padding;
    // Runs left to right: widths 60 and 40 with padding 10 total 110, which puts the centres at
    // -25 and 35.
    float x = -width / 2;
    for (Node* child : getChildren()) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(Vec2(x + w / 2, 0));
        x += w + padding;
    }
}

}  // namespace gx
