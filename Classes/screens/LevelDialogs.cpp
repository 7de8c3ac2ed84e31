// Where each level dialog goes on the board, at which z-order, and which are listed as open.
#include "screens/LevelDialogs.h"

#include "screens/GlimPlayMenuLayer.h"
#include "shell/LayoutUtil.h"

#include "board/BottomBarPanels.h"
#include "board/GlimBottomLayer.h"
#include "board/GlimPlayingScene2.h"
#include "board/GlimTopLayer.h"
#include "engine/action/ActionInterval.h"
#include "progress/MapControl.h"
#include "screens/BackAckDialog.h"
#include "screens/BuyDialog.h"
#include "screens/LoseDialog.h"
#include "screens/RestartAckDialog.h"
#include "screens/SettingsPanel.h"
#include "screens/TargetDialog.h"
#include "screens/ToolPurchaseDialog.h"
#include "screens/WinDialog.h"

namespace {
// The tool bar's panels: the tool confirmations and the play screen's settings.
class PlayBarPanels : public BottomBarPanels {
public:
    // The panel is handed the bar itself, while openSettings below hands over the bar's parent, so
    // the settings hang beside the bar and not inside it.
    void openToolPurchase(GlimBottomLayer& bar, int toolIndex) override {
        ToolPurchaseDialog::open(bar, toolIndex);
    }
    void openSettings(GlimBottomLayer& bar) override {
        SettingsPanel::open(bar.getParent(), SettingsPanel::Screen::Play);
    }
};
}  // namespace

// Both objects are function-local statics: built on the first call and alive until the program
// ends, so the pointers held by the two slots stay valid. Calling again installs the same pair.
void LevelDialogs::install() {
    static LevelDialogs dialogs;
    static PlayBarPanels panels;
    BoardDialogs::install(&dialogs);
    BottomBarPanels::install(&panels);
}

void LevelDialogs::addPlayMenu(GlimPlayingScene2& board) {
    GlimPlayMenuLayer* menu = GlimPlayMenuLayer::create(&board);
    if (!menu) return;
    board.addChild(menu, 3);
    // Placed only after addChild, since the layout is measured against the parent.
    LayoutUtil::layoutParentRight(menu, menu->getContentSize().width, 0);
    board.playMenuLayer = menu;
}

// Adding the dialog does not show it: its panel waits above the screen until showTargetDialog
// calls appear(). The pointer kept on the board is what showTargetDialog and startLevel test.
void LevelDialogs::addTargetDialog(GlimPlayingScene2& board) {
    TargetDialog* dialog = TargetDialog::create(&board);
    if (!dialog) return;
    board.addChild(dialog, 4);
    board.targetDialog = dialog;
}

void LevelDialogs::startLevel(GlimPlayingScene2& board) {
    if (board.targetDialog) {
        // Closing leads to the drop, so the return keeps this call from also starting it directly.
        board.targetDialog->close();
        return;
    }
    if (!board.openingDropDone) board.startOpeningDropIfPending();
}

void LevelDialogs::showTargetDialog(GlimPlayingScene2& board) {
    if (board.targetDialog) board.targetDialog->appear();
}

void LevelDialogs::openWinDialog(GlimPlayingScene2& board) {
    // The score is a tenth of the running total with the fraction cut off: 12345 gives 1234.
    const int score = static_cast<int>(GlimTopLayer::m_total / 10);
    WinDialog* dialog = WinDialog::create(board.level, GlimTopLayer::m_star, score);
    if (dialog) board.addChild(dialog, 10);
}

void LevelDialogs::openOutOfMoves(GlimPlayingScene2& board) {
    BuyDialog* dialog = BuyDialog::create(&board);
    if (!dialog) return;
    board.addChild(dialog, 10);
    MapControl::getInstance()->getDialogStack().push(dialog);
}

void LevelDialogs::openLoseDialog(GlimPlayingScene2& board) { addLoseDialog(board, 10); }

// Nothing is pushed on the dialog stack here, because LoseDialog::onEnter lists itself with its
// own back action.
void LevelDialogs::addLoseDialog(GlimPlayingScene2& board, int z) {
    LoseDialog* dialog = LoseDialog::create(board.level);
    if (!dialog) return;
    board.addChild(dialog, z);
    // Shrunk to nothing before the pop-in starts, so the dialog is not drawn at full size first.
    dialog->setScale(0);
    dialog->runAction(screenkit::popIn(0.15f));
}

void LevelDialogs::openLeaveQuestion(GlimPlayingScene2& board) {
    BackAckDialog* dialog = BackAckDialog::create();
    if (!dialog) return;
    // Above the restart question's 100 and the lose dialog's 10 or 12, so this question covers
    // them.
    board.addChild(dialog, 200);
    MapControl::getInstance()->getDialogStack().push(dialog);
}

void LevelDialogs::openRestartQuestion(GlimPlayingScene2& board) {
    RestartAckDialog* dialog = RestartAckDialog::create();
    if (!dialog) return;
    board.addChild(dialog, 100);
    MapControl::getInstance()->getDialogStack().push(dialog);
}
