// Building the daily present's panel and collecting it.
#include "screens/DailyLayer.h"

#include <string>

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/NineSliceSprite.h"
#include "engine/nodes/Sprite.h"
#include "progress/DailyBonus.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"
#include "screens/GlimMapTopLayer.h"
#include "shell/AudioUtil.h"
#include "shell/LayoutUtil.h"

namespace {
// A null `amount` marks a present shown as a centred picture alone; otherwise the number stands
// `amountGap` to the right of the picture.
struct Present {
    const char* picture;
    float scale;
    const char* amount;  // leaf days only
    float amountGap;
};
// Indexed by day - 1. The table only draws the presents: dailybonus::collect() decides what is
// paid, so a changed amount must be changed there too.
constexpr Present kPresents[dailybonus::kDays] = {{"Images/tools/chuizi.png", 0.6f, nullptr, 0},
                                                  {"Images/tools/dazui.png", 0.6f, nullptr, 0},
                                                  {"Images/uibg/yezi.png", 0.8f, "50", 10},
                                                  {"Images/tools/zhadan.png", 0.6f, nullptr, 0},
                                                  {"Images/uibg/yezi.png", 0.8f, "100", 6}};
const gx::Color3B kLabel(68, 93, 129);
const gx::Color3B kToday(245, 106, 19);
const gx::Color3B kAmount(67, 43, 24);
}  // namespace

bool DailyLayer::init() {
    if (!gx::Layer::init()) return false;
    setName("daily");
    // Read once, before anything is collected, so the lit frame stays the same while the panel is
    // up.
    m_day = dailybonus::shownDay(*GameDataSaver::getInstance());
    m_dim = gx::LayerColor::create(gx::Color4B(0, 0, 0, 125));
    addChild(m_dim, 0);

    // Swallows every touch: only the button closes the panel.
    gx::Layer* touchLayer = gx::Layer::create();
    // Order 1 lies between the dimming at 0 and the panel at 2, so the button on the panel stays
    // within reach.
    addChild(touchLayer, 1);
    auto* listener = gx::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](gx::Touch*, gx::Event*) { return true; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, touchLayer);

    m_panel = screenkit::panel("Images/dialog/startkuang2.png", 492, gx::Size(520, 492));
    addChild(m_panel, 2);
    LayoutUtil::layoutParentCenter(m_panel, 0, 0);
    gx::Label* title = screenkit::label("DAILY BONUS", 44);
    m_panel->addChild(title);
    LayoutUtil::layoutParentTop(title, 0, -16);

    // Kept for the layout after the loop, which places the frames relative to one another.
    gx::Sprite* frames[dailybonus::kDays] = {};
    for (int day = 1; day <= dailybonus::kDays; ++day) {
        const bool today = day == m_day;
        gx::Sprite* frame =
            screenkit::picture(today ? "Images/dialog/frame2.png" : "Images/dialog/frame1.png");
        // A missing frame fails the whole panel, since the layout below needs all of them; a
        // missing present picture just leaves its frame with the day label.
        if (!frame) return false;
        frames[day - 1] = frame;
        m_panel->addChild(frame, 1);
        gx::Label* label = screenkit::label("Day" + std::to_string(day), 32, today ? kToday : kLabel);
        frame->addChild(label);
        LayoutUtil::layoutParentTop(label, 0, -4);
        const Present& present = kPresents[day - 1];
        if (gx::Sprite* picture = screenkit::picture(present.picture)) {
            picture->setScale(present.scale);
            frame->addChild(picture);
            if (present.amount) {
                // The picture moves to the left edge to make room for the number, which is placed
                // from it and so must come second.
                LayoutUtil::layoutParentLeft(picture, 24, -16);
                gx::Label* amount = screenkit::label(present.amount, 34, kAmount);
                frame->addChild(amount);
                LayoutUtil::layoutRight(amount, picture, present.amountGap, 0);
            } else {
                LayoutUtil::layoutParentCenter(picture, 0, -16);
            }
        }
    }
    // The second frame is the anchor of the grid and must be placed first: the first and third
    // stand beside it, the fourth and fifth below it.
    gx::Sprite* second = frames[1];
    LayoutUtil::layoutParentTop(second, 0, -78);
    LayoutUtil::layoutLeft(frames[0], second, -18, 0);
    LayoutUtil::layoutRight(frames[2], second, 18, 0);
    // Half a frame plus half the gap of 18. For a frame 140 wide this is 79, so the lower two are
    // set 158 apart, one frame and one gap.
    const float half = second->getContentSize().width / 2 + 9;
    LayoutUtil::layoutBottom(frames[3], second, -half, -21);
    LayoutUtil::layoutBottom(frames[4], second, half, -21);

    gx::Menu* menu = screenkit::menuOver(m_panel, 5);
    gx::MenuItemImage* button = screenkit::button("Images/uibg/postcard/btn-reward.png", "daily.reward",
                                                  [this](gx::Ref* s) { rewardCallback(s); });
    menu->addChild(button);
    LayoutUtil::layoutParentBottom(button, 0, 32);
    return true;
}

void DailyLayer::onExit() {
    // Runs however the layer leaves the screen, so a panel removed without a tap on its button is
    // dropped from the open dialogs as well.
    screenkit::forgetDialog(this);
    gx::Layer::onExit();
}

void DailyLayer::rewardCallback(gx::Ref* /*sender*/) {
    // The layer stays on screen until the next frame, so a second tap can still arrive and must do
    // nothing.
    if (m_closed) return;
    m_closed = true;
    AudioUtil::playSound(screenkit::kClick);
    GameDataSaver* saver = GameDataSaver::getInstance();
    // The rules give the present only while one is due: a second tap gives nothing.
    if (dailybonus::collect(*saver)) saver->saveData();
    // Comes after collect(), so that the map's top layer is refreshed from the new counts; a panel
    // built without a top layer skips it.
    if (m_topLayer) m_topLayer->updateMapTopLayer();
    // Leaves the list at once, so the closed panel isn't counted as open during the frame before
    // it is removed.
    MapControl::getInstance()->getDialogStack().remove(this);
    // Not inside the button's own callback: the layer goes on the next frame.
    scheduleOnce([this](float) { removeFromParentAndCleanup(true); }, 0, "daily.close");
}
