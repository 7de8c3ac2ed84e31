// The shared builders of the screens: one look for every label, panel and button.
#include "screens/ScreenKit.h"

#include <cstdlib>

#include "board/ColourSymbols.h"
#include "board/LevelRecords.h"
#include "board/PieceArt.h"
#include "board/rules/Pieces.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/fx/Armature.h"
#include "engine/fx/ArmatureDataManager.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/NineSliceSprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Layer.h"
#include "progress/MapControl.h"
#include "shell/AudioUtil.h"
#include "shell/PreloadLists.h"

namespace screenkit {

// Builds the parts dialogs are made of and takes finished dialogs off the screen. A dialog can put
// a panel() in itself, a menuOver() on that panel for its buttons and an outsideTapLayer() beneath
// it for the remaining touches. takeDown() pairs the removal from the scene with forgetDialog(),
// so the list held by MapControl does not keep a dialog that has left. picture() and armature()
// return nullptr on failure, so their results need a check.
void forgetDialog(gx::Layer* dialog) { MapControl::getInstance()->getDialogStack().remove(dialog); }

gx::Menu* menuOver(gx::Node* node, int z) {
    gx::Menu* menu = gx::Menu::create();
    menu->setContentSize(node->getContentSize());
    menu->setPosition(0, 0);
    node->addChild(menu, z);
    return menu;
}

void takeDown(gx::Layer* dialog, bool untilFrameEnds) {
    dialog->retain();
    forgetDialog(dialog);
    dialog->removeFromParentAndCleanup(true);
    // autorelease() leaves the extra reference to the pool, which drops it later. release() drops
    // it here, so the dialog may be destroyed before this returns and the caller must not touch
    // its members afterwards.
    if (untilFrameEnds) dialog->autorelease();
    else dialog->release();
}

gx::Vec2 belowPanel(const gx::Layer* dialog, const gx::Node* panel, float gap) {
    // The box is in the coordinates of the panel's parent, so the panel must be a direct child of
    // `dialog`. With its bottom edge at y 300 and a gap of 60, the point lies at y 240 in the
    // dialog.
    const gx::Rect box = panel->getBoundingBox();
    return dialog->convertToWorldSpace(gx::Vec2(box.getMidX(), box.getMinY() - gap));
}

gx::Layer* outsideTapLayer(gx::Layer* dialog, gx::Node* panel, int z, std::function<void()> outside) {
    gx::Layer* touchLayer = gx::Layer::create();
    dialog->addChild(touchLayer, z, 102);
    auto* listener = gx::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Claiming the touch is what swallows it and brings onTouchEnded; only where it ends decides
    // whether it was outside.
    listener->onTouchBegan = [](gx::Touch*, gx::Event*) { return true; };
    listener->onTouchEnded = [dialog, panel, outside = std::move(outside)](gx::Touch* touch, gx::Event*) {
        if (!panel->getBoundingBox().containsPoint(dialog->convertTouchToNodeSpace(touch))) outside();
    };
    dialog->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, touchLayer);
    return touchLayer;
}

gx::Armature* armature(const std::string& name) {
    auto& data = gx::ArmatureDataManager::getInstance();
    if (!data.getArmatureData(name)) preload::ensureAnimationExportsLoaded();
    // Looked up again, since the exports just loaded may not hold the name either.
    if (!data.getArmatureData(name)) {
        gx::log("screens: animation %s cannot be found; left out", name.c_str());
        return nullptr;
    }
    return gx::Armature::create(name);
}

gx::Sprite* picture(const std::string& path) {
    gx::Sprite* sprite = gx::Sprite::create(path);
    if (sprite && sprite->getTexture()) return sprite;
    gx::log("screens: picture %s cannot be read; left out", path.c_str());
    return nullptr;
}

gx::Label* label(const std::string& text, float size, gx::Color3B colour) {
    gx::Label* l = gx::Label::createWithTTF(text, kFont, size);
    l->setColor(colour);
    return l;
}

void fitWidth(gx::Label* label, float width) {
    if (!label || width <= 0 || label->getContentSize().width <= width) return;
    const std::string text = label->getString();
    if (text.find('\n') == std::string::npos) {
        // Two lines broken at the space nearest the middle.
        size_t best = std::string::npos;
        // Ties keep the earlier space. "Collect all red ice" has 19 characters, middle 9, and
        // spaces at 7, 11 and 15: 7 and 11 are both 2 away, so the break falls after "Collect".
        for (size_t i = text.find(' '); i != std::string::npos; i = text.find(' ', i + 1))
            if (best == std::string::npos ||
                std::abs(static_cast<long>(i) - static_cast<long>(text.size() / 2)) <
                    std::abs(static_cast<long>(best) - static_cast<long>(text.size() / 2)))
                best = i;
        if (best != std::string::npos) {
            label->setHorizontalAlignment(gx::TextHAlignment::Center);
            label->setString(text.substr(0, best) + "\n" + text.substr(best + 1));
        }
    }
    const float wide = label->getContentSize().width;
    // A text still 300 wide for a width of 240 gets 0.8 of its present scale.
    if (wide > width) label->setScale(label->getScale() * width / wide);
}

gx::NineSliceSprite* panel(const std::string& picture, float h, const gx::Size& size) {
    // The outer 20 columns on each side keep their width and only the middle 16 stretch: at 400
    // wide they cover 360. The centre spans the full height, so a size as tall as `h` is not
    // stretched vertically.
    gx::NineSliceSprite* p =
        gx::NineSliceSprite::create(picture, gx::Rect(0, 0, 56, h), gx::Rect(20, 0, 16, h));
    p->setPreferredSize(size);
    return p;
}

gx::MenuItemImage* button(const std::string& picture, const std::string& id,
                          const gx::MenuCallback& callback) {
    gx::MenuItemImage* item = gx::MenuItemImage::create(picture, picture, callback);
    item->setName(id);
    return item;
}

gx::Sprite* targetIcon(const TargetConfig& target) {
    const char* picture = pieces::isIceTarget(target.getTargetType())
                              ? pieceart::kPlainIce
                              : pieceart::piecePicture(target.getTargetId());
    // Ice targets, and colour targets without a picture, end here as a plain sprite.
    if (!picture || pieces::isIceTarget(target.getTargetType()))
        return gx::Sprite::create(picture ? picture : pieceart::kPlainIce);
    // A colour target shows its colour's symbol in colour-blind mode, as its pieces do.
    return SymbolSprite::create(picture, target.getTargetId());
}

gx::Action* popIn(float settle) {
    // The starting scale is not set here: the caller sets the node to 0 first.
    return gx::Sequence::create(gx::ScaleTo::create(0.15f, 1.2f), gx::ScaleTo::create(settle, 1.0f));
}

gx::Action* dropIn() {
    // The moves are relative and add up to -800, so the node must start 800 above its resting
    // place; the last two are the bounce.
    return gx::Sequence::create(gx::MoveBy::create(0.2f, gx::Vec2(0, -800)),
                                gx::MoveBy::create(0.1f, gx::Vec2(0, -50)),
                                gx::MoveBy::create(0.15f, gx::Vec2(0, 50)));
}

}  // namespace screenkit
