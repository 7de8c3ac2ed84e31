// The turn outcome: the win check, the payout of the moves left (points, then bombs), the bomb
// blast of both the payout and the post-move check, and entering and leaving the board.
#include <algorithm>
#include <cstdio>

#include "board/BoardDialogs.h"
#include "board/GlimPlayingScene2.h"
#include "board/GlimTopLayer.h"
#include "board/rules/Pieces.h"
#include "board/rules/PlatformRandom.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "progress/GameDataSaver.h"
#include "progress/LevelResults.h"
#include "progress/LivesTimer.h"
#include "progress/MapControl.h"
#include "shell/Analytics.h"
#include "shell/AudioUtil.h"
#include "shell/host/HostCalls.h"

namespace {

struct BlastRay {
    int dRow, dCol;
    const char* armature;
    float rotation;
    float dx, dy;
};

// Visiting order and the flying-spark armature of each hit neighbour.
constexpr BlastRay kBlastRays[8] = {
    {0, -1, "xianfeixing", -90, -60, 0},       {0, 1, "xianfeixing", 90, 60, 0},
    {1, 0, "xianfeixing", 0, 0, 40},           {-1, 0, "xianfeixing", -180, 0, -80},
    {-1, -1, "xianfeixing45", -180, -40, -40}, {1, -1, "xianfeixing45", -90, -40, 40},
    {-1, 1, "xianfeixing45", 90, 40, -40},     {1, 1, "xianfeixing45", 0, 40, 40},
};

bool canBecomePayoutBomb(const GlimSprite* p) {
    return pieces::canLink(p->kind) && !p->isBomb && p->isVisible() && !p->selected;
}

}  // namespace

void GlimPlayingScene2::judgeResult() {
    levelPassed = true;
    for (size_t i = 0; i < levelConfig.targets.size(); ++i)
        if (i >= targetProgress.size() || targetProgress[i] < levelConfig.targets[i].getTargetValue())
            levelPassed = false;
    if (levelPassed) {
        if (movesLeftAtPass < 0) {
            movesLeftAtPass = step;
            // The win is the player's from here on: a payout cut short by the app being killed
            // must not take it away, nor the life it gives back.
            recordWinAtPass();
            if (step > 0) gx::log("board: level %d won with %d moves left to pay out", level, step);
        }
        pauseBoardInput(true);
        if (topLayer) topLayer->setStepNum(step);  // hides the moves warning once the level is passed
    }

    if (step > 0 && levelPassed) {
        if (step > 5) {
            // Paid at once rather than from the sequence's first frame, so that the points come
            // exactly 0.1 s apart.
            --step;
            if (topLayer) {
                topLayer->setStepNum(step);
                topLayer->setProgressBar(500);
            }
            AudioUtil::playSound("music/26-stepscore.mp3");
            runAction(gx::Sequence::create(gx::DelayTime::create(0.1f),
                                           gx::CallFunc::create([this] { judgeResult(); })));
            return;
        }
        // Bombs that fell off the board or were spent elsewhere are forgotten.
        bombs.erase(
            std::remove_if(bombs.begin(), bombs.end(),
                           [this](GlimSprite* b) { return !isOnBoard(b) || !b->isBomb || b->selected; }),
            bombs.end());
        if (bombs.empty()) placePayoutBombs(step);
        if (bombs.empty()) {
            // Nothing on the board can carry a bomb: the moves left go unpaid.
            gx::log("board: no piece can take a payout bomb; %d moves left unpaid", step);
            step = 0;
            if (topLayer) topLayer->setStepNum(step);
            judgeResult();
            return;
        }
        GlimSprite* bomb = bombs.back();
        bombs.pop_back();
        blastBomb(bomb, true);
        runAction(gx::Sequence::create(
            gx::DelayTime::create(0.4f), gx::CallFunc::create([this] { removeSelectedDots(); }),
            gx::CallFunc::create([this] {
                step = std::max(0, step - 1);
                if (topLayer) topLayer->setStepNum(step);
            }),
            gx::DelayTime::create(0.4f), gx::CallFunc::create([this] { checkAndRearrange(); })));
        return;
    }

    if (step == 0 && levelPassed) {
        // Recorded once, however often the check runs after the win.
        if (outcome != MoveOutcome::Won) {
            outcome = MoveOutcome::Won;
            recordWin();
            if (BoardDialogs* dialogs = BoardDialogs::installed()) {
                dialogs->openWinDialog(*this);
                resumeBoardInput(true);
            }
        }
    } else if (step <= 0 && !levelPassed) {
        // The five-moves offer; buying calls setStep(5), giving up opens the lose dialog.
        if (outcome != MoveOutcome::OutOfMoves) {
            outcome = MoveOutcome::OutOfMoves;
            if (BoardDialogs* dialogs = BoardDialogs::installed()) dialogs->openOutOfMoves(*this);
        }
    }
}

