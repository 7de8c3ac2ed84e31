// A read-only copy of what a running board holds, taken by one function: the scenario runner's
// dump, the autoplay bot and tests read the board through it instead of its fields.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board/GlimPlayingScene2.h"

struct BoardSnapshot {
    struct Target {
        int type = 0, id = 0, value = 0, progress = 0;
    };
    struct Cell {
        int type = 0;  // kind x 100 + colour id as the cell is now
        int colorId = 0;
        uint32_t tint = 0;      // the stored tint as 0xRRGGBB: pieces link when theirs are equal
        bool linkable = false;  // a link may start at or grow by it now
        bool selected = false, bomb = false, poison = false;
        int ice = 0;  // durability of the ice cell on it, 0 when there is none
    };

    int level = 0;
    int step = 0;
    bool levelPassed = false;
    GlimPlayingScene2::MoveOutcome outcome = GlimPlayingScene2::MoveOutcome::Playing;
    int movesLeftAtPass = -1;
    std::vector<Target> targets;
    int rows = 0, cols = 0;
    // One per piece object, index row x cols + col, row 0 at the bottom (rows x cols of them
    // on every board the game builds).
    std::vector<Cell> cells;
    bool takesTouches = false;
    int tempCircles = 0, tempBombs = 0, tempFishes = 0, tempIces = 0;
    int tempHammers = 0, tempScissors = 0, tempMagic = 0, tempToolBomb = 0;
    int reshuffles = 0;
    int openingDrops = 0;
    int poisonGroups = 0;
    int bombsWaiting = 0;
    int linkLength = 0;
    bool loopClosed = false;
    bool shadeShown = false;
    int moving = 0;  // pieces with running actions
    int halos = 0;   // pieces showing the magic wand's halo

    // The tool bar, in tool order (hammer, scissors, magic wand, bomb).
    struct Tool {
        int count = 0;        // the number its label shows
        bool locked = false;  // built locked (no icon, no count)
        bool armed = false;   // its button shows the armed picture
        bool masked = false;  // its button is masked (another tool is armed)
    };
    bool hasToolBar = false;
    std::array<Tool, 4> tools{};
    std::string armedTool = "none";  // the board's tool flag: none, hammer, scissors, wand, bomb
    bool itemsPanelOpen = false;
    std::string purchaseAsked = "none";  // the tool whose purchase dialog was asked for last

    // The lesson cover, while one is up.
    struct Lesson {
        bool shown = false;
        int level = 0, phase = 0;
        float holeX = 0, holeY = 0, holeW = 0, holeH = 0;  // the hole's centre and size
        bool fingerShown = false;
        float fingerX = 0, fingerY = 0, fingerRotation = 0;
        bool fingerMoving = false;
    };
    Lesson lesson;
    int symbols = 0;  // pieces showing a colour-blind symbol

    const Cell& at(int row, int col) const { return cells[static_cast<size_t>(row * cols + col)]; }
};

// The board as it stands.
BoardSnapshot snapshotBoard(const GlimPlayingScene2& board);
