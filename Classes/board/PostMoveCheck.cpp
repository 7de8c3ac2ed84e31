// The post-move check that settles the board after every refill (slope gaps, anchors leaving at
// the bottom, loop and tool bombs), the deadlock test with its reshuffle, and the hand-over to
// the turn outcome.
#include "board/BoardDialogs.h"
#include "board/GlimPlayingScene2.h"
#include "board/GlimTopLayer.h"
#include "board/rules/GravityScan.h"
#include "board/rules/PairTest.h"
#include "board/rules/Pieces.h"
#include "board/rules/PlatformRandom.h"
#include "board/rules/Slopes.h"
#include "board/rules/TargetRules.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "shell/AudioUtil.h"

namespace {
// A piece the gravity pass can move (outside cells, holes and slopes stay put).
bool canFall(const GlimSprite* p) {
    return rules::canMove(p->kind, p->selected, pieces::isBalloon(p->colorId));
}
}  // namespace

// A gap is a selected cell with a slope beside it and a movable piece on top of that slope. With a
// gap at row 2, column 3, a slope at row 2, column 2 that feeds to its right and a movable piece
// at row 3, column 2, the answer is true. The top row is left out because nothing lies above it.
// Every cell must hold a piece, as dotAt is used without a null test.
bool GlimPlayingScene2::hasSlopeGap() const {
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r + 1 < rows; ++r) {
            if (!dotAt(r, c)->selected) continue;
            if (c > 0 && rules::feedsGapOnItsRight(dotAt(r, c - 1)->kind) && canFall(dotAt(r + 1, c - 1)))
                return true;
            if (c < columns - 1 && rules::feedsGapOnItsLeft(dotAt(r, c + 1)->kind) &&
                canFall(dotAt(r + 1, c + 1)))
                return true;
        }
    }
    return false;
}

void GlimPlayingScene2::checkAndRearrange() {
    pauseBoardInput(true);
    changeIceTexture();
    if (static_cast<int>(dots.size()) != columns * rows || dots.empty()) return;

    // Slope passes and anchor or bomb passes share this one budget. Once it is used up, gaps,
    // anchors and bombs are all left alone and the check goes straight to the deadlock test.
    const bool mayChain = checkPasses < kMaxCheckPasses;
    if (!mayChain) gx::log("board: %d gravity passes in one turn; settling the board as it is", checkPasses);
    // Gaps are filled before anchors and bombs are looked at, so those are judged on a board that
    // has stopped sliding.
    if (mayChain && hasSlopeGap()) {
        ++checkPasses;
        runAction(gx::Sequence::create(gx::CallFunc::create([this] { removeSelectedDots(); }),
                                       gx::DelayTime::create(0.05f),
                                       gx::CallFunc::create([this] { checkAndRearrange(); })));
        return;
    }

    int anchors = 0, blasts = 0;
    for (size_t i = 0; i < dots.size() && mayChain; ++i) {
        GlimSprite* p = dots[i];
        // Row 0 is the bottom. The selected test keeps an anchor that is already leaving from
        // being counted twice.
        if (pieces::isAnchor(p->colorId) && p->row == 0 && !p->selected) {
            p->isSelected(true);
            ++anchors;
            const auto& targets = levelConfig.targets;
            for (size_t t = 0; t < targets.size() && t < targetProgress.size(); ++t)
                if (rules::anchorLeavingAdvances(targets[t].getTargetType(), targets[t].getTargetId()))
                    advanceTarget(t);
            p->runAction(gx::Sequence::create(gx::DelayTime::create(0.2f), gx::CallFunc::create([] {
                                                  AudioUtil::playSound("music/19-anchor.mp3");
                                              }),
                                              gx::ScaleTo::create(0.2f, 0.f)));
        } else if (p->isBomb && !levelPassed && !p->selected) {
            // The blast passes over neighbours that are bombs themselves, so each of those goes
            // off when this loop reaches it.
            blastBomb(p, false);
            ++blasts;
        }
    }
    if (anchors > 0 || blasts > 0) {
        if (anchors > 0) {
            tempFishes += anchors;
            if (topLayer) topLayer->setProgressBar(anchors * 150.f);
        }
        if (blasts > 0 && !levelPassed) tempBombs += blasts;
        ++checkPasses;
        // The 0.5 s wait outlasts the anchor's 0.4 s exit (0.2 s delay, 0.2 s shrink). The check
        // then runs again, because the refill can bring new gaps, anchors or bombs.
        runAction(gx::Sequence::create(
            gx::DelayTime::create(0.5f), gx::CallFunc::create([this] { removeSelectedDots(); }),
            gx::DelayTime::create(0.2f), gx::CallFunc::create([this] { checkAndRearrange(); })));
        return;
    }

    // The board is at rest here, so the next turn gets a full budget of passes. Clearing
    // resetCount lets the lines below read from it how many shuffles this one call made.
    checkPasses = 0;
    resetCount = 0;
    reset();
    if (resetCount > kMaxShuffles) return;  // lost: reset() has said so
    if (resetCount > 0) {
        resetCount = 0;
        // The shuffle may have moved pieces to where the earlier steps apply again, so the whole
        // check is repeated after the 0.2 s slide, before any outcome is judged.
        runAction(gx::Sequence::create(gx::DelayTime::create(0.2f),
                                       gx::CallFunc::create([this] { checkAndRearrange(); })));
        return;
    }
    judgeResult();
    // The payout keeps the board locked. Out of moves, the board takes input again under the offer
    // (its Back key closes the offer; links wait for moves); a bare board has no offer and stays locked.
    if (levelPassed || (outcome != MoveOutcome::Playing && !BoardDialogs::installed())) return;
    runAction(gx::Sequence::create(gx::DelayTime::create(0.05f),
                                   gx::CallFunc::create([this] { resumeBoardInput(true); })));
}