LevelWinStats GlimPlayingScene2::winStats() const {
    LevelWinStats stats;
    stats.level = level;
    stats.stars = GlimTopLayer::m_star;
    stats.totalPoints = static_cast<int>(GlimTopLayer::m_total);
    stats.bombs = tempBombs;
    stats.circles = tempCircles;
    stats.ices = tempIces;
    stats.hammers = tempHammers;
    stats.scissors = tempScissors;
    stats.magic = tempMagic;
    stats.toolBombs = tempToolBomb;
    for (const auto& target : levelConfig.targets) {
        if (pieces::isAnchor(target.getTargetId())) {
            stats.anchorTarget = target.getTargetValue();
            break;
        }
    }
    return stats;
}

void GlimPlayingScene2::recordWinAtPass() {
    winAtPass = winStats();
    const LevelWinTotals totals = recordLevelWin(winAtPass);
    tempStars = totals.stars;
    if (winAtPass.anchorTarget >= 0) tempFishes = totals.fishes;
    uploadBestScore(level);
    // Written at once, with the entry life given back (the win dialog's own save gives no second one).
    saveWinProgress();
}

void GlimPlayingScene2::recordWin() {
    // The payout only adds: better stars and score, and what its blasts counted since the pass.
    LevelWinStats payout = winStats();
    payout.bombs -= winAtPass.bombs;
    payout.circles -= winAtPass.circles;
    payout.ices -= winAtPass.ices;
    payout.hammers -= winAtPass.hammers;
    payout.scissors -= winAtPass.scissors;
    payout.magic -= winAtPass.magic;
    payout.toolBombs -= winAtPass.toolBombs;
    payout.anchorTarget = -1;  // the anchors were counted at the pass
    const LevelWinTotals totals = recordLevelWin(payout);
    tempStars = totals.stars;
    if (payout.totalPoints > winAtPass.totalPoints) uploadBestScore(level);
    // The win dialog writes the files again as it shows; a bare board without dialogs writes
    // them here.
    if (BoardDialogs::installed()) return;
    MapControl::saveLevelData();  // first, as saveWinProgress writes them
    GameDataSaver::getInstance()->saveData();
    GameDataSaver::getInstance()->uploadData();
}

void GlimPlayingScene2::placePayoutBombs(int count) {
    const int n = columns * rows;
    for (int made = 0; made < count; ++made) {
        int eligible = 0;
        for (auto& dot : dots) eligible += canBecomePayoutBomb(dot) ? 1 : 0;
        if (eligible == 0 || n <= 0) return;  // fewer pieces than bombs: the rest come after the refill
        GlimSprite* piece = nullptr;
        while (!piece) {
            GlimSprite* candidate = dots[rules::platformRandom32() % static_cast<uint32_t>(n)];
            if (canBecomePayoutBomb(candidate)) piece = candidate;
        }
        piece->isBomb = true;
        piece->setPicture("Images/gameball/black.png");
        piece->removeAllChildren();
        bombs.push_back(piece);
        addBombAnimation(piece);
    }
}

