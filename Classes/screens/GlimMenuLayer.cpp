// Building the postcards list and its cells, sliding it, and the head bar's badge.
#include "screens/GlimMenuLayer.h"

#include <cstdlib>
#include <string>

#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/NineSliceSprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ScrollView.h"
#include "progress/AchievementRules.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"
#include "screens/GlimMapLayer.h"
#include "screens/GlimMapScene.h"
#include "screens/GlimMapTopLayer.h"
#include "screens/PostcardDialog.h"
#include "screens/ScreenKit.h"
#include "screens/ScrollViewMenu.h"
#include "shell/AudioUtil.h"
#include "shell/LayoutUtil.h"
#include "shell/host/HostCalls.h"

namespace {
constexpr float kGap = 17;
constexpr int kColumns = 3;
constexpr const char* kBadge = "Images/uibg/postcard/tip.png";
constexpr const char* kBadgeName = "postcards.badge";
constexpr int kBadgeTag = 77;
constexpr int kStripTag = 81;
constexpr int kSlideTag = 0x5117;
constexpr float kBounce = 50;
constexpr float kNameSize = 20;
constexpr gx::Color3B kNameColour{60, 50, 90};
}  // namespace

float GlimMenuLayer::cellWidth() {
    // The 68 is four gaps of 17: left of the first card, between the cards, and right of the last.
    // In a 640-wide window a card is (640 - 94 - 68) / 3, about 159. Change it together with kGap
    // and kColumns.
    return (gx::Director::getInstance().getWinSize().width - kMargin - 68) / 3;
}

