// The out-of-moves offer: five more moves through the host's store, or giving up, which opens
// the lose dialog. Either ends the offer once. Back closing the offer gives up too: a board left
// with no moves and no offer could never end. While the store has a purchase of it to answer, the
// offer asks for no second one and cannot be given up (a tap beside it and Back do nothing), so
// that the moves paid for land on this board; five moves kept from an earlier payment are given
// without asking the store again.
#pragma once

#include "engine/scene/Layer.h"
#include "screens/ScreenKit.h"

class GlimPlayingScene2;

namespace gx {
class Label;
class NineSliceSprite;
}  // namespace gx

class BuyDialog : public gx::Layer, public screenkit::DialogKind {
public:
    static BuyDialog* create(GlimPlayingScene2* board);
    // Offers on screen that wait for "buyMovesScucess" (a success with none is logged).
    static int offersWaiting() { return s_observing; }
    // How long the offer waits for the store's answer before it may be given up again (the
    // request stays journalled: a success after it is kept for the next offer).
    static constexpr float kPurchaseWaitSeconds = 60;
    explicit BuyDialog(GlimPlayingScene2* board) : m_board(board) {}
    ~BuyDialog() override;
    bool init() override;
    void onEnter() override;
    // Taken off the screen while still open (the Back key closes the newest dialog): giving up.
    void onExit() override;
    std::string dialogType() const override { return "buy"; }
    std::vector<std::pair<std::string, gx::Vec2>> tapPoints() const override;
    bool isOpen() const override { return !m_done; }
    // A purchase of this offer is waiting for the store's answer.
    bool isPurchasePending() const { return m_pending; }

    void buyMovesMenuItemCallback(gx::Ref* sender);
    void onBuyMovesScucess();
    void giveupMenuItemCallback();

private:
    static int s_observing;
    void stopObserving();
    void leave();
    void setPending(bool pending);
    void showStatus();
    void onBuyMovesCancelled();
    // The lose dialog on `board` and the moves warning hidden.
    static void giveUp(GlimPlayingScene2& board);
    GlimPlayingScene2* m_board;  // the parent board
    gx::LayerColor* m_dim = nullptr;
    gx::NineSliceSprite* m_panel = nullptr;
    gx::Node* m_continue = nullptr;
    gx::Label* m_status = nullptr;
    gx::LayerColor* m_statusBack = nullptr;
    bool m_done = false;
    bool m_pending = false;
};
