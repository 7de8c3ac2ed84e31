// The restart question's panel, its button and the refill it falls back to.
#include "screens/RestartAckDialog.h"

#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/NineSliceSprite.h"
#include "progress/GameDataSaver.h"
#include "progress/LivesRefill.h"
#include "progress/MapControl.h"
#include "screens/RefillDialog.h"
#include "screens/ScreenFlow.h"
#include "screens/StorePanel.h"
#include "shell/AudioUtil.h"
#include "shell/LayoutUtil.h"

// Asks whether to give up a life and start the level again, and offers a refill when none is left.
// restartAckCallback() either requests the RestartConfirm screen change or opens the refill offer
// on the same parent. buyAckCallback() answers that offer's button and, after a purchase, calls
// restartAckCallback() again so that the lives are checked afresh.
RestartAckDialog* RestartAckDialog::create() { return gx::createNode<RestartAckDialog>(); }

bool RestartAckDialog::init() {
    if (!initPanel("Images/dialog/startkuang.png", 252, gx::Size(400, 252), 2, false)) return false;
    // Taken when the question is built and handed to the screen change later as the level to open.
    level = MapControl::getInstance()->getCurLevel();
    gx::Label* text = screenkit::label("You will lost a life.\nAre you sure?", 36);
    text->setAlignment(gx::TextHAlignment::Center);
    m_dialogSprite->addChild(text);
    LayoutUtil::layoutParentTop(text, 0, -44);
    gx::MenuItemImage* ok = screenkit::button("Images/dialog/btn-ok.png", "restart.ok",
                                              [this](gx::Ref* sender) { restartAckCallback(sender); });
    m_menu->addChild(ok);
    LayoutUtil::layoutParentBottom(ok, 0, 15);
    return true;
}

void RestartAckDialog::onEnterTransitionDidFinish() {
    PanelDialog::onEnterTransitionDidFinish();
    appear();
}

void RestartAckDialog::restartAckCallback(gx::Ref* /*sender*/) {
    if (m_acked || isClosing()) return;
    AudioUtil::playSound(screenkit::kClick);
    if (GameDataSaver::getInstance()->getCurLives() >= 1) {
        // Set only on the way to the restart: without a life the button has to stay usable.
        m_acked = true;
        ScreenFlow::request(ScreenChange::RestartConfirm, level);
        return;
    }
    if (getParent())
        RefillDialog::open(getParent(), 120, [this](RefillDialog& refill) { buyAckCallback(refill); });
}

void RestartAckDialog::buyAckCallback(RefillDialog& refill) {
    AudioUtil::playSound(screenkit::kClick);
    const RefillResult result = buyRefill(*GameDataSaver::getInstance(), 50);
    // The store opens at z 150, above the offer at 120, and the offer stays open for another try.
    if (result == RefillResult::TooFewLeaves) plusTwoCallback(nullptr);
    if (result != RefillResult::Bought) return;
    // Only a bought refill closes the offer, and the restart the player asked for goes on.
    refill.dismiss();
    restartAckCallback(nullptr);
}

void RestartAckDialog::plusTwoCallback(gx::Ref* /*sender*/) {
    if (getParent()) StorePanel::open(getParent(), 150, false);
}
