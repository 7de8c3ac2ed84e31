// Linking and loops: the board's touch handlers, which pieces may join a link, backtracking,
// closing a loop and the bombs it encloses, the link ripples and halos, and the link drawing.
#include <algorithm>
#include <cstdlib>

#include "board/ColourSymbols.h"
#include "board/GlimPlayingScene2.h"
#include "board/PloygonEdge.h"
#include "board/rules/LinkFrame.h"
#include "board/rules/LoopEnclosure.h"
#include "board/rules/Pieces.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/Touch.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Layer.h"
#include "shell/AudioUtil.h"

namespace {

// Scales the tint from 0-255 to 0-1: (255, 51, 0) gives (1, 0.2, 0, 1). Black is what
// setColor(int) stores for an id without a colour, so it gets alpha 0 and its link is drawn
// invisibly.
gx::Color4F linkDrawColor(const gx::Color3B& tint) {
    bool black = tint.r == 0 && tint.g == 0 && tint.b == 0;
    return gx::Color4F(tint.r / 255.f, tint.g / 255.f, tint.b / 255.f, black ? 0.f : 1.f);
}

// A copy of the piece's picture, as a child centred on it.
gx::Sprite* pictureCopy(GlimSprite* piece) {
    // A piece without a texture gets an empty sprite. The copy is not attached here; the caller
    // adds it to the piece, whose own coordinates the position uses.
    gx::Sprite* copy = piece->getTexture()
                           ? gx::Sprite::createWithTexture(piece->getTexture(), piece->getTextureRect())
                           : gx::Sprite::create();
    gx::Size s = piece->getContentSize();
    copy->setPosition(s.width / 2, s.height / 2);
    return copy;
}

}  // namespace

bool GlimPlayingScene2::isLinkable(const GlimSprite* piece) const {
    if (!piece || !piece->isVisible() || levelPassed || outcome != MoveOutcome::Playing) return false;
    return piece->isLinkableKind();
}

bool GlimPlayingScene2::onTouchBegan(gx::Touch* touch, gx::Event* /*event*/) {
    // A touch that starts the pending opening drop is used up by it and returns before any link
    // state is reset.
    if (startOpeningDropIfPending()) return true;
    gx::Vec2 p = convertTouchToNodeSpace(touch);
    // (0, 0) stands for "no finger position yet"; drawLink leaves out the segment to the finger
    // while it holds.
    lastTouch = gx::Vec2(0, 0);
    loopClosed = clearColor = linking = false;
    selectedDots.clear();
    GlimSprite* touched = getCurrentSelectSprite(p);
    // A tool that worked returns with linking still false, so no link starts under it and
    // onTouchCancelled leaves its move alone.
    if (anyToolArmed() && touched && applyTool(touched)) return true;
    if (touched && !touched->selected && isLinkable(touched)) {
        playingSound(1);
        runSelectedAction(touched);
        selectedDots.push_back(touched);
        linking = true;
        linkColor = touched->getColor();
    }
    // An armed tool without a valid target is disarmed here, not spent.
    clearToolFlags();
    runRemoveSelectedChild();
    refreshToolButtons();
    drawLink();
    return true;
}

void GlimPlayingScene2::onTouchMoved(gx::Touch* touch, gx::Event* /*event*/) {
    gx::Vec2 p = convertTouchToNodeSpace(touch);
    lastTouch = p;
    GlimSprite* piece = getCurrentSelectSprite(p);
    // Redrawn before the piece is checked, so the loose end follows the finger across gaps and
    // pieces that cannot join.
    if (linking) drawLink();
    if (!piece || piece->getColor() != linkColor || !piece->isVisible() || selectedDots.empty() ||
        piece == selectedDots.back() || !isLinkable(piece))
        return;

    // Backtrack onto the second-to-last entry.
    if (selectedDots.size() >= 2 && piece == selectedDots[selectedDots.size() - 2]) {
        // With A, B, C linked, moving back onto B leaves A, B. This case has to come before the
        // loop test below, or going A, B, A would count as closing a loop.
        selectedDots.pop_back();
        runSelectedAction(piece);
        if (loopClosed) {
            loopClosed = clearColor = false;
            // The loop stays closed only while some piece is still listed twice. A, B, C, D, A
            // shrinks to A, B, C, D, which has no repeat, so the loop opens and its bombs are
            // disarmed.
            for (size_t i = 0; i < selectedDots.size() && !loopClosed; ++i)
                if (std::find(selectedDots.begin() + i + 1, selectedDots.end(), selectedDots[i]) !=
                    selectedDots.end())
                    loopClosed = clearColor = true;
        }
        if (!loopClosed) disarmLoop();
        playingSound(static_cast<int>(selectedDots.size()));
        drawLink();
        return;
    }
    if (loopClosed) return;  // a closed loop only shrinks
    GlimSprite* last = selectedDots.back();
    // Only direct neighbours join: a diagonal step or a skipped cell gives a distance of 2 and is
    // ignored until the finger returns to a neighbour.
    if (std::abs(piece->row - last->row) + std::abs(piece->col - last->col) != 1) return;

    // The second-to-last piece was handled above, so a repeat found here closes a real ring, at
    // the smallest a 2 x 2 block. It may meet the link at any earlier piece, not just the first.
    bool inChain = std::find(selectedDots.begin(), selectedDots.end(), piece) != selectedDots.end();
    if (!inChain) {
        selectedDots.push_back(piece);
        playingSound(static_cast<int>(selectedDots.size()));
        runSelectedAction(piece);
    } else {
        if (shadeLayer) {
            shadeLayer->setColor(piece->getColor());
            shadeLayer->setVisible(true);
        }
        loopClosed = clearColor = true;
        // The closing piece is listed a second time on purpose: markEnclosedBombs looks for the
        // ring in this list, and backtracking removes the repeat to open it.
        selectedDots.push_back(piece);
        playingSound(static_cast<int>(selectedDots.size()));
        AudioUtil::playSound("music/12-square.mp3");
        // Bombs are marked before the ripples start, because runSelectedAction removes all
        // children of a piece and must therefore skip the new bombs.
        markEnclosedBombs();
        for (auto& dot : dots)
            if (dot->getColor() == linkColor && !dot->isBomb) runSelectedAction(dot);
    }
    drawLink();
}

