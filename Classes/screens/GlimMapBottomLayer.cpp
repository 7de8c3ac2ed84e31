// Building the map's bottom bar.
#include "screens/GlimMapBottomLayer.h"

#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "screens/ScreenKit.h"
#include "screens/SettingsPanel.h"
#include "shell/LayoutUtil.h"

// Lays a window-sized layer over the map with a single settings button in its top-left corner;
// tapping it opens the settings panel in its map variant, with this layer passed as the host.
GlimMapBottomLayer* GlimMapBottomLayer::create() { return gx::createNode<GlimMapBottomLayer>(); }

bool GlimMapBottomLayer::init() {
    if (!gx::Layer::init()) return false;
    setContentSize(gx::Director::getInstance().getWinSize());
    gx::Menu* menu = screenkit::menuOver(this, 1);
    gx::MenuItemImage* setting = screenkit::button("Images/gametop/menu-btn.png", "map.settings",
                                                   [this](gx::Ref* s) { settingCallback(s); });
    menu->addChild(setting);
    LayoutUtil::layoutParentTopLeft(setting, 3, -6);
    // The icon is a child of the button, not of the menu, so it moves and hides together with it.
    gx::Sprite* icon = gx::Sprite::create("Images/uibg/setting.png");
    setting->addChild(icon, 1);
    LayoutUtil::layoutParentCenter(icon, 0, 0);
    return true;
}

void GlimMapBottomLayer::settingCallback(gx::Ref* /*sender*/) {
    SettingsPanel::open(this, SettingsPanel::Screen::Map);
}
