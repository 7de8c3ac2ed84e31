// The dialogs the board opens, installed into its listener slot at start-up: the target dialog,
// the win and lose dialogs, the five-moves offer and the leave question.
#pragma once

#include "board/BoardDialogs.h"

class LevelDialogs : public BoardDialogs {
public:
    // Installs the one set of level dialogs into the board's slot.
    static void install();

    void addPlayMenu(GlimPlayingScene2& board) override;
    void addTargetDialog(GlimPlayingScene2& board) override;
    void showTargetDialog(GlimPlayingScene2& board) override;
    void openWinDialog(GlimPlayingScene2& board) override;
    void openOutOfMoves(GlimPlayingScene2& board) override;
    void openLoseDialog(GlimPlayingScene2& board) override;
    void openLeaveQuestion(GlimPlayingScene2& board) override;

    // What closing the target dialog does (the scenario runner's `start`, the window's --drop):
    // closes it when it is open, so the opening drop runs once; on a bare board, the drop itself.
    static void startLevel(GlimPlayingScene2& board);

    // The lose dialog popping in on the board at `z` (10 for a lost shuffle, 12 after giving up).
    static void addLoseDialog(GlimPlayingScene2& board, int z);
    // The restart question on the board (z 100, listed); its opener comes with the play bars.
    static void openRestartQuestion(GlimPlayingScene2& board);
};
