// The board's one listener slot for the dialogs that frame a level: the screens layer installs
// them; without an installed set the board runs bare (tests, tools) and starts on its first tap.
#pragma once

class GlimPlayingScene2;

// Each hook adds its dialog to the board; the board never includes the dialogs themselves.
class BoardDialogs {
public:
    virtual ~BoardDialogs() = default;

    // The board was built: the slide-out menu, waiting just outside its right edge.
    virtual void addPlayMenu(GlimPlayingScene2& board) = 0;
    // The board was built: the target dialog (off screen until the board has come in).
    virtual void addTargetDialog(GlimPlayingScene2& board) = 0;
    // The transition into the board has finished: the target dialog drops in.
    virtual void showTargetDialog(GlimPlayingScene2& board) = 0;
    // Every target complete and the payout done.
    virtual void openWinDialog(GlimPlayingScene2& board) = 0;
    // The moves ran out with a target short: the five-moves offer.
    virtual void openOutOfMoves(GlimPlayingScene2& board) = 0;
    // No shuffle found a pair: the level is lost.
    virtual void openLoseDialog(GlimPlayingScene2& board) = 0;
    // The Back key with no dialog open: the leave-the-level question.
    virtual void openLeaveQuestion(GlimPlayingScene2& board) = 0;

    // Registering replaces the previous set; nullptr leaves the board bare.
    static void install(BoardDialogs* dialogs);
    static BoardDialogs* installed();
};
