// The head bar's building, its lives display and countdown, and the refill it offers.
#include "screens/GlimMapTopLayer.h"

#include <cstdio>
#include <utility>

#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "progress/GameDataSaver.h"
#include "progress/LivesRefill.h"
#include "progress/LivesTimer.h"
#include "screens/MapRules.h"
#include "screens/RefillDialog.h"
#include "screens/ScreenKit.h"
#include "screens/StorePanel.h"
#include "shell/AudioUtil.h"
#include "shell/LayoutUtil.h"
#include "shell/Screen.h"

namespace {
constexpr float kBoxGap = 20;    // between the lives box and the leaves box
constexpr float kIconLeft = 16;  // the heart and the leaf from their box's left edge
// The leaves count's left edge. Ours, not 100: our box is 188 wide, so the count starts just right
// of the leaf (50 wide at 0.85, from 16) and the widest count, "99999" at 0.8, still ends left of
// the "+"; at 100 it ran under the "+".
constexpr float kLeavesLeft = 59;
// Each "+" from its box's right edge. Ours, not 10: the widest count, "99999" at 0.8, needs the
// 4 units to end left of the "+" in our 188-wide box.
constexpr float kPlusRight = -6;
}  // namespace

GlimMapTopLayer* GlimMapTopLayer::create() { return gx::createNode<GlimMapTopLayer>(); }

bool GlimMapTopLayer::init() {
    if (!gx::Layer::init()) return false;
    const gx::Size window = gx::Director::getInstance().getWinSize();
    setContentSize(gx::Size(window.width, 112));
    // Anchored at its middle, so the scene's layout call positions the bar by its centre and not
    // by its lower left corner.
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint({0.5f, 0.5f});

    gx::Sprite* frame = gx::Sprite::create("Images/gametop/top-frame2.png");
    // The two axes are scaled separately, so the frame can be stretched to fit the window.
    const gx::Vec2 fit = Screen::fitScales(window);
    frame->setScale(fit.x, fit.y);
    addChild(frame, 1);
    LayoutUtil::layoutParentTop(frame, 0, 0);

    // The two boxes sit 12 apart between the corner buttons; inside each, the icon, the count and
    // the "+" stand side by side, so no count runs under the "+" (the leaves count at its widest,
    // "99999" at 0.8, ends just left of it) and the lives count sits inside the heart.
    m_livesBox = gx::Sprite::create("Images/uibg/back.png");
    addChild(m_livesBox, 1);
    const float w = m_livesBox->getContentSize().width;
    // Each box is moved out by half its width plus half the gap: for w = 200 the centres are at
    // -106 and 106, which leaves the inner edges 12 apart.
    LayoutUtil::layoutParentCenter(m_livesBox, -(w / 2) - kBoxGap / 2, 8);
    gx::Sprite* heart = gx::Sprite::create("Images/uibg/xin.png");
    heart->setScale(0.85f);
    heart->setName("head.heart");
    m_livesBox->addChild(heart, 1);
    LayoutUtil::layoutParentLeft(heart, kIconLeft, 0);
    m_livesLabel = gx::LabelAtlas::create("5", "fonts/number.png", 18, 24, '0');
    m_livesLabel->setSpacing(-4);
    m_livesLabel->setName("head.lives");
    // The count is added to the box, not to the heart, so the heart's 0.85 scale does not shrink
    // it; it is merely centred on the heart.
    m_livesBox->addChild(m_livesLabel, 2);
    // On the heart's centre (not 9 left of it): our heart is drawn symmetric, and the count sits
    // in its middle.
    LayoutUtil::layoutCenter(m_livesLabel, heart, 0, 1.5f);
    m_countdown = screenkit::label("FULL", 28);
    m_livesBox->addChild(m_countdown, 1);
    LayoutUtil::layoutParentCenter(m_countdown, 5, 2);
    gx::Menu* livesMenu = gx::Menu::create();
    // The menu gets the box's size so that the plus can be laid out from the box's right edge.
    livesMenu->setContentSize(m_livesBox->getContentSize());
    livesMenu->setPosition(0, 0);
    m_livesBox->addChild(livesMenu, 3);
    m_plus =
        screenkit::button("Images/uibg/plus.png", "map.refill", [this](gx::Ref* s) { plusOneCallback(s); });
    livesMenu->addChild(m_plus);
    LayoutUtil::layoutParentRight(m_plus, kPlusRight, 1);

    gx::Sprite* leavesBox = gx::Sprite::create("Images/uibg/back.png");
    addChild(leavesBox, 1);
    LayoutUtil::layoutParentCenter(leavesBox, w / 2 + kBoxGap / 2, 8);
    gx::Sprite* leaf = gx::Sprite::create("Images/uibg/yezi.png");
    leaf->setScale(0.85f);
    leavesBox->addChild(leaf, 1);
    LayoutUtil::layoutParentLeft(leaf, kIconLeft, 1.5f);
    m_leavesLabel = screenkit::label("0", 36);
    m_leavesLabel->setName("head.leaves");
    leavesBox->addChild(m_leavesLabel, 1);
    LayoutUtil::layoutParentLeft(m_leavesLabel, kLeavesLeft, 2);
    gx::Menu* leavesMenu = gx::Menu::create();
    leavesMenu->setContentSize(leavesBox->getContentSize());
    leavesMenu->setPosition(0, 0);
    leavesBox->addChild(leavesMenu, 3);
    gx::MenuItemImage* store =
        screenkit::button("Images/uibg/plus.png", "map.store", [this](gx::Ref* s) { plusTwoCallback(s); });
    leavesMenu->addChild(store);
    LayoutUtil::layoutParentRight(store, kPlusRight, 1.5f);

    // The postcards button; its badge and panel belong to the achievements, through the hook.
    gx::Menu* postcardsMenu = gx::Menu::create();
    // Sized to the whole bar, so the button's top-right offsets are measured from the bar's
    // corner.
    postcardsMenu->setContentSize(getContentSize());
    postcardsMenu->setPosition(0, 0);
    addChild(postcardsMenu, 2);
    m_postcards = screenkit::button("Images/gametop/menu-btn.png", "map.postcards",
                                    [this](gx::Ref* s) { menuCallback(s); });
    postcardsMenu->addChild(m_postcards);
    LayoutUtil::layoutParentTopRight(m_postcards, -3, -6);
    gx::Sprite* postcardsIcon = gx::Sprite::create("Images/uibg/chengjiu.png");
    m_postcards->addChild(postcardsIcon, 1);
    LayoutUtil::layoutParentCenter(postcardsIcon, 0, 0);
    return true;
}

