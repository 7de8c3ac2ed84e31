// The game's receivers: each host callback that changes the player's record goes to the save
// record, the social ones to the social services, on the main thread where the host delivers them.
#include "app/GameHostCallbacks.h"

#include "engine/base/Log.h"
#include "online/FacebookHelper.h"
#include "online/UsersManager.h"
#include "progress/GameDataSaver.h"
#include "progress/Purchases.h"
#include "screens/BuyDialog.h"

void GameHostCallbacks::onBuyItemFinished(const std::string& productId, const std::string& orderId) {
    HostCallbacks::onBuyItemFinished(productId, orderId);
    // A store that reports one purchase twice must not pay out twice.
    if (!purchases::settle(productId, orderId)) return;
    // Paid moves that no offer can take now (the level ended, or the game was killed while the
    // store answered) wait for the next out-of-moves offer; the purchase's save keeps them.
    if (productId == "fivemoves" && BuyDialog::offersWaiting() == 0) purchases::keepMovesCredit();
    GameDataSaver::getInstance()->verifyPurchase(productId);
}

void GameHostCallbacks::onBuyItemCancelled(const std::string& productId) {
    HostCallbacks::onBuyItemCancelled(productId);
    purchases::cancel(productId);
}

void GameHostCallbacks::onGetFreeCrystal(const std::string& reward) {
    GameDataSaver::getInstance()->getFreeCrystal(reward);
}

void GameHostCallbacks::onFacebookLogin(bool success) {
    HostCallbacks::onFacebookLogin(success);
    FacebookHelper::getInstance()->onLogin(success);
}

void GameHostCallbacks::onFacebookLogout(bool success) {
    HostCallbacks::onFacebookLogout(success);
    FacebookHelper::getInstance()->onLogout(success);
}

void GameHostCallbacks::onFacebookShare(int result) {
    HostCallbacks::onFacebookShare(result);
    FacebookHelper::getInstance()->onShare(result);
}

void GameHostCallbacks::onFacebookToken(const std::string& token) {
    HostCallbacks::onFacebookToken(token);
    FacebookHelper::getInstance()->setToken(token);
}

void GameHostCallbacks::onFacebookUser(const std::string& id, const std::string& name,
                                       const std::string& pictureUrl) {
    HostCallbacks::onFacebookUser(id, name, pictureUrl);
    UsersManager::getInstance()->setUser(id, name, pictureUrl);
}

void GameHostCallbacks::onFacebookFriends(const std::vector<std::string>& ids,
                                          const std::vector<std::string>& names,
                                          const std::vector<std::string>& pictureUrls) {
    HostCallbacks::onFacebookFriends(ids, names, pictureUrls);
    UsersManager::getInstance()->setFriends(ids, names, pictureUrls);
}

GameHostCallbacks& GameHostCallbacks::instance() {
    static GameHostCallbacks receivers;
    return receivers;
}