bool GlimMenuLayer::init() {
    if (!gx::Layer::init()) return false;
    setName("postcardsList");
    const gx::Size window = gx::Director::getInstance().getWinSize();
    const gx::Size size(window.width - kMargin, window.height);
    setContentSize(size);
    setPosition(window.width, 0);

    gx::NineSliceSprite* bg = gx::NineSliceSprite::create("Images/slidemenu/BG.jpg", gx::Rect(0, 0, 36, 36),
                                                          gx::Rect(10, 10, 10, 10));
    bg->setPreferredSize(size);
    addChild(bg, 0);
    LayoutUtil::layoutParentCenter(bg, 0, 0);
    gx::NineSliceSprite* head = gx::NineSliceSprite::create("Images/uibg/postcard/postcardtop.png",
                                                            gx::Rect(0, 0, 26, 90), gx::Rect(0, 0, 26, 90));
    head->setPreferredSize(gx::Size(size.width, 90));
    addChild(head, 2);
    LayoutUtil::layoutParentTop(head, 0, 0);
    gx::Label* title = screenkit::label("Achievements", 54);
    head->addChild(title);
    LayoutUtil::layoutParentCenter(title, 0, 0);
    gx::NineSliceSprite* frame = gx::NineSliceSprite::create(
        "Images/uibg/postcard/postcard_back.jpg", gx::Rect(0, 0, 64, 64), gx::Rect(10, 10, 10, 10));
    frame->setPreferredSize(size);
    addChild(frame, 1);
    LayoutUtil::layoutParentCenter(frame, 0, 0);

    // Seven rows of three, filled from the top.
    const float w = cellWidth();
    const float cellH = w + 10;
    const int rows = (achievements::kShown + kColumns - 1) / kColumns;
    const float gridH = rows * cellH + (rows + 1) * kGap;
    gx::Node* container = gx::Node::create();
    container->setContentSize(gx::Size(size.width, gridH));
    gx::Menu* menu = screenkit::menuOver(container);
    for (int i = 0; i < achievements::kShown; ++i) {
        const int row = i / kColumns, col = i % kColumns;
        gx::MenuItemSprite* cell =
            gx::MenuItemSprite::create(gx::Node::create(), nullptr, [this, i](gx::Ref*) {
                AudioUtil::playSound(screenkit::kClick);
                openPostcard(i);
            });
        cell->setName("postcards." + std::to_string(i + 1));
        cell->setContentSize(gx::Size(w, cellH));
        cell->setAnchorPoint(gx::Vec2(0, 0));
        // The cell is the card's own rectangle, so that a tap lands on the card it is on.
        cell->setPosition(kGap + col * (w + kGap), gridH - (row + 1) * (cellH + kGap));
        menu->addChild(cell);
        m_cells.push_back(cell);
    }
    m_table = gx::ScrollView::create(gx::Size(size.width, window.height - 124), container);
    m_table->setDirection(gx::ScrollView::Direction::Vertical);
    m_table->setContentSize(container->getContentSize());
    addChild(m_table, 1);
    LayoutUtil::layoutParentCenter(m_table, 0, -45);
    // Top row first.
    m_table->setContentOffset(gx::Vec2(0, window.height - 124 - gridH));

    // While the list is in it takes every touch on it; the strip of map still showing on its left
    // belongs to the strip layer that slides the list back out.
    auto* listener = gx::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](gx::Touch* touch, gx::Event*) {
        return m_shown && convertTouchToNodeSpace(touch).x >= 0;
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void GlimMenuLayer::fillCell(int index) {
    gx::MenuItemSprite* cell = m_cells[static_cast<size_t>(index)];
    const float w = cellWidth();
    gx::Node* image = gx::Node::create();
    image->setContentSize(cell->getContentSize());
    const GameDataSaver& saver = *GameDataSaver::getInstance();
    if (gx::Sprite* card = screenkit::picture(achievements::postcardPath(index))) {
        const float width = card->getContentSize().width;
        if (width > 0) card->setScale(w / width);
        card->setAnchorPoint(gx::Vec2(0, 0));
        // At the top of its cell, the name under it.
        const float room = cell->getContentSize().height - card->getBoundingBox().size.height;
        card->setPosition(0, room);
        image->addChild(card);
        // The name under the card, in the room the cell keeps below it, dark on the light panel.
        gx::Label* name = screenkit::label(achievements::postcardName(index), kNameSize, kNameColour);
        const float nameWidth = name->getContentSize().width;
        if (nameWidth > w) name->setScale(w / nameWidth);
        image->addChild(name, 1);
        name->setPosition(w / 2, room / 2);
        if (!achievements::isEarned(saver, index)) {
            graySprite(card);
        } else if (!achievements::isCollected(saver, index)) {
            if (gx::Sprite* badge = screenkit::picture(kBadge)) {
                gx::Label* one = screenkit::label("1", 24);
                badge->addChild(one);
                LayoutUtil::layoutParentCenter(one, 0, 2);
                image->addChild(badge, 2);
                const gx::Rect box = card->getBoundingBox();
                badge->setAnchorPoint(gx::Vec2(1, 1));
                badge->setPosition(box.getMaxX() + 14, box.getMaxY() + 14);
            }
        }
    }
    cell->setNormalImage(image);
}

void GlimMenuLayer::fillCells() {
    for (int i = 0; i < static_cast<int>(m_cells.size()); ++i) fillCell(i);
    m_filled = true;
}

void GlimMenuLayer::reload() {
    if (m_filled) fillCells();
    if (m_topLayer) {
        m_topLayer->updateMapTopLayer();
        refreshBadge(*m_topLayer);
    }
}

void GlimMenuLayer::toggle() {
    const float w = gx::Director::getInstance().getWinSize().width;
    auto* map = dynamic_cast<GlimMapScene*>(getParent());
    if (!map) return;
    m_shown = !m_shown;
    // The 21 pictures take memory a map that never shows the list does without: read at the first
    // slide in.
    if (m_shown && !m_filled) fillCells();
    // The whole map screen slides, the list waiting outside its right edge comes in and a strip of
    // map kMargin wide stays on the left; a bounce of 50 at the end. MoveTo the same points as the
    // moves by, so that a slide cut short by the next tap ends where it should.
    const float y = map->getPositionY();
    const float in = -(w - kMargin);
    map->stopActionByTag(kSlideTag);
    gx::Action* slide = m_shown ? gx::Sequence::create(gx::MoveTo::create(0.2f, gx::Vec2(in, y)),
                                                       gx::MoveTo::create(0.1f, gx::Vec2(in - kBounce, y)),
                                                       gx::MoveTo::create(0.1f, gx::Vec2(in, y)))
                                : gx::Sequence::create(gx::MoveTo::create(0.2f, gx::Vec2(0, y)),
                                                       gx::MoveTo::create(0.1f, gx::Vec2(kBounce, y)),
                                                       gx::MoveTo::create(0.1f, gx::Vec2(0, y)));
    slide->setTag(kSlideTag);
    map->runAction(slide);
    if (gx::ScrollView* view = map->getScrollView()) view->setTouchEnabled(!m_shown);
    gx::Node* mapLayer = map->getMapLayer();
    // Nor do its level buttons: a tap on the strip closes the list, it opens no level.
    if (auto* levels = mapLayer ? dynamic_cast<ScrollViewMenu*>(mapLayer->getChildByTag(10)) : nullptr)
        levels->setEnabled(!m_shown);
    if (m_shown) {
        AdBannerHelperJNI::hideAd();
        if (mapLayer && !mapLayer->getChildByTag(kStripTag))
            mapLayer->addChild(stripLayer(*mapLayer), 2, kStripTag);
    } else {
        if (!GameDataSaver::getInstance()->getHasPurchased()) AdBannerHelperJNI::showAd("bottom");
        if (mapLayer) mapLayer->removeChildByTag(kStripTag);
    }
}

gx::Layer* GlimMenuLayer::stripLayer(gx::Node& mapLayer) {
    // As tall as the map, against its right edge: the strip that stays in sight whatever the scroll.
    gx::Layer* strip = gx::Layer::create();
    strip->setName("postcards.hide");
    strip->setContentSize(gx::Size(kMargin, mapLayer.getContentSize().height));
    strip->setPosition(mapLayer.getContentSize().width - kMargin, 0);
    auto* listener = gx::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [strip](gx::Touch* touch, gx::Event*) {
        const gx::Vec2 at = strip->convertTouchToNodeSpace(touch);
        return at.x >= 0 && at.x <= strip->getContentSize().width && at.y >= 0 &&
               at.y <= strip->getContentSize().height;
    };
    listener->onTouchEnded = [this](gx::Touch*, gx::Event*) {
        if (m_shown) toggle();
    };
    strip->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, strip);
    return strip;
}

