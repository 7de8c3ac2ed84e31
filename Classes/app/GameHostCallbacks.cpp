// The game's receivers: each host callback that changes the player's record goes to the save
// record, on the main thread where the host delivers it.
#include "app/GameHostCallbacks.h"

#include "app/OnlineServices.h"
#include "engine/base/Log.h"
#include "progress/GameDataSaver.h"
#include "progress/Purchases.h"
#include "screens/BuyDialog.h"

void GameHostCallbacks::onBuyItemFinished(const std::string& productId) {
    // A store that reports one purchase twice must not pay out twice.
    if (!purchases::settle(productId)) return;
    if (productId == "fivemoves" && BuyDialog::offersWaiting() == 0) {
        // The player has paid, but the level that wanted the moves has ended: the payment is
        // still recorded (purchaser, analytics); no moves are kept for later.
        gx::log("store: five moves bought with no out-of-moves offer open; no level to give them to");
    }
    GameDataSaver::getInstance()->verifyPurchase(productId);
}

void GameHostCallbacks::onGetFreeCrystal(const std::string& reward) {
    GameDataSaver::getInstance()->getFreeCrystal(reward);
}

void GameHostCallbacks::onFacebookUser(const std::string& id, const std::string& name, const std::string& pictureUrl) {
    HostCallbacks::onFacebookUser(id, name, pictureUrl);
    online_services::onLoginUser(id, name, pictureUrl);
}

void GameHostCallbacks::onFacebookLogin(bool success) {
    HostCallbacks::onFacebookLogin(success);
    online_services::onLoginResult(success);
}

GameHostCallbacks& GameHostCallbacks::instance() {
    static GameHostCallbacks receivers;
    return receivers;
}
