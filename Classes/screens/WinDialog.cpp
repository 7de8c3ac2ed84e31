// The win dialog: building it, the star reveal and the score count, the saves when it shows,
// and its three buttons.
#include "screens/WinDialog.h"

#include <cstdio>

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/fx/Armature.h"
#include "engine/fx/ArmatureAnimation.h"
#include "engine/fx/ArmatureDataManager.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/NineSliceSprite.h"
#include "engine/nodes/Sprite.h"
#include "online/FacebookHelper.h"
#include "online/UsersManager.h"
#include "progress/AchievementRules.h"
#include "progress/Ads.h"
#include "progress/GameDataSaver.h"
#include "progress/LevelResults.h"
#include "progress/LivesRefill.h"
#include "progress/MapControl.h"
#include "screens/FacebookLayer.h"
#include "screens/QuestionDialog.h"
#include "screens/RateDialog.h"
#include "screens/RefillDialog.h"
#include "screens/ScreenFlow.h"
#include "screens/StorePanel.h"
#include "shell/Analytics.h"
#include "shell/AudioUtil.h"
#include "shell/LayoutUtil.h"
#include "shell/host/HostCalls.h"

namespace {
// Shows a won level's stars and score, records the win and leads on to the next screen.
// onInitDialog() builds the panel and starts two things that run side by side: the star sequence,
// which ends in showAdCallback(), and the scheduled score count. onEnter() does the saving, once,
// guarded by m_saved. Retry and next share m_leaving, so one screen change at most is requested,
// while share leaves the dialog as it is.
const char* const kStarSounds[3] = {"music/18-star1.mp3", "music/18-star2.mp3", "music/18-star3.mp3"};

// Puts an icon on the shared button background. iconDx moves the icon sideways from the centre: 10
// for "next", 0 for "retry".
gx::MenuItemImage* iconButton(const char* icon, const std::string& id, float iconDx,
                              const gx::MenuCallback& cb) {
    gx::MenuItemImage* item = screenkit::button("Images/dialog/retry-btn.png", id, cb);
    gx::Sprite* sprite = gx::Sprite::create(icon);
    item->addChild(sprite);
    LayoutUtil::layoutParentCenter(sprite, iconDx, 0);
    return item;
}
}  // namespace

WinDialog* WinDialog::create(int level, int stars, int score) {
    return gx::createNode<WinDialog>(level, stars, score);
}

bool WinDialog::onInitDialog() {
    setName("win");
    gx::ArmatureDataManager::getInstance().addArmatureFileInfo("Effects/xingxing2");
    panel = screenkit::panel("Images/dialog/jiesuankuang.png", 612, gx::Size(520, 612));
    addChild(panel, 1);
    LayoutUtil::layoutParentCenter(panel, 0, 0);

    char title[32];
    std::snprintf(title, sizeof title, "LEVEL %d", level);
    gx::Label* titleLabel = screenkit::label(title, 44);
    panel->addChild(titleLabel);
    LayoutUtil::layoutParentTop(titleLabel, 0, -24);

    for (int i = 0; i < 3; ++i) {
        gx::Sprite* star = gx::Sprite::create("Images/dialog/bigstar2.png");
        panel->addChild(star, 1, i + 1);
        stars[static_cast<size_t>(i)] = star;
        if (i == 0) {
            star->setRotation(-12);
            LayoutUtil::layoutParentTopLeft(star, 76, -126);
        } else if (i == 1) {
            LayoutUtil::layoutParentTop(star, 0, -85);
        } else {
            star->setRotation(12);
            LayoutUtil::layoutParentTopRight(star, -76, -126);
        }
    }
    revealStars();

    scoreLabel = screenkit::label("0", 60);
    panel->addChild(scoreLabel, 2);
    LayoutUtil::layoutParentBottom(scoreLabel, 70, 160);
    gx::Label* scoreTitle = screenkit::label("Score:", 40);
    panel->addChild(scoreTitle, 2);
    LayoutUtil::layoutLeft(scoreTitle, scoreLabel, -10, 0);
    // The count grows to the right from where "0" stands, clear of "Score:".
    const gx::Rect zero = scoreLabel->getBoundingBox();
    scoreLabel->setAnchorPoint({0, 0.5f});
    scoreLabel->setPosition(zero.getMinX(), zero.getMidY());
    // A score of 0 shows "0" and never schedules the count (its interval would be 1 / 0).
    if (targetScore > 0) {
        schedule([this](float dt) { increaseCallback(dt); }, 1.0f / static_cast<float>(targetScore),
                 "increase");
    }

    if (gx::Armature* girl = screenkit::armature("daochu/nv_xiao")) {
        girl->getAnimation()->play("play", -1, 1);
        girl->setScale(0.6f);
        panel->addChild(girl, 1);
        LayoutUtil::layoutParentBottom(girl, 0, 228);
    }

    gx::MenuItemImage* share = screenkit::button("Images/dialog/share.png", "win.share",
                                                 [this](gx::Ref* s) { shareMenuItemCallback(s); });
    retryButton = iconButton("Images/dialog/retry.png", "win.retry", 0,
                             [this](gx::Ref* s) { retryMenuItemCallback(s); });
    nextButton =
        iconButton("Images/dialog/next.png", "win.next", 10, [this](gx::Ref* s) { nextMenuItemCallback(s); });
    const gx::Size b = retryButton->getContentSize();
    // Its right edge 300 right of the centre by its own width, not the retry button's: our share
    // picture is the wider, and by the retry button's it ran 8 off a phone's right edge.
    share->setPosition(300 - share->getContentSize().width / 2, 330 - b.height / 2);
    retryButton->setPosition(-16 - b.width / 2, -270 + b.height / 2);
    nextButton->setPosition(16 + b.width / 2, -270 + b.height / 2);
    pushMenu(share);
    pushMenu(retryButton);
    pushMenu(nextButton);
    return true;
}