void GlimMenuLayer::openPostcard(int index) {
    PostcardDialog* dialog = PostcardDialog::create(index, [this] { reload(); });
    if (!dialog) return;
    addChild(dialog, 3);
    // Listed only once it exists and is on the panel, so the stack never gets a null dialog from
    // here.
    MapControl::getInstance()->getDialogStack().push(dialog);
}

void GlimMenuLayer::graySprite(gx::Sprite* sprite) {
    if (!sprite) return;
    sprite->setShaderProgram("gray");
    // Asking for the program back is how a failed build is noticed; it is logged and the sprite is
    // left as it is.
    if (!sprite->getShaderProgram())
        gx::log("postcards: the grey program is unavailable; the postcard stays in colour");
}

// Makes the badge on the first call and just updates it afterwards. The count is returned even
// when there is no button or badge picture to show it on.
int GlimMenuLayer::refreshBadge(GlimMapTopLayer& topLayer) {
    gx::MenuItemImage* button = topLayer.getPostcardsButton();
    const int count = achievements::uncollected(*GameDataSaver::getInstance());
    if (!button) return count;
    gx::Sprite* badge = dynamic_cast<gx::Sprite*>(button->getChildByTag(kBadgeTag));
    if (!badge) {
        badge = screenkit::picture(kBadge);
        if (!badge) return count;
        badge->setName(kBadgeName);
        button->addChild(badge, 3, kBadgeTag);
        LayoutUtil::layoutParentTopRight(badge, 0, 0);
        gx::Label* number = screenkit::label("", 24);
        // The number can share the badge's tag because a tag is looked up among direct children
        // only: the badge under the button, the number under the badge.
        badge->addChild(number, 1, kBadgeTag);
        LayoutUtil::layoutParentCenter(number, 0, 2);
    }
    if (auto* number = dynamic_cast<gx::Label*>(badge->getChildByTag(kBadgeTag)))
        number->setString(std::to_string(count));
    // At 0 the badge is hidden, not removed, so a later count reuses it.
    badge->setVisible(count > 0);
    return count;
}

int GlimMenuLayer::badgeShown(const GlimMapTopLayer& topLayer) {
    gx::MenuItemImage* button = topLayer.getPostcardsButton();
    const gx::Node* badge = button ? button->getChildByTag(kBadgeTag) : nullptr;
    // Visibility is tested before the text, so a badge that was never made and a hidden one both
    // count as 0.
    if (!badge || !badge->isVisible()) return 0;
    const auto* number = dynamic_cast<const gx::Label*>(badge->getChildByTag(kBadgeTag));
    return number ? std::atoi(number->getString().c_str()) : 0;
}
