// Poison spread: every poison group left untouched by the move infects one random neighbour
// (the candidate rule is rules::spreadCandidates).
#include "board/GlimPlayingScene2.h"
#include "board/rules/Pieces.h"
#include "board/rules/PlatformRandom.h"
#include "board/rules/PoisonRules.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "shell/AudioUtil.h"

namespace {
// The spread works on a plain copy of the board, taken through this helper, so that the candidate
// rule needs no sprites. For each group that may still spread, one candidate is drawn and its
// piece is replaced in `dots` and in the copy. Later groups therefore see the new poison, but it
// joins no group during this pass.
rules::PoisonCell poisonCellOf(const GlimSprite* p) { return {p->kind, p->colorId, p->selected, p->isBomb}; }
}  // namespace

void GlimPlayingScene2::spreadPoison() {
    const int n = columns * rows;
    if (n <= 0 || static_cast<int>(dots.size()) != n) return;
    std::vector<rules::PoisonCell> cells(n);
    for (int i = 0; i < n; ++i) cells[i] = poisonCellOf(dots[i]);
    for (auto& group : poisonSources) {
        if (!group->getCanSpread()) continue;
        std::vector<int> members;
        // A group can still list pieces that have left the board, so a member counts only if its
        // own cell still holds that very piece.
        for (GlimSprite* p : group->getPoisonVec())
            if (isOnBoard(p->row, p->col) && dots[indexOf(p->row, p->col)].get() == p)
                members.push_back(indexOf(p->row, p->col));
        std::vector<int> candidates = rules::spreadCandidates(members, cells, columns, rows);
        if (candidates.empty()) continue;
        int index = candidates[rules::platformRandom32() % candidates.size()];
        // This reference keeps the old piece alive after its slot in `dots` is overwritten, since
        // it is still needed for the fade-out delay below.
        gx::RefPtr<GlimSprite> victim = dots[index];
        addParticle(victim, "Effects/particle2.plist",
                    gx::Vec2(victim->getContentSize().width / 2, victim->getContentSize().height / 2), 0);
        GlimSprite* poison = GlimSprite::createSprite(victim->row, victim->col, pieces::kPoisonType);
        poison->setPosition(victim->getPosition());
        addChild(poison, 1);
        dots[index] = poison;
        cells[index] = poisonCellOf(poison);
        forgetPiece(victim);
        AudioUtil::playSound("music/24-poison.mp3");
        victim->runAction(gx::Sequence::create(gx::DelayTime::create(0.3f), gx::RemoveSelf::create()));
    }
    for (auto& dot : dots) dot->poisonVisited = false;
}
