// The five-moves offer: its panel, the purchase through the host, and giving up.
#include "screens/BuyDialog.h"

#include "board/GlimPlayingScene2.h"
#include "board/GlimTopLayer.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/event/NotificationCenter.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/NineSliceSprite.h"
#include "progress/MapControl.h"
#include "progress/Purchases.h"
#include "screens/LevelDialogs.h"
#include "shell/AudioUtil.h"
#include "shell/LayoutUtil.h"

// Shows an offer panel over the board and closes it once: with five moves, by a tap beside the
// panel, or by leaving the screen. Each of these paths sets m_done before it acts on the board, so
// a late notification or the exit that follows finds the offer closed. m_pending marks the wait
// for the store, and setPending() keeps the dialog stack's hold, the dimmed button, the status
// text and the timeout in step with it. s_observing follows the notification registration, not the
// dialog's lifetime.
BuyDialog* BuyDialog::create(GlimPlayingScene2* board) { return gx::createNode<BuyDialog>(board); }

int BuyDialog::s_observing = 0;

BuyDialog::~BuyDialog() { stopObserving(); }

void BuyDialog::stopObserving() {
    // The count drops only if something was registered, so repeated calls, or the destructor after
    // a failed init(), cannot take it below the real number of waiting offers.
    if (gx::NotificationCenter::getInstance().removeAllObservers(this) > 0) --s_observing;
}

bool BuyDialog::init() {
    // Fails before the observers are added, so s_observing needs no undoing.
    if (!m_board || !gx::Layer::init()) return false;
    setName(dialogType());
    gx::NotificationCenter::getInstance().addObserver(
        this, [this](void*) { onBuyMovesScucess(); }, "buyMovesScucess");
    gx::NotificationCenter::getInstance().addObserver(
        this, [this](void*) { onBuyMovesCancelled(); }, "buyMovesCancelled");
    // Counts the offer once, though it registers two observers; stopObserving() removes both and
    // subtracts one.
    ++s_observing;
    m_dim = gx::LayerColor::create(gx::Color4B(0, 0, 0, 0));
    addChild(m_dim, 0);

    m_panel = screenkit::panel("Images/dialog/startkuang.png", 252, gx::Size(400, 252));
    addChild(m_panel, 3);
    LayoutUtil::layoutParentCenter(m_panel, 0, 0);
    m_panel->setScale(0);
    m_panel->runAction(screenkit::popIn());

    gx::Label* title = screenkit::label("Out of Moves.", 44);
    m_panel->addChild(title);
    LayoutUtil::layoutParentTop(title, 0, -28);
    gx::Label* offer = screenkit::label("+5 moves", 36, gx::Color3B(255, 176, 0));
    m_panel->addChild(offer);
    LayoutUtil::layoutParentCenter(offer, 0, 10);
    // Under the panel, on a dark strip that keeps it readable over the pieces: that these moves
    // were paid for already (so cost nothing now), or that the store is still answering (why the
    // offer cannot be given up).
    m_statusBack = gx::LayerColor::create(gx::Color4B(0, 0, 0, 170), 360, 46);
    m_panel->addChild(m_statusBack);
    // A layer is placed by its bottom-left corner: on a panel 400 wide, x is (400 - 360) / 2 = 20.
    // The strip, 46 high, spans -60 to -14, below the panel's edge.
    m_statusBack->setPosition((m_panel->getContentSize().width - 360) / 2, -60);
    m_status = screenkit::label("", 30, gx::Color3B(255, 176, 0));
    m_status->setName("buy.status");
    m_panel->addChild(m_status, 1);
    showStatus();

    gx::Menu* menu = screenkit::menuOver(m_panel, 5);
    gx::MenuItemImage* buy = screenkit::button("Images/dialog/buydialog/continue.png", "buy.continue",
                                               [this](gx::Ref* s) { buyMovesMenuItemCallback(s); });
    menu->addChild(buy);
    LayoutUtil::layoutParentBottom(buy, 0, 20);
    m_continue = buy;

    gx::Layer* touchLayer = gx::Layer::create();
    addChild(touchLayer, 1, 102);
    auto* listener = gx::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](gx::Touch*, gx::Event*) { return true; };
    listener->onTouchEnded = [this, touchLayer](gx::Touch* touch, gx::Event*) {
        // The panel's bounding box is in this layer's coordinates, so the touch is converted to
        // the same space before the test.
        if (m_done || m_panel->getBoundingBox().containsPoint(convertTouchToNodeSpace(touch))) return;
        if (m_pending) {
            gx::log("buy dialog: the store has five moves to answer; the offer stays");
            return;
        }
        // Giving up: out of the list, then in one sequence the touch layer goes and the lose dialog comes.
        m_done = true;
        // From here on a success is this offer's no longer: it is kept for the next one.
        stopObserving();
        MapControl::getInstance()->getDialogStack().remove(this);
        // Run as an action, so the touch layer is not removed from inside its own listener's
        // callback.
        runAction(gx::Sequence::create(
            gx::CallFunc::create([touchLayer] { touchLayer->removeFromParentAndCleanup(true); }),
            gx::CallFunc::create([this] { giveupMenuItemCallback(); })));
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, touchLayer);
    return true;
}

