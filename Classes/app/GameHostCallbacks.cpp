// The game's receivers: each host callback that changes the player's record goes to the save
// record, on the main thread where the host delivers it.
#include "app/GameHostCallbacks.h"

#include "progress/GameDataSaver.h"

void GameHostCallbacks::onBuyItemFinished(const std::string& productId) {
    GameDataSaver::getInstance()->verifyPurchase(productId);
}

void GameHostCallbacks::onGetFreeCrystal(const std::string& reward) {
    GameDataSaver::getInstance()->getFreeCrystal(reward);
}

GameHostCallbacks& GameHostCallbacks::instance() {
    static GameHostCallbacks receivers;
    return receivers;
}
