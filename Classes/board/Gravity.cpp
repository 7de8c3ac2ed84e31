// Gravity and refill: one pass of falls and slope slides over the whole board (the scan itself is
// rules::gravityScan), the anchor allowance, and the refill with its seed rules.
#include "board/GlimPlayingScene2.h"
#include "board/SpawnRules.h"
#include "board/rules/GravityScan.h"
#include "board/rules/Pieces.h"

void GlimPlayingScene2::removeSelectedDots() {
    const int n = columns * rows;
    if (n <= 0 || static_cast<int>(dots.size()) != n) return;
    std::vector<rules::GravityCell> cells(n);
    for (int i = 0; i < n; ++i) {
        const GlimSprite* p = dots[i];
        cells[i] = {p->kind, p->selected, pieces::isBalloon(p->colorId), p->dropped, i};
    }
    rules::GravityResult pass = rules::gravityScan(cells, columns, rows);

    // The scan moved handles; the pieces take their new cells before any of them animates.
    std::vector<gx::RefPtr<GlimSprite>> before = dots;
    for (int i = 0; i < n; ++i) {
        dots[i] = before[cells[i].id];
        dots[i]->setRow(i / columns);
        dots[i]->setCol(i % columns);
        dots[i]->dropped = cells[i].dropped;
    }
    for (const rules::GravityMove& m : pass.moves) {
        GlimSprite* piece = before[m.id];
        gx::Vec2 from = cellPosition(m.fromRow, m.fromCol), to = cellPosition(m.toRow, m.toCol);
        switch (m.type) {
            case rules::GravityMove::Place:
                piece->setPosition(to);
                break;
            case rules::GravityMove::Fall:
                runDropAction(piece, from, to);
                break;
            case rules::GravityMove::Slide:
                runSlopeDropAction(piece, from, cellPosition(m.viaRow, m.viaCol), to);
                break;
        }
    }

    int anchors = 0;
    for (auto& dot : dots)
        if (pieces::isAnchor(dot->colorId) && !dot->selected) ++anchors;
    updateAnchorAllowance(anchors);

    const int movesUsed = levelConfig.moves - step;
    for (int index : pass.refillCells) {
        GlimSprite* gap = dots[index];
        int r = index / columns, c = index % columns;
        int code = getFinalType(pieces::kRandomCell);
        if (code == pieces::kAnchorType) updateAnchorAllowance(++anchors);
        if (spawn::takeSeedAnchor(levelConfig.seeds, movesUsed)) code = pieces::kAnchorType;
        GlimSprite* piece = GlimSprite::createSprite(r, c, code);
        addChild(piece, 1);
        // Every new piece lands on its cell, whatever the size of its picture.
        gx::Vec2 end = cellPosition(r, c);
        gx::Vec2 start = end + gx::Vec2(0, 400);
        piece->setPosition(start);
        forgetPiece(gap);
        gap->removeFromParent();
        dots[index] = piece;
        runDropAction(piece, start, end);
    }

    // Gaps nothing could fill stay gaps: hidden, colourless, left out of the next shuffle.
    for (auto& dot : dots) {
        dot->dropped = false;
        if (!dot->selected) continue;
        dot->colorId = pieces::kEmpty;
        dot->shuffled = true;
        dot->setVisible(false);
    }
}

void GlimPlayingScene2::updateAnchorAllowance(int anchorsOnBoard) {
    canDropAnchor = spawn::anchorAllowance(canDropAnchor, levelConfig.targets, anchorsOnBoard);
}
