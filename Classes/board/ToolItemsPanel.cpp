// The items panel of the tool bar: one strip per tool with its icon, name and what it does, an
// OK button, and a touch outside the panel that closes it too. It is listed as an open dialog, so
// the Back key closes it first.
#include <algorithm>
#include <array>

#include "board/GlimBottomLayer.h"
#include "board/GlimPlayingScene2.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/NineSliceSprite.h"
#include "engine/nodes/Sprite.h"
#include "progress/MapControl.h"
#include "shell/AudioUtil.h"
#include "shell/LayoutUtil.h"

namespace {

constexpr const char* kFont = "fonts/HAMRFAT.TTF";
constexpr int kPanelTag = 101;
constexpr int kTouchLayerTag = 102;
// What a description keeps clear of the strip's right and bottom edges.
constexpr float kTextMargin = 8;

struct ItemText {
    const char* name;
    const char* description;
};
constexpr std::array<ItemText, rules::kToolCount> kItemTexts = {{
    {"HAMMER", "Smash a dot"},
    {"SCISSOR", "Eliminate a row of dots"},
    {"MAGIC WAND", "Eliminate one kind of dots"},
    {"BOMB", "ELiminate dots which are \naround the specified dot"},
}};

gx::Label* label(const char* text, float size, const gx::Color3B& colour) {
    gx::Label* l = gx::Label::createWithTTF(text, kFont, size);
    l->setColor(colour);
    return l;
}

gx::NineSliceSprite* strip(int tool) {
    gx::NineSliceSprite* s = gx::NineSliceSprite::create("Images/tools/toolinfo-bg.png",
                                                         gx::Rect(0, 0, 136, 94), gx::Rect(50, 0, 20, 94));
    s->setPreferredSize({428, 94});
    const size_t i = static_cast<size_t>(tool);
    gx::Sprite* icon = gx::Sprite::create(rules::kTools[i].icon);
    icon->setScale(0.7f);
    s->addChild(icon);
    LayoutUtil::layoutParentLeft(icon, 6, 0);
    gx::Label* name = label(kItemTexts[i].name, 30, gx::Color3B(68, 93, 129));
    s->addChild(name);
    LayoutUtil::layoutParentTopLeft(name, 100, -7);
    gx::Label* description = label(kItemTexts[i].description, 26, gx::Color3B(245, 106, 19));
    const bool twoLines = tool == static_cast<int>(rules::Tool::Bomb);
    if (twoLines) description->setLineHeight(22);
    s->addChild(description);
    const float below = twoLines ? 10.0f : 8.0f;
    // The game font is wider and taller than the texts were written for: a description that
    // would run past the strip's end or into the name shrinks, keeping its left edge and middle.
    description->setAnchorPoint({0, 0.5f});
    const gx::Size text = description->getContentSize();
    const float middle = s->getContentSize().height / 2 - below;
    const float nameBottom = name->getBoundingBox().getMinY();
    const float room = std::min(nameBottom - middle, middle - kTextMargin) * 2;
    const float width = s->getContentSize().width - 100 - kTextMargin;
    float scale = 1;
    if (text.width > width) scale = std::min(scale, width / text.width);
    if (text.height > room && room > 0) scale = std::min(scale, room / text.height);
    description->setScale(scale);
    LayoutUtil::layoutParentLeft(description, 100, -below);
    return s;
}

}  // namespace

void GlimBottomLayer::toolItemsCallback(gx::Ref*) {
    AudioUtil::playSound("music/01-btn.mp3");
    gx::Node* host = getParent() ? getParent() : this;
    if (host->getChildByTag(kItemsPanelTag)) return;  // already open
    gx::Layer* layer = gx::Layer::create();
    layer->setName("itemsPanel");
    host->addChild(layer, 100, kItemsPanelTag);
    MapControl::getInstance()->getDialogStack().push(layer);

    gx::LayerColor* shade = gx::LayerColor::create(gx::Color4B(0, 0, 0, 0));
    layer->addChild(shade, 10);
    shade->runAction(gx::FadeTo::create(0.3f, 125));

    gx::NineSliceSprite* panel = gx::NineSliceSprite::create(
        "Images/dialog/jiesuankuang.png", gx::Rect(0, 0, 56, 612), gx::Rect(20, 0, 16, 612));
    panel->setPreferredSize({520, 612});
    layer->addChild(panel, 12, kPanelTag);
    LayoutUtil::layoutParentCenter(panel, 0, 0);

    gx::Label* title = label("ITEMS", 44, gx::Color3B(255, 255, 255));
    panel->addChild(title);
    LayoutUtil::layoutParentTop(title, 0, -16);
    gx::Node* above = nullptr;
    for (int i = 0; i < rules::kToolCount; ++i) {
        gx::NineSliceSprite* s = strip(i);
        panel->addChild(s);
        if (above) {
            LayoutUtil::layoutBottom(s, above, 0, -16);
        } else {
            LayoutUtil::layoutParentTop(s, 0, -78);
        }
        above = s;
    }

    gx::Menu* buttons = gx::Menu::create();
    buttons->setPosition(0, 0);
    buttons->setContentSize(panel->getContentSize());
    panel->addChild(buttons, 1);
    gx::MenuItemImage* ok =
        gx::MenuItemImage::create("Images/dialog/btn-ok.png", "Images/dialog/btn-ok.png",
                                  [this](gx::Ref* sender) { toolItemsOkCallback(sender); });
    ok->setName("items.ok");
    buttons->addChild(ok);
    LayoutUtil::layoutParentBottom(ok, 0, 32);

    // Behind the panel: takes every other touch, and one that ends outside the panel closes it.
    gx::Layer* touchLayer = gx::Layer::create();
    layer->addChild(touchLayer, 11, kTouchLayerTag);
    gx::EventListenerTouchOneByOne* listener = gx::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](gx::Touch*, gx::Event*) { return true; };
    listener->onTouchEnded = [this, layer, panel](gx::Touch* touch, gx::Event*) {
        if (!panel->getBoundingBox().containsPoint(layer->convertTouchToNodeSpace(touch)))
            toolItemsOkCallback(nullptr);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, touchLayer);

    panel->setScale(0);
    panel->runAction(gx::Sequence::create(gx::ScaleTo::create(0.15f, 1.2f), gx::ScaleTo::create(0.1f, 1.0f)));
}

void GlimBottomLayer::toolItemsOkCallback(gx::Ref*) {
    AudioUtil::playSound("music/01-btn.mp3");
    closeItemsPanel();
}

void GlimBottomLayer::closeItemsPanel() {
    gx::Layer* layer = itemsPanel();
    if (!layer) return;
    // Held until it is off the screen: the list may hold the only other reference.
    gx::RefPtr<gx::Layer> keep(layer);
    MapControl::getInstance()->getDialogStack().remove(layer);
    layer->removeFromParent();
}

gx::Layer* GlimBottomLayer::itemsPanel() const {
    const gx::Node* host = getParent() ? getParent() : this;
    return dynamic_cast<gx::Layer*>(host->getChildByTag(kItemsPanelTag));
}