void GlimPlayingScene2::onTouchEnded(gx::Touch* /*touch*/, gx::Event* /*event*/) {
    // With linking off, drawLink only wipes the drawing. selectedDots and the loop flags are left
    // as they are for runClearStep.
    linking = false;
    if (shadeLayer) shadeLayer->setVisible(false);
    drawLink();
    runClearStep();
}

void GlimPlayingScene2::onTouchCancelled(gx::Touch* /*touch*/, gx::Event* /*event*/) {
    // The finger is taken back, not lifted: the link ends without a clear and a closed loop takes
    // its shade and its bombs with it, so that nothing of it reaches the next move.
    // A tool at work took its pieces at the touch's start; its move goes on.
    if (!linking) return;
    // Must read loopClosed before the next line resets it.
    if (loopClosed) disarmLoop();
    loopClosed = clearColor = linking = false;
    selectedDots.clear();
    lastTouch = gx::Vec2(0, 0);
    if (shadeLayer) shadeLayer->setVisible(false);
    drawLink();
}

void GlimPlayingScene2::disarmLoop() {
    if (shadeLayer) shadeLayer->setVisible(false);
    for (auto& dot : dots) {
        if (!dot->isBomb) continue;
        dot->isBomb = false;
        dot->removeAllChildren();
    }
}

std::vector<PloygonEdge> GlimPlayingScene2::loopEdges(const std::vector<GlimSprite*>& cycle) const {
    std::vector<rules::Cell> cells;
    for (GlimSprite* p : cycle) cells.push_back({p->row, p->col});
    std::vector<PloygonEdge> edges;
    // The edges come back as index pairs into cells, which has the same order as cycle, so the
    // indices pick the matching pieces.
    for (auto [a, b] : rules::loopVerticalEdges(cells)) edges.emplace_back(cycle[a], cycle[b]);
    return edges;
}

void GlimPlayingScene2::markEnclosedBombs() {
    std::vector<rules::Cell> chain;
    for (GlimSprite* p : selectedDots) chain.push_back({p->row, p->col});
    std::vector<GlimSprite*> cycle;
    for (int i : rules::loopCycle(chain)) cycle.push_back(selectedDots[i]);
    std::vector<rules::EdgeSpan> spans;
    for (const PloygonEdge& e : loopEdges(cycle))
        spans.push_back({e.getFirstVertex()->col, e.getFirstVertex()->row, e.getSecondVertex()->row});
    for (auto& dot : dots) {
        // Only the ring itself is skipped. A tail of the link outside the ring is tested like
        // other pieces, and colour plays no part.
        if (std::find(cycle.begin(), cycle.end(), dot.get()) != cycle.end()) continue;
        if (!pieces::canLink(dot->kind) || !rules::insideLoop({dot->row, dot->col}, spans)) continue;
        dot->isBomb = true;
        addBombAnimation(dot);
    }
}

GlimSprite* GlimPlayingScene2::getCurrentSelectSprite(const gx::Vec2& point) {
    for (auto& dot : dots) {
        gx::Vec2 pos = dot->getPosition();
        gx::Size s = dot->getContentSize();
        // Widens the picture by 17 units left and below and 18 right and above: a 60 x 60 piece at
        // (100, 100) answers from 53 to 148 on both axes. Where such areas overlap, the first
        // piece in dots wins.
        gx::Rect near(pos.x - s.width / 2 - 17, pos.y - s.height / 2 - 17, s.width + 35, s.height + 35);
        if (near.containsPoint(point) || dot->getBoundingBox().containsPoint(point)) return dot;
    }
    return nullptr;
}

