// The clear step after a link, a loop or a tool: which pieces go (with the balloons and poison
// pieces caught beside them), the accounting of each cleared piece, and how they disappear.
#include <algorithm>

#include "board/GlimPlayingScene2.h"
#include "board/GlimTopLayer.h"
#include "board/rules/Pieces.h"
#include "board/rules/TargetRules.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/nodes/Sprite.h"
#include "shell/AudioUtil.h"

void GlimPlayingScene2::runClearStep() {
    if (selectedDots.size() < 2 && !anyToolArmed()) return;  // a tapped piece is no move
    if (clearColor && !canRemoveAll) ++tempCircles;
    if (anyToolArmed()) {
        runRemoveSelectedChild();
        clearToolFlags();
    } else {
        --step;
        if (topLayer) topLayer->setStepNum(step);
        if (step == 5 && !levelPassed) AudioUtil::playSound("music/14-stephints.mp3");
    }
    pauseBoardInput(true);

    if (clearColor) {
        // Only real pieces of the colour: a black tint (colours without a tint of their own)
        // would otherwise take anchors, poison, balloons and empty cells with it.
        for (auto& dot : dots) {
            if (dot->getColor() != linkColor || dot->isBomb || !dot->isLinkableKind() ||
                dot->colorId == pieces::kEmpty)
                continue;
            dot->isSelected(true);
            for (GlimSprite* n : neighboursOf(dot)) {
                if (!pieces::isBalloon(n->colorId) && !n->isPoison) continue;
                n->isSelected(true);
                takeOutOfPoisonGroups(n);
            }
            updateTopLayer(dot);
        }
    } else {
        for (GlimSprite* piece : selectedDots) {
            if (piece->isBomb) {
                piece->isSelected(false);
                continue;
            }
            piece->isSelected(true);
            if (pieces::isBalloon(piece->colorId)) continue;  // a balloon put there by a tool gives nothing
            for (GlimSprite* n : neighboursOf(piece)) {
                if (!n->isVisible()) continue;
                if (pieces::isBalloon(n->colorId)) {
                    n->isSelected(true);
                } else if (n->isPoison) {
                    n->isSelected(true);
                    takeOutOfPoisonGroups(n);
                }
            }
            updateTopLayer(piece);
        }
    }

    for (auto& dot : dots) {
        if (!dot->selected || !dot->isVisible()) continue;
        if (pieces::isBalloon(dot->colorId)) {
            dot->setVisible(false);
            addArmature(this, "qiqiubaozha", dot->getPosition(), false);
            AudioUtil::playSound("music/25-ballonexplode.mp3");
        } else if (dot->isPoison) {
            dot->setVisible(false);
            addParticle(this, "Effects/poisondisappear.plist", dot->getPosition(), 0);
        } else {
            dot->runAction(gx::Sequence::create(gx::ScaleTo::create(0.1f, 1.2f),
                                                gx::ScaleTo::create(0.1f, 0.f), gx::Hide::create()));
        }
    }

    spreadPoison();
    runAction(gx::Sequence::create(gx::DelayTime::create(0.3f),
                                   gx::CallFunc::create([this] { removeSelectedDots(); }),
                                   gx::DelayTime::create(0.2f), gx::CallFunc::create([this] {
                                       checkAndRearrange();
                                       updatePoison();
                                   })));
}

void GlimPlayingScene2::updateTopLayer(GlimSprite* piece) {
    if (!piece) return;
    float points = 0;
    bool advancedColour = false;
    // Looked up at the piece's resting point: a piece hit by a bomb may still be falling into
    // its cell. Held for the whole call: the ice may leave `iceGrids` below.
    gx::RefPtr<IceGridSprite> ice = getCurrentSelectIceGrid(cellPosition(piece->row, piece->col));
    if (ice) {
        int d = ice->getDurability() - 1;
        ice->setDurability(d);
        if (d == 2 || d == 1) {
            AudioUtil::playSound("music/22-icecrack.mp3");
            ice->removeAllChildren();
            const char* picture = d == 2 ? "Images/grid/crack1.png" : "Images/grid/crack2.png";
            gx::Sprite* crack = gx::Sprite::create(picture);
            crack->setName(picture);
            gx::Size s = ice->getContentSize();
            crack->setPosition(s.width / 2, s.height / 2);
            ice->addChild(crack);
        } else if (d == 0) {
            ++tempIces;
            AudioUtil::playSound("music/23-icedisappear.mp3");
            gx::Vec2 at = ice->getPosition();
            ice->removeFromParent();
            // One node shows both effects and goes 0.5 s later.
            gx::Node* burst = gx::Node::create();
            burst->setPosition(at);
            addChild(burst, 2);
            addParticle(burst, "Effects/particle1.plist", gx::Vec2(0, 0), 0);
            addParticle(burst, "Effects/particle_IceOrange.plist", gx::Vec2(0, 0), 0);
            burst->runAction(gx::Sequence::create(gx::DelayTime::create(0.5f), gx::RemoveSelf::create()));
        }
    }
    const auto& targets = levelConfig.targets;
    const bool iceBroken = ice && ice->getDurability() == 0;
    for (size_t i = 0; i < targets.size() && i < targetProgress.size(); ++i) {
        const auto& t = targets[i];
        if (!rules::advancesTarget(t.getTargetType(), t.getTargetId(), piece->colorId, iceBroken)) continue;
        if (!pieces::isIceTarget(t.getTargetType())) advancedColour = true;
        advanceTarget(i);
        points += 150;
    }
    // A broken ice cell is off the board; without an ice target the list forgets it as well,
    // which changes nothing but the later lookups at that cell.
    if (ice && ice->getDurability() <= 0) {
        auto it = std::find_if(iceGrids.begin(), iceGrids.end(),
                               [&](const gx::RefPtr<IceGridSprite>& e) { return e.get() == ice.get(); });
        if (it != iceGrids.end()) iceGrids.erase(it);
    }
    if (!advancedColour) points += 50;
    if (topLayer) topLayer->setProgressBar(points);
}

void GlimPlayingScene2::advanceTarget(size_t index) {
    if (index >= targetProgress.size() || index >= levelConfig.targets.size()) return;
    ++targetProgress[index];
    if (!topLayer) return;
    topLayer->setTargetLabelValue(static_cast<int>(index), targetProgress[index]);
    if (targetProgress[index] == levelConfig.targets[index].getTargetValue())
        topLayer->runTargetLabelDisappear(static_cast<int>(index));
}

void GlimPlayingScene2::changeIceTexture() {
    for (auto& ice : iceGrids) {
        GlimSprite* piece = dotAt(ice->getRow(), ice->getCol());
        if (piece) ice->setIceType(piece->colorId);
    }
}

void GlimPlayingScene2::runDisappearAction(GlimSprite* piece) {
    if (!piece) return;
    piece->setPicture("Images/gameball/black.png");
    piece->runAction(gx::ScaleTo::create(0.2f, 0.f));
}

std::vector<GlimSprite*> GlimPlayingScene2::neighboursOf(const GlimSprite* piece) const {
    std::vector<GlimSprite*> out;
    const int r = piece->row, c = piece->col;
    const int cells[4][2] = {{r, c - 1}, {r, c + 1}, {r - 1, c}, {r + 1, c}};
    for (const auto& rc : cells)
        if (GlimSprite* n = dotAt(rc[0], rc[1])) out.push_back(n);
    return out;
}

void GlimPlayingScene2::takeOutOfPoisonGroups(const GlimSprite* piece) {
    for (auto& group : poisonSources)
        if (group->remove(piece)) group->setCanSpread(false);
}
