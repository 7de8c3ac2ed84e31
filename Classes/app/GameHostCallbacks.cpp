// The game's receivers: each host callback that changes the player's record goes to the save
// record, on the main thread where the host delivers it.
#include "app/GameHostCallbacks.h"

#include "app/OnlineServices.h"
#include "progress/GameDataSaver.h"

void GameHostCallbacks::onBuyItemFinished(const std::string& productId) {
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
