// The lose dialog's panel, its sounds and its two buttons.
#include "screens/LoseDialog.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/fx/Armature.h"
#include "engine/fx/ArmatureAnimation.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/NineSliceSprite.h"
#include "engine/nodes/Sprite.h"
#include "progress/Ads.h"
#include "progress/GameDataSaver.h"
#include "progress/LivesRefill.h"
#include "progress/MapControl.h"
#include "screens/RefillDialog.h"
#include "screens/ScreenFlow.h"
#include "screens/StorePanel.h"
#include "shell/Analytics.h"
#include "shell/AudioUtil.h"
#include "shell/LayoutUtil.h"
#include "shell/host/HostCalls.h"

namespace {
constexpr const char* kLoseSound = "music/16-lose.mp3";
}

LoseDialog* LoseDialog::create(int level) { return gx::createNode<LoseDialog>(level); }

bool LoseDialog::onInitDialog() {
    setName("lose");
    gx::NineSliceSprite* panel =
        screenkit::panel("Images/dialog/buydialog/buy-back.png", 472, gx::Size(520, 472));
    addChild(panel, 1);
    LayoutUtil::layoutParentCenter(panel, 0, 0);
    // The longest int takes 11 characters, which makes 24 with the words and 25 with the
    // terminator, so 40 is enough.
    char title[40];
    std::snprintf(title, sizeof title, "LEVEL %d FAILED", level);
    gx::Label* titleLabel = screenkit::label(title, 44);
    panel->addChild(titleLabel);
    LayoutUtil::layoutParentTop(titleLabel, 0, -24);

    // Without the figure the dialog is still built, just with an empty space there.
    if (gx::Armature* girl = screenkit::armature("daochu/nv_ku")) {
        girl->getAnimation()->play("play", -1, 1);
        girl->setScale(0.6f);
        panel->addChild(girl, 1);
        LayoutUtil::layoutParentTop(girl, 0, -85);
    }
    gx::Label* setback = screenkit::label("Only A Minor Setback", 30);
    // One above the figure's z-order, so the line stays readable where they overlap.
    panel->addChild(setback, 2);
    LayoutUtil::layoutParentCenter(setback, 0, -50);

    // Both buttons share one background picture and differ in the centred icon, which is a child
    // of the button and so moves with it.
    auto iconButton = [](const char* icon, const std::string& id, const gx::MenuCallback& cb) {
        gx::MenuItemImage* item = screenkit::button("Images/dialog/retry-btn.png", id, cb);
        gx::Sprite* sprite = gx::Sprite::create(icon);
        item->addChild(sprite);
        LayoutUtil::layoutParentCenter(sprite, 0, 0);
        return item;
    };
    gx::MenuItemImage* retry =
        iconButton("Images/dialog/retry.png", "lose.retry", [this](gx::Ref* s) { retryMenuItemCallback(s); });
    gx::MenuItemImage* back =
        iconButton("Images/dialog/back.png", "lose.back", [this](gx::Ref* s) { backMenuItemCallback(s); });
    // One size serves both, as the background is the same. Half a width is added to a 28 margin on
    // each side of the middle: a width of 160 gives x -108 and 108, leaving a gap of 56.
    const gx::Size b = retry->getContentSize();
    back->setPosition(-28 - b.width / 2, -205 + b.height / 2);
    retry->setPosition(28 + b.width / 2, -205 + b.height / 2);
    pushMenu(retry);
    pushMenu(back);
    return true;
}

void LoseDialog::onEnter() {
    DialogLayer::onEnter();
    // Back means the back button: the life is spent already and there is nothing left to ask.
    MapControl::getInstance()->getDialogStack().push(this, [this] { backMenuItemCallback(nullptr); });
    AudioUtil::preLoadSound(kLoseSound);
    // A node can enter more than once, but the failed level is reported only the first time. The
    // listing and the preload stay above this check because onExit undoes them on each exit.
    if (m_reported) return;
    m_reported = true;
    char name[16];
    std::snprintf(name, sizeof name, "ID%d", level);
    Analytics::failLevel(name);
}

void LoseDialog::onEnterTransitionDidFinish() {
    DialogLayer::onEnterTransitionDidFinish();
    AudioUtil::playSound(kLoseSound);
    ads::fullScreenAfter(level);
}

void LoseDialog::onExit() {
    AudioUtil::unloadSound(kLoseSound);
    screenkit::forgetDialog(this);
    DialogLayer::onExit();
}

// Shared by the button and by buyAckCallback after a purchase. m_leaving is set only when a life
// is left, so a declined refill offer leaves both buttons working.
void LoseDialog::retryMenuItemCallback(gx::Ref* /*sender*/) {
    if (m_leaving) return;
    AudioUtil::playSound(screenkit::kClick);
    if (GameDataSaver::getInstance()->getCurLives() >= 1) {
        m_leaving = true;
        ScreenFlow::request(ScreenChange::LoseRetry, level);
        return;
    }
    if (getParent())
        RefillDialog::open(getParent(), 100, [this](RefillDialog& refill) { buyAckCallback(refill); });
}

// Also run by the back action with a null sender. The flag is shared with retry, so only the first
// choice requests a screen change.
void LoseDialog::backMenuItemCallback(gx::Ref* /*sender*/) {
    if (m_leaving) return;
    m_leaving = true;
    AudioUtil::playSound(screenkit::kClick);
    ScreenFlow::request(ScreenChange::LoseBack);
}

void LoseDialog::buyAckCallback(RefillDialog& refill) {
    AudioUtil::playSound(screenkit::kClick);
    // Read before dismiss(), after which the offer may no longer have a parent; the store opens on
    // this node.
    gx::Node* board = refill.getParent();
    refill.dismiss();
    const RefillResult result = buyRefill(*GameDataSaver::getInstance(), 100);
    if (result == RefillResult::TooFewLeaves) StorePanel::open(board, 150, false);
    // The player asked to play the level again: with the lives bought, it starts.
    if (result == RefillResult::Bought) retryMenuItemCallback(nullptr);
}
