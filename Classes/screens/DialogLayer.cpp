// The dialog base: its menu and the listener that swallows every touch the menu did not take
// (the menu is a child, so it sees a touch before the dialog does).
#include "screens/DialogLayer.h"

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/nodes/Menu.h"
#include "engine/scene/Director.h"

bool DialogLayer::init() {
    const gx::Size window = gx::Director::getInstance().getWinSize();
    if (!gx::LayerColor::initWithColor(gx::Color4B(0, 0, 0, 0), window.width, window.height)) return false;
    if (!onInitDialog()) return false;
    initMenu();
    return true;
}

void DialogLayer::pushMenu(gx::MenuItem* item) {
    if (item) m_items.push_back(item);
}

void DialogLayer::initMenu() {
    m_menu = gx::Menu::createWithArray(m_items);
    addChild(m_menu, 20);
}

void DialogLayer::onEnter() {
    gx::LayerColor::onEnter();
    if (!m_touchListener) {
        m_touchListener = gx::EventListenerTouchOneByOne::create();
        m_touchListener->setSwallowTouches(true);
        m_touchListener->onTouchBegan = [](gx::Touch*, gx::Event*) { return true; };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_touchListener, this);
    }
}