void GlimPlayingScene2::reset() {
    const int n = columns * rows;
    if (n <= 0 || static_cast<int>(dots.size()) != n) return;
    while (true) {
        std::vector<rules::PairPiece> cells(n);
        for (int i = 0; i < n; ++i) cells[i] = {dots[i]->kind, dots[i]->colorId, dots[i]->selected};
        if (rules::findPair(cells, columns, rows) >= 0) {
            // No shuffle was needed, so no piece moves and the count stays 0.
            if (resetCount < 1) return;
            for (int i = 0; i < n; ++i) {
                GlimSprite* p = dots[i];
                // Shuffling changes only the order in `dots`, so each piece takes its cell from
                // its index: with 8 columns, index 19 becomes row 2, column 3.
                p->setRow(i / columns);
                p->setCol(i % columns);
                p->stopAllActions();
                p->runAction(gx::MoveTo::create(0.2f, cellPosition(p->row, p->col)));
            }
            AudioUtil::playSound("music/27-reset.mp3");
            ++reshuffles;
            return;
        }
        for (auto& dot : dots) {
            int r = dot->row, c = dot->col;
            // Pieces in fixed cells start out marked as shuffled, which bars them from the draw.
            // Rows and columns are not updated between attempts, but a barred piece keeps its
            // cell, so the test still holds on a retry. The table's stride is kMaxSide, not the
            // board's column count.
            dot->shuffled = r >= 0 && c >= 0 && r < kMaxSide && c < kMaxSide && fixedCells[r * kMaxSide + c];
        }
        rules::shuffleAttempt(
            dots,
            [](const gx::RefPtr<GlimSprite>& p) {
                return pieces::isShuffleKind(p->kind) && !p->shuffled && p->isVisible() &&
                       !pieces::isPoison(p->colorId) && !pieces::isBalloon(p->colorId);
            },
            [](gx::RefPtr<GlimSprite>& p) { p->shuffled = true; }, rules::platformRandom32);
        ++resetCount;
        // Starting from 0, shuffles 1 to kMaxShuffles are each tested for a pair at the top of the
        // loop; one more ends the level. The count stays above the limit, which is how callers
        // recognise the loss.
        if (resetCount > kMaxShuffles) {
            // No shuffle found a pair: the pieces keep the order of the last attempt on screen.
            for (int i = 0; i < n; ++i) {
                dots[i]->setRow(i / columns);
                dots[i]->setCol(i % columns);
                dots[i]->setPosition(cellPosition(dots[i]->row, dots[i]->col));
            }
            gx::log("board: no shuffle of level %d leaves a pair; the level is lost", level);
            levelPassed = false;
            outcome = MoveOutcome::Lost;
            if (BoardDialogs* dialogs = BoardDialogs::installed()) dialogs->openLoseDialog(*this);
            return;
        }
    }
}