void GlimPlayingScene2::blastBomb(GlimSprite* bomb, bool endOfLevel) {
    if (!bomb) return;
    bomb->isSelected(true);
    bomb->setPicture("Images/gameball/black.png");
    bomb->removeAllChildren();
    if (endOfLevel) {
        bomb->runAction(gx::FadeOut::create(0.3f));
    } else {
        bomb->runAction(gx::Sequence::create(gx::DelayTime::create(0.1f), gx::FadeOut::create(0.3f)));
    }
    AudioUtil::playSound("music/17-bomb.mp3");
    updateTopLayer(bomb);
    const float delay = endOfLevel ? 0.2f : 0.3f;
    gx::Size size = bomb->getContentSize();
    for (const BlastRay& ray : kBlastRays) {
        GlimSprite* n = dotAt(bomb->row + ray.dRow, bomb->col + ray.dCol);
        if (!n || !pieces::canLink(n->kind) || n->isBomb || n->selected) continue;
        if (endOfLevel && !n->isVisible()) continue;
        n->isSelected(true);
        updateTopLayer(n);
        if (!endOfLevel && n->isPoison && n->isVisible()) takeOutOfPoisonGroups(n);
        bomb->setLocalZOrder(2);
        gx::Node* spark = addArmature(bomb, ray.armature,
                                      gx::Vec2(size.width / 2 + ray.dx, size.height / 2 + ray.dy), false);
        spark->setRotation(ray.rotation);
        n->runAction(gx::Sequence::create(gx::DelayTime::create(delay),
                                          gx::CallFuncN::create([this](gx::Node* target) {
                                              runDisappearAction(static_cast<GlimSprite*>(target));
                                          })));
    }
}

void GlimPlayingScene2::setStep(int value) {
    step = value;
    if (topLayer) topLayer->setStepNum(step);
    // Moves bought after running out: play goes on.
    if (outcome == MoveOutcome::OutOfMoves && step > 0) {
        outcome = MoveOutcome::Playing;
        resumeBoardInput(true);
    }
}

void GlimPlayingScene2::onEnter() {
    gx::Layer::onEnter();
    // Every entry costs a life, whatever the outcome; a win gives it back when its dialog shows.
    spendLifeOnLevelEntry();
    char name[16];
    std::snprintf(name, sizeof name, "ID%d", level);
    Analytics::startLevel(name);
    schedule([this](float dt) { recoverTimeUpdate(dt); }, 1.0f, "recoverTimeUpdate");

    // The dispatcher holds the listeners and drops them with the board.
    if (!touchListener) {
        touchListener = gx::EventListenerTouchOneByOne::create();
        touchListener->setSwallowTouches(true);
        touchListener->onTouchBegan = [this](gx::Touch* t, gx::Event* e) { return onTouchBegan(t, e); };
        touchListener->onTouchMoved = [this](gx::Touch* t, gx::Event* e) { onTouchMoved(t, e); };
        touchListener->onTouchEnded = [this](gx::Touch* t, gx::Event* e) { onTouchEnded(t, e); };
        touchListener->onTouchCancelled = [this](gx::Touch* t, gx::Event* e) { onTouchCancelled(t, e); };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener, this);
    }
    if (!keyListener) {
        keyListener = gx::EventListenerKeyboard::create();
        keyListener->onKeyReleased = [this](gx::KeyCode key, gx::Event* e) { onKeyReleased(key, e); };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyListener, this);
    }
}

void GlimPlayingScene2::onEnterTransitionDidFinish() {
    gx::Layer::onEnterTransitionDidFinish();
    AdBannerHelperJNI::hideAd();
    if (BoardDialogs* dialogs = BoardDialogs::installed()) dialogs->showTargetDialog(*this);
    if (GameDataSaver::getInstance()->getMusicBtn()) AudioUtil::playLevelMusic(level);
}

void GlimPlayingScene2::recoverTimeUpdate(float /*dt*/) { LivesTimer::tick(*GameDataSaver::getInstance()); }

void GlimPlayingScene2::onKeyReleased(gx::KeyCode key, gx::Event* /*event*/) {
    if (key != gx::KeyCode::Back) return;
    DialogStack& dialogs = MapControl::getInstance()->getDialogStack();
    if (!dialogs.empty()) {
        dialogs.closeNewest();
        return;
    }
    if (levelPassed) return;
    if (BoardDialogs* dialogs = BoardDialogs::installed()) dialogs->openLeaveQuestion(*this);
}
