// Following a lesson cover: what is under the hole decides the step.
#include "LessonGuide.h"

#include <random>

#include "Autoplay.h"
#include "BotPolicy.h"
#include "board/GlimBottomLayer.h"
#include "board/GlimCoverLayer.h"
#include "board/GlimPlayingScene2.h"
#include "board/rules/ToolRules.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/NineSliceSprite.h"
#include "hosts/headless/HeadlessGame.h"
#include "progress/GameDataSaver.h"
#include "progress/ToolCounts.h"

namespace autoplay {

namespace {

// The tool whose button lies under the hole, or -1.
int toolUnderHole(const GlimPlayingScene2& board, const gx::Rect& hole) {
    const GlimBottomLayer* bar = board.bottomLayer;
    if (!bar) return -1;
    for (int i = 0; i < rules::kToolCount; ++i) {
        const gx::MenuItemImage* button = bar->toolButton(i);
        // The parent is needed below to turn the button's box, which is in the parent's
        // coordinates, into world coordinates.
        if (!button || !button->getParent()) continue;
        const gx::Rect box = button->getBoundingBox();
        const gx::Vec2 world = button->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
        // The button's centre decides, so a hole that only touches its edge does not count. World
        // coordinates are brought into the board's space to compare with the hole.
        if (hole.containsPoint(board.convertToNodeSpace(world))) return i;
    }
    return -1;
}

}  // namespace

LessonStep followLesson(scenario::HeadlessGame& game, bool& linked, std::string& error) {
    // Cleared first, so that every way out except a successful link reports false.
    linked = false;
    GlimPlayingScene2* b = game.board();
    if (!b || !b->coverLayer || !b->coverLayer->getHole()) return LessonStep::None;
    const gx::Rect hole = b->coverLayer->getHole()->getBoundingBox();

    // The button is looked for before the board is read: a hole over a tool button asks for a
    // press, whatever else is on the board.
    const int tool = toolUnderHole(*b, hole);
    if (tool >= 0) {
        if (toolcounts::get(*GameDataSaver::getInstance(), tool) <= 0) {
            error = "the lesson's tool is used up";
            return LessonStep::Stuck;
        }
        return game.press(std::string("tool.") + rules::kTools[static_cast<size_t>(tool)].name, error)
                   ? LessonStep::Moved
                   : LessonStep::Stuck;
    }

    BotBoard board;
    if (!snapshot(game, board)) {
        error = "the board cannot be read";
        return LessonStep::Stuck;
    }
    // Pieces outside the hole lose their linkable flag in the snapshot only; the running board is
    // untouched. The loop and path searches then cannot leave the hole.
    for (int r = 0; r < board.rows; ++r)
        for (int c = 0; c < board.cols; ++c) {
            GlimSprite* piece = b->dotAt(r, c);
            if (!piece || !hole.containsPoint(piece->getPosition()))
                board.cells[r * board.cols + c].linkable = false;
        }

    // Comes after the button test and before the link search, since with a tool armed the step is
    // a tap on one piece and not a link.
    if (b->anyToolArmed()) {
        // The armed tool goes on the first piece in the hole, left to right, bottom to top.
        for (int c = 0; c < board.cols; ++c)
            for (int r = 0; r < board.rows; ++r) {
                GlimSprite* piece = b->dotAt(r, c);
                // Unlike the filter for links above, this also passes over pieces that are not
                // visible.
                if (!piece || !piece->isVisible() || !hole.containsPoint(piece->getPosition())) continue;
                return game.tap(r, c, error) ? LessonStep::Moved : LessonStep::Stuck;
            }
        error = "no piece under the lesson's hole";
        return LessonStep::Stuck;
    }

    // The greedy rule never draws from the random source.
    std::mt19937 unused(1);
    const Link link =
        chooseLink(board, Policy::Greedy, [&unused] { return static_cast<uint32_t>(unused()); });
    // Empty when no two neighbours in the hole share a tint: a row of three with tints 1, 2, 1 has
    // no link.
    if (link.empty()) {
        error = "no link inside the lesson's hole";
        return LessonStep::Stuck;
    }
    if (!game.link(link, error)) return LessonStep::Stuck;
    linked = true;
    return LessonStep::Moved;
}

}  // namespace autoplay
