// Building, dropping in and closing a panel dialog. The touch layer sits under the panel's menu,
// so a button takes its touch first and the layer sees only the touches no button wanted.
#include "screens/PanelDialog.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/NineSliceSprite.h"
#include "engine/scene/Director.h"
#include "progress/MapControl.h"
#include "shell/LayoutUtil.h"

bool PanelDialog::initPanel(const std::string& picture, float h, const gx::Size& size, int panelZ,
                            bool closeOnAnyTouch) {
    if (!gx::Layer::init()) return false;
    m_closeOnAnyTouch = closeOnAnyTouch;
    setName(dialogType());
    m_layerColor = gx::LayerColor::create(gx::Color4B(0, 0, 0, 0));
    addChild(m_layerColor, 0);

    // The touch layer: below the panel so that the panel's buttons see a touch first.
    gx::Layer* touchLayer = gx::Layer::create();
    addChild(touchLayer, 1);
    m_touchListener = gx::EventListenerTouchOneByOne::create();
    m_touchListener->setSwallowTouches(true);
    m_touchListener->onTouchBegan = [this](gx::Touch* touch, gx::Event*) {
        if (m_closing) return true;
        const gx::Vec2 p = convertTouchToNodeSpace(touch);
        if (m_closeOnAnyTouch || !m_dialogSprite->getBoundingBox().containsPoint(p)) close();
        return true;
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_touchListener, touchLayer);

    m_dialogSprite = screenkit::panel(picture, h, size);
    addChild(m_dialogSprite, panelZ, 102);
    LayoutUtil::layoutParentCenter(m_dialogSprite, 0, 800);

    m_menu = gx::Menu::create();
    m_menu->setContentSize(m_dialogSprite->getContentSize());
    m_menu->setPosition(0, 0);
    m_dialogSprite->addChild(m_menu, 5);
    return true;
}

void PanelDialog::onExit() {
    screenkit::forgetDialog(this);
    gx::Layer::onExit();
}

void PanelDialog::appear() {
    if (m_appeared) return;
    m_appeared = true;
    m_dialogSprite->runAction(screenkit::dropIn());
    m_layerColor->runAction(gx::FadeTo::create(0.2f, 125));
}

bool PanelDialog::close() {
    if (m_closing) return false;
    m_closing = true;
    // No touch reaches the dialog while it falls away.
    m_touchListener->setEnabled(false);
    m_menu->setEnabled(false);
    MapControl::getInstance()->getDialogStack().remove(this);
    retain();  // the list may have held the last reference; the fall below keeps it
    setOpacity(0);
    m_layerColor->setOpacity(0);
    onClose();
    m_dialogSprite->runAction(
        gx::Sequence::create(gx::MoveBy::create(0.2f, gx::Vec2(0, -1000)),
                             gx::CallFunc::create([this] { removeFromParentAndCleanup(true); })));
    release();
    return true;
}

std::vector<std::pair<std::string, gx::Vec2>> PanelDialog::tapPoints() const {
    if (m_closing || !m_dialogSprite) return {};
    const gx::Rect box = m_dialogSprite->getBoundingBox();
    // Inside the panel for a dialog any tap closes, else just below the panel.
    const gx::Vec2 local = m_closeOnAnyTouch ? gx::Vec2(box.getMidX(), box.getMidY())
                                             : gx::Vec2(box.getMidX(), box.getMinY() - 40);
    return {{dialogType() + ".close", convertToWorldSpace(local)}};
}