IceGridSprite* GlimPlayingScene2::getCurrentSelectIceGrid(const gx::Vec2& point) {
    for (auto& ice : iceGrids)
        if (ice->getBoundingBox().containsPoint(point)) return ice;
    return nullptr;
}

void GlimPlayingScene2::runSelectedAction(GlimSprite* piece) {
    if (!piece) return;
    // Clears an earlier ripple so that repeated calls do not stack them; a halo goes too.
    piece->removeAllChildren();
    gx::Sprite* ripple = pictureCopy(piece);
    ripple->setOpacity(180);
    piece->addChild(ripple);
    ripple->runAction(
        gx::Sequence::create(gx::Spawn::create(gx::ScaleTo::create(0.5f, 2.8f), gx::FadeTo::create(0.5f, 50)),
                             gx::RemoveSelf::create()));
}

void GlimPlayingScene2::runSelectedAllAction() {
    if (levelPassed) return;
    for (auto& dot : dots) {
        // One halo found means the pieces already have theirs, so a repeated call adds no second
        // set.
        if (dot->getChildByTag(kHaloTag)) break;
        if (!pieces::canLink(dot->kind) || dot->selected) continue;
        gx::Sprite* halo = pictureCopy(dot);
        halo->setOpacity(100);
        halo->setScale(1.4f);
        dot->addChild(halo, -1, kHaloTag);
    }
}

void GlimPlayingScene2::runRemoveSelectedChild() {
    for (auto& dot : dots) dot->removeChildByTag(kHaloTag);
}

void GlimPlayingScene2::drawLink() {
    if (!linkDrawNode) return;
    // Everything is rebuilt on each call, so a call without a link serves as the eraser.
    linkDrawNode->clear();
    if (linkSymbols) linkSymbols->removeAllChildren();
    if (!linking || selectedDots.empty()) return;
    gx::Size win = windowSize();
    const float W = win.width, H = win.height;
    const size_t n = selectedDots.size();
    gx::Color4F color = linkDrawColor(selectedDots.front()->getColor());
    for (size_t i = 0; i + 1 < n; ++i)
        linkDrawNode->drawSegment(selectedDots[i]->getPosition(), selectedDots[i + 1]->getPosition(), 14,
                                  color);

    const std::vector<rules::FrameRect> frame = rules::linkFrame(static_cast<int>(n), W, H, clearColor);
    for (const rules::FrameRect& r : frame) linkDrawNode->drawSolidRect({r.x0, r.y0}, {r.x1, r.y1}, color);
    if (colourblind::enabled()) drawLinkSymbols(frame, selectedDots.front()->colorId);
    // A closed loop has no loose end, so the segment to the finger is dropped.
    if (lastTouch != gx::Vec2(0, 0) && !clearColor) {
        GlimSprite* last = selectedDots.back();
        linkDrawNode->drawSegment(last->getPosition(), lastTouch, 14, linkDrawColor(last->getColor()));
    }
}

void GlimPlayingScene2::drawLinkSymbols(const std::vector<rules::FrameRect>& frame, int colorId) {
    const char* picture = colourblind::symbolPicture(colorId);
    if (!linkSymbols || !picture) return;
    // Symbols sit along the middle of each bar, about every 90 units, never two on one spot
    // (the bars overlap at the corners and a loop draws the whole frame over the bars).
    // The symbol pictures leave a margin round their shape: at 38 the shape nearly fills a 30-wide bar.
    constexpr float kSize = 38, kEvery = 90, kApart = 40;
    std::vector<gx::Vec2> placed;
    for (const rules::FrameRect& r : frame) {
        const float w = r.x1 - r.x0, h = r.y1 - r.y0;
        if (std::min(w, h) < 15) continue;
        const bool across = w >= h;
        const float length = across ? w : h;
        // A 640-long bar gets 7 symbols, about 91 apart with the first near 46; a 50-long one
        // rounds down to 0 and is raised to a single symbol at its middle.
        const int count = std::max(1, static_cast<int>(length / kEvery));
        for (int i = 0; i < count; ++i) {
            const float along = (static_cast<float>(i) + 0.5f) * length / static_cast<float>(count);
            const gx::Vec2 at = across ? gx::Vec2(r.x0 + along, (r.y0 + r.y1) / 2)
                                       : gx::Vec2((r.x0 + r.x1) / 2, r.y0 + along);
            bool near = false;
            // The symbol placed first keeps its spot, so the order of the frame's bars decides
            // which one fills a corner.
            for (const gx::Vec2& p : placed) near = near || at.distance(p) < kApart;
            if (near) continue;
            placed.push_back(at);
            gx::Sprite* symbol = gx::Sprite::create(picture);
            const gx::Size s = symbol->getContentSize();
            // A 30-wide bar allows 39, so the limit of 38 applies; a 20-wide bar gives 26. The
            // width check avoids dividing by zero for an empty picture.
            if (s.width > 0) symbol->setScale(std::min(kSize, 1.3f * std::min(w, h)) / s.width);
            symbol->setPosition(at);
            linkSymbols->addChild(symbol);
        }
    }
}