// Queues the steps for the earned stars in one sequence and ends it with the closing sound and
// showAdCallback(). Three stars take 0.7 + 0.7 + 0.8 = 2.2 s, one takes 0.8 s. Without stars there
// is no sequence, and showAdCallback() runs at once, while onInitDialog() is still building.
void WinDialog::revealStars() {
    if (m_stars <= 0) {
        showAdCallback();
        return;
    }
    // There are three star sprites, so a higher count is cut to 3 to stay inside the array.
    const int earned = m_stars > 3 ? 3 : m_stars;
    std::vector<gx::FiniteTimeAction*> steps;
    for (int j = 0; j < earned; ++j) {
        gx::Sprite* star = stars[static_cast<size_t>(j)];
        gx::Armature* landing = screenkit::armature("xingxing");
        if (landing) {
            landing->setVisible(false);
            star->addChild(landing, 1);
            LayoutUtil::layoutParentCenter(landing, 0, 0);
        }
        // The pointers are copied, as this runs after the loop has ended. Without a landing
        // armature the star still changes its picture.
        steps.push_back(gx::CallFunc::create([landing, star] {
            star->setTexture("Images/dialog/bigstar.png");
            if (landing) {
                landing->setVisible(true);
                landing->getAnimation()->play("play", -1, 0);
            }
        }));
        steps.push_back(gx::DelayTime::create(0.4f));
        steps.push_back(gx::CallFunc::create([this, star] { particlePlayAction(star); }));
        // The last star waits 0.4 s instead of 0.3 s before the closing sound.
        steps.push_back(gx::DelayTime::create(j + 1 < earned ? 0.3f : 0.4f));
    }
    steps.push_back(gx::CallFunc::create([this] {
        AudioUtil::playSound("music/15-great.mp3");
        showAdCallback();
    }));
    runAction(gx::Sequence::create(steps));
}

void WinDialog::particlePlayAction(gx::Sprite* star) {
    const int tag = star->getTag();
    // The tag check keeps the index within the three sounds: tag 1 plays entry 0, tag 3 entry 2.
    if (tag >= 1 && tag <= 3) AudioUtil::playSound(kStarSounds[tag - 1]);
    gx::ParticleSystem* burst = gx::ParticleSystem::create("Effects/particle.plist");
    // The burst removes itself when it has finished, so nothing here needs to keep a pointer to
    // it.
    burst->setAutoRemoveOnFinish(true);
    star->addChild(burst, 2);
    LayoutUtil::layoutParentCenter(burst, 0, 0);
    // Shakes the whole dialog for 0.2 s. The four moves add up to zero both ways (10 - 10 - 10 +
    // 10 and 10 - 20 + 20 - 10), so it ends where it began, well before the next star's shake 0.7
    // s after this one.
    runAction(gx::Sequence::create(
        gx::MoveBy::create(0.05f, gx::Vec2(10, 10)), gx::MoveBy::create(0.05f, gx::Vec2(-10, -20)),
        gx::MoveBy::create(0.05f, gx::Vec2(-10, 20)), gx::MoveBy::create(0.05f, gx::Vec2(10, -10))));
}

void WinDialog::increaseCallback(float /*dt*/) {
    // One point a tick at 1 / target seconds: the count reaches the target in one second.
    if (currentScore < targetScore) {
        ++currentScore;
        scoreLabel->setString(std::to_string(currentScore));
    }
    // The key must match the one given to schedule() in onInitDialog(), or the ticks would go on
    // after the target is reached.
    if (currentScore >= targetScore) unschedule("increase");
}