void BuyDialog::onEnter() {
    gx::Layer::onEnter();
    m_dim->runAction(gx::FadeTo::create(0.2f, 125));
}

void BuyDialog::onExit() {
    screenkit::forgetDialog(this);
    if (!m_done) {
        m_done = true;
        stopObserving();
        if (m_pending) setPending(false);
        // Next frame, on the board: when the whole screen is going, the board's timers go with it.
        GlimPlayingScene2* board = m_board;
        // Captures the board rather than the dialog, which may be gone by the next frame; giveUp()
        // is static for the same reason.
        board->scheduleOnce([board](float) { giveUp(*board); }, 0, "buyDialog.giveUp");
    }
    gx::Layer::onExit();
}

void BuyDialog::buyMovesMenuItemCallback(gx::Ref* /*sender*/) {
    if (m_done) return;
    AudioUtil::playSound(screenkit::kClick);
    // One purchase at a time: a second tap while the store answers must not pay twice.
    if (m_pending) return;
    // A kept payment is used before the store is asked, and takes the same path as a success
    // notification. If the store refuses the request instead, m_pending stays false and the button
    // can be tapped again.
    if (purchases::useMovesCredit()) {
        gx::log("buy dialog: five moves given from an earlier payment");
        onBuyMovesScucess();
        return;
    }
    if (purchases::request("fivemoves")) setPending(true);
}

void BuyDialog::showStatus() {
    if (!m_status) return;
    const char* text = m_pending                      ? "Waiting for the store"
                       : purchases::movesCredit() > 0 ? "Already paid"
                                                      : "";
    m_status->setString(text);
    m_status->setVisible(*text != '\0');
    m_statusBack->setVisible(*text != '\0');
    // Placed again after each change of text, since the label's width changes with it. At -52 it
    // sits 8 above the bottom of the strip.
    LayoutUtil::layoutParentBottom(m_status, 0, -52);
}

void BuyDialog::setPending(bool pending) {
    m_pending = pending;
    // The hold must be released on every way out of the wait, which is why the exit and the
    // success both go through setPending(false) when a purchase is pending.
    MapControl::getInstance()->getDialogStack().setHeld(this, pending);
    if (m_continue) m_continue->setOpacity(pending ? 128 : 255);
    showStatus();
    if (pending) {
        // The timeout ends only the wait. The observers stay, so a success arriving later still
        // gives its moves to this offer if it is open. An earlier answer cancels the timer by its
        // key.
        scheduleOnce(
            [this](float) {
                gx::log("buy dialog: no answer from the store in %g s; the offer may be given up again",
                        static_cast<double>(kPurchaseWaitSeconds));
                setPending(false);
            },
            kPurchaseWaitSeconds, "buyDialog.purchaseWait");
    } else {
        unschedule("buyDialog.purchaseWait");
    }
}

void BuyDialog::onBuyMovesCancelled() {
    // A cancellation returns the offer to its first state, with the panel still up; one that
    // arrives when nothing is pending is ignored.
    if (m_done || !m_pending) return;
    setPending(false);
}

void BuyDialog::onBuyMovesScucess() {
    if (m_done) return;
    // Set before leave(), so that onExit() does not take the removal for giving up and bring a
    // lose dialog onto a board that has just received moves.
    m_done = true;
    stopObserving();
    if (m_pending) setPending(false);
    m_board->setStep(5);
    leave();
}

void BuyDialog::giveupMenuItemCallback() {
    // The touch handler has already set m_done, so the exit caused by leave() does not schedule a
    // second giveUp().
    giveUp(*m_board);
    leave();
}

void BuyDialog::giveUp(GlimPlayingScene2& board) {
    board.outcome = GlimPlayingScene2::MoveOutcome::Lost;
    LevelDialogs::addLoseDialog(board, 12);
    // The top layer and its warning are both optional here; the loss is recorded whether or not
    // they exist.
    if (board.topLayer && board.topLayer->movesWarning) board.topLayer->movesWarning->setVisible(false);
}

void BuyDialog::leave() {
    stopObserving();
    screenkit::takeDown(this);
}

std::vector<std::pair<std::string, gx::Vec2>> BuyDialog::tapPoints() const {
    if (m_done) return {};
    // The point lies below the panel, outside the box tested in onTouchEnded, so a tap there
    // counts as giving up.
    return {{"buy.giveup", screenkit::belowPanel(this, m_panel, 60)}};
}
