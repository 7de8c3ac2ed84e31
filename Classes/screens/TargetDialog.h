// The target dialog: the level's targets and moves over the new board; any tap closes it, and
// closing it starts the board's opening drop, once.
#pragma once

#include "screens/PanelDialog.h"

class GlimPlayingScene2;

class TargetDialog : public PanelDialog {
public:
    // For the level MapControl::getCurLevel() names, read from `board`'s configuration.
    static TargetDialog* create(GlimPlayingScene2* board);
    explicit TargetDialog(GlimPlayingScene2* board) : m_board(board) {}
    bool init() override;
    std::string dialogType() const override { return "target"; }

    int level = 0;

protected:
    void onClose() override;

private:
    GlimPlayingScene2* m_board;  // the parent board; it outlives its child
};