void GlimMapTopLayer::onEnter() {
    gx::Layer::onEnter();
    // Replaces the texts init put in as placeholders (5, FULL and 0) and starts the countdown if
    // lives are missing.
    updateMapTopLayer();
}

// Shows at most 5: a count of 7 reads as 5, though the saved number is left as it is.
void GlimMapTopLayer::setLiveNum(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", n > 5 ? 5 : n);
    m_livesLabel->setString(text);
}

void GlimMapTopLayer::setYeziNum(int n) {
    const std::string text = std::to_string(n);
    // By the text's length, so that a count below zero (its sign takes a digit's room) fits too.
    m_leavesLabel->setString(text);
    m_leavesLabel->setScale(text.size() <= 4 ? 1.0f : text.size() == 5 ? 0.8f : 0.65f);
    LayoutUtil::layoutParentLeft(m_leavesLabel, kLeavesLeft, 2);
}

void GlimMapTopLayer::updateMapTopLayer() {
    auto* saver = GameDataSaver::getInstance();
    setLiveNum(saver->getCurLives());
    setYeziNum(saver->getCurYezi());
    showCountdown();
}

// Safe to call at any moment, as the timer is touched just when the need for it changes.
// m_counting remembers whether it runs; without it, the per-second call from recoverTimeUpdate
// would schedule the timer anew on each tick.
void GlimMapTopLayer::showCountdown() {
    auto* saver = GameDataSaver::getInstance();
    const int lives = saver->getCurLives();
    m_countdown->setString(maprules::countdownText(lives, saver->getDisplayTime()));
    m_countdown->setVisible(lives <= 5);
    m_plus->setVisible(lives != 5);
    const bool counting = lives < 5;
    if (counting && !m_counting)
        schedule([this](float dt) { recoverTimeUpdate(dt); }, 1.0f, "recoverTimeUpdate");
    if (!counting && m_counting) unschedule("recoverTimeUpdate");
    m_counting = counting;
}

// Runs once a second while lives are below five. When a tick lifts them from 4 to 5, the count is
// redrawn and showCountdown unschedules this very timer. The leaves are not redrawn, as a tick has
// no need of them.
void GlimMapTopLayer::recoverTimeUpdate(float /*dt*/) {
    auto* saver = GameDataSaver::getInstance();
    if (LivesTimer::tick(*saver) == LivesTimer::Tick::LifeGained) setLiveNum(saver->getCurLives());
    showCountdown();
}

void GlimMapTopLayer::plusOneCallback(gx::Ref* /*sender*/) { openRefill(nullptr); }

void GlimMapTopLayer::openRefill(std::function<void()> afterBuying) {
    if (m_refill && !m_refill->isDismissed() && m_refill->getParent()) return;  // one offer at a time
    m_afterRefill = std::move(afterBuying);
    m_refill = RefillDialog::open(getParent(), 100, [this](RefillDialog& refill) { ackCallback(refill); });
}

void GlimMapTopLayer::ackCallback(RefillDialog& refill) {
    AudioUtil::playSound(screenkit::kClick);
    refill.dismiss();
    switch (buyRefill(*GameDataSaver::getInstance(), 50)) {
        case RefillResult::Bought:
            updateMapTopLayer();
            if (auto then = std::move(m_afterRefill)) then();
            break;
        case RefillResult::TooFewLeaves:
            plusTwoCallback(nullptr);
            break;
        case RefillResult::AlreadyFull:
            break;
    }
}

void GlimMapTopLayer::plusTwoCallback(gx::Ref* /*sender*/) { StorePanel::open(getParent(), 100, true); }

void GlimMapTopLayer::menuCallback(gx::Ref* sender) {
    AudioUtil::playSound(screenkit::kClick);
    // Without a hook the tap is logged and has no other effect.
    if (s_postcardsHook) {
        s_postcardsHook(*this, sender);
        return;
    }
    gx::log("map: no postcards panel to open");
}

// The hook is static, so one call serves every head bar, including those created later; passing an
// empty function brings back the log line.
void GlimMapTopLayer::setPostcardsHook(PostcardsHook hook) { s_postcardsHook = std::move(hook); }

GlimMapTopLayer::PostcardsHook GlimMapTopLayer::s_postcardsHook;

std::string GlimMapTopLayer::leavesText() const { return m_leavesLabel->getString(); }
float GlimMapTopLayer::leavesScale() const { return m_leavesLabel->getScale(); }

// Gives what the player sees, so a hidden countdown reads as an empty string even though the label
// still holds text.
std::string GlimMapTopLayer::countdownText() const {
    return m_countdown->isVisible() ? m_countdown->getString() : "";
}
bool GlimMapTopLayer::isPlusShown() const { return m_plus->isVisible(); }
std::string GlimMapTopLayer::livesText() const { return m_livesLabel->getString(); }