void WinDialog::showAdCallback() {
    auto* saver = GameDataSaver::getInstance();
    // The rating question needs a player who has not rated, the flag still set and level 3 or
    // higher; otherwise the advertisement call below is made.
    if (!saver->getHasRated() && saver->getNeedToPopRate() && level > 2) {
        // Once a run: the next win shows the full-screen advertisement instead.
        saver->setNeedToPopRate(false);
        RateDialog* rate = RateDialog::create();
        // Above the dialog's own menu (z 20), so its dimming covers the win's buttons too.
        addChild(rate, 30);
        MapControl::getInstance()->getDialogStack().push(rate);
        return;
    }
    ads::fullScreenAfter(level);
}

void WinDialog::onEnter() {
    DialogLayer::onEnter();
    // Back leaves the won level for the map, where the next level is open.
    MapControl::getInstance()->getDialogStack().push(this, [this] { backKeyCallback(); });
    for (const char* sound :
         {"music/15-great.mp3", "music/18-star1.mp3", "music/18-star2.mp3", "music/18-star3.mp3"})
        AudioUtil::preLoadSound(sound);
    if (m_saved) return;
    m_saved = true;
    updateAchievement();
    // Then the life comes back and all is saved and uploaded.
    saveWinProgress();
    char name[16];
    std::snprintf(name, sizeof name, "ID%d", level);
    Analytics::finishLevel(name);
    facebookLayer = FacebookLayer::create(level);
    addChild(facebookLayer, 1, 110);
    LayoutUtil::layoutParentBottom(facebookLayer, 0, 0);
}

void WinDialog::updateAchievement() {
    // The level's totals are already added; the postcards they earn are saved with the win.
    const int earned = achievements::update(*GameDataSaver::getInstance());
    if (earned > 0) gx::log("win dialog: %d postcard(s) earned", earned);
}

void WinDialog::onExit() {
    for (const char* sound :
         {"music/15-great.mp3", "music/18-star1.mp3", "music/18-star2.mp3", "music/18-star3.mp3"})
        AudioUtil::unloadSound(sound);
    screenkit::forgetDialog(this);
    DialogLayer::onExit();
}

void WinDialog::shareMenuItemCallback(gx::Ref* /*sender*/) {
    AudioUtil::playSound(screenkit::kClick);
    // Without a known player the share would sign the player in to Facebook: asked first.
    if (UsersManager::getInstance()->getUser() == nullptr) {
        QuestionDialog::open(this, 20, "sharelogin", "Sign in to Facebook\nto share?",
                             [] { feedpost::post(feedpost::Source::WinDialog, false); });
        return;
    }
    feedpost::post(feedpost::Source::WinDialog, true);
}

void WinDialog::retryMenuItemCallback(gx::Ref* /*sender*/) {
    if (m_leaving) return;
    AudioUtil::playSound(screenkit::kClick);
    if (GameDataSaver::getInstance()->getCurLives() >= 1) {
        // Set only when a retry is really requested. Without lives it stays false, so the buttons
        // still work after the refill offer.
        m_leaving = true;
        ScreenFlow::request(ScreenChange::WinRetry, level);
        return;
    }
    // The offer is added to this dialog's parent, and its callback holds `this`, so the dialog
    // must still exist when the player buys.
    if (getParent())
        RefillDialog::open(getParent(), 100, [this](RefillDialog& refill) { buyAckCallback(refill); });
}

void WinDialog::buyAckCallback(RefillDialog& refill) {
    AudioUtil::playSound(screenkit::kClick);
    gx::Node* board = refill.getParent();
    refill.dismiss();
    const RefillResult result = buyRefill(*GameDataSaver::getInstance(), 100);
    if (result == RefillResult::TooFewLeaves) StorePanel::open(board, 150, false);
    // The player asked to play the level again: with the lives bought, it starts.
    if (result == RefillResult::Bought) retryMenuItemCallback(nullptr);
}

void WinDialog::backKeyCallback() {
    if (m_leaving) return;
    m_leaving = true;
    AudioUtil::playSound(screenkit::kClick);
    ScreenFlow::request(ScreenChange::WinBack);
}

void WinDialog::nextMenuItemCallback(gx::Ref* /*sender*/) {
    if (m_leaving) return;
    m_leaving = true;
    auto* map = MapControl::getInstance();
    // The last level has no successor, so there the current level is left alone.
    if (level < MapControl::kLevelCount) map->setCurLevel(level + 1);
    AudioUtil::playSound(screenkit::kClick);
    // Unlike retry, this passes no level; the new one was stored in MapControl above, where
    // StartDialog::init() reads it.
    ScreenFlow::request(ScreenChange::WinNext);
}
