// Taking the board's read-only snapshot: the level's counters and targets, every cell as it is
// now, and the ice durabilities laid over their cells.
#include "board/BoardSnapshot.h"

#include "board/GlimBottomLayer.h"
#include "board/rules/ToolRules.h"

#include "engine/event/EventListener.h"
#include "engine/scene/Layer.h"

// Copies the state of a running board into plain values, so a caller can keep, compare or print
// the result after the board has moved on. The level data and targets come first, then one cell
// per piece, then the ice, which is written into cells that must already exist. Flags, counters
// and the tool bar's look follow. The board is taken by const reference and is not changed here.
BoardSnapshot snapshotBoard(const GlimPlayingScene2& b) {
    BoardSnapshot s;
    s.level = b.level;
    s.step = b.step;
    s.levelPassed = b.levelPassed;
    s.outcome = b.outcome;
    s.movesLeftAtPass = b.movesLeftAtPass;
    const auto& targets = b.levelConfig.targets;
    // Progress is read by the target's index. A target without an entry in targetProgress yet
    // counts as 0.
    for (size_t i = 0; i < targets.size(); ++i) {
        const auto& t = targets[i];
        s.targets.push_back({t.getTargetType(), t.getTargetId(), t.getTargetValue(),
                             i < b.targetProgress.size() ? b.targetProgress[i] : 0});
    }
    s.rows = b.rows;
    s.cols = b.columns;
    for (const auto& dot : b.dots) {
        BoardSnapshot::Cell cell;
        cell.type = pieces::typeCode(dot->kind, dot->colorId);
        cell.colorId = dot->colorId;
        const gx::Color3B& t = dot->getColor();
        // Packs the tint as 0xRRGGBB: r 255, g 128, b 0 gives 0xFF8000.
        cell.tint = (uint32_t(t.r) << 16) | (uint32_t(t.g) << 8) | t.b;
        // A piece already in the link is reported as selected, not as linkable.
        cell.linkable = b.isLinkable(dot) && !dot->selected;
        cell.selected = dot->selected;
        cell.bomb = dot->isBomb;
        cell.poison = dot->isPoison;
        s.cells.push_back(cell);
        // Adds one per piece, however many actions that piece is running.
        s.moving += dot->getNumberOfRunningActions() > 0 ? 1 : 0;
        s.halos += dot->getChildByTag(GlimPlayingScene2::kHaloTag) ? 1 : 0;
    }
    for (const auto& ice : b.iceGrids) {
        // Ice that is off the board or used up is skipped, so a cell's ice value of 0 means no
        // ice.
        if (!b.isOnBoard(ice->getRow(), ice->getCol()) || ice->getDurability() <= 0) continue;
        const size_t index = static_cast<size_t>(b.indexOf(ice->getRow(), ice->getCol()));
        if (index < s.cells.size()) s.cells[index].ice = ice->getDurability();
    }
    s.takesTouches = b.touchListener && !b.touchListener->isPaused();
    s.tempCircles = b.tempCircles;
    s.tempBombs = b.tempBombs;
    s.tempFishes = b.tempFishes;
    s.tempIces = b.tempIces;
    s.tempHammers = b.tempHammers;
    s.tempScissors = b.tempScissors;
    s.tempMagic = b.tempMagic;
    s.tempToolBomb = b.tempToolBomb;
    s.reshuffles = b.reshuffles;
    s.openingDrops = b.openingDrops;
    s.poisonGroups = static_cast<int>(b.poisonSources.size());
    s.bombsWaiting = static_cast<int>(b.bombs.size());
    s.linkLength = static_cast<int>(b.selectedDots.size());
    s.loopClosed = b.loopClosed;
    s.shadeShown = b.shadeLayer && b.shadeLayer->isVisible();
    // The first flag that is set names the tool. With none set, the default "none" stays.
    if (b.canMakeBomb) s.armedTool = rules::kTools[static_cast<size_t>(rules::Tool::Bomb)].name;
    else if (b.canRemoveAll) s.armedTool = rules::kTools[static_cast<size_t>(rules::Tool::Wand)].name;
    else if (b.canRemoveRow) s.armedTool = rules::kTools[static_cast<size_t>(rules::Tool::Scissors)].name;
    else if (b.canRemoveOne) s.armedTool = rules::kTools[static_cast<size_t>(rules::Tool::Hammer)].name;
    if (const GlimBottomLayer* bar = b.bottomLayer) {
        s.hasToolBar = true;
        for (int i = 0; i < rules::kToolCount; ++i) {
            // The look comes from the bar's own nodes, so the count is the number on the label,
            // not the one in the save record.
            const GlimBottomLayer::ToolLook look = bar->toolLook(i);
            s.tools[static_cast<size_t>(i)] = {look.shownCount, look.locked, look.armed, look.masked};
        }
        s.itemsPanelOpen = bar->itemsPanel() != nullptr;
    }
    return s;
}
