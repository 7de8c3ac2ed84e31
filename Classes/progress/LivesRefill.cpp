// The refill of lives: the checks in the order the confirmations make them, then the purchase.
#include "progress/LivesRefill.h"

#include "engine/base/Log.h"
#include "progress/GameDataSaver.h"
#include "shell/Analytics.h"

RefillResult buyRefill(GameDataSaver& saver, double analyticsPrice) {
    if (saver.getCurLives() >= GameDataSaver::kMaxLives) return RefillResult::AlreadyFull;
    if (saver.getCurYezi() < kRefillPrice) {
        gx::log("refill: %d leaves, %d needed; nothing spent", saver.getCurYezi(), kRefillPrice);
        return RefillResult::TooFewLeaves;
    }
    saver.setCurYezi(saver.getCurYezi() - kRefillPrice);
    saver.setCurLives(GameDataSaver::kMaxLives);
    saver.setDisplayTime(GameDataSaver::kLifeSeconds);
    // Paid for: never taken back when the service's clock later shows the device's ran ahead.
    saver.livesRun().unverifiedSeconds = 0;
    saver.livesRun().unverifiedLives = 0;
    saver.livesRun().lastCreditOpen = false;
    saver.saveData();
    saver.uploadData();
    Analytics::buy("6", 1, analyticsPrice);
    return RefillResult::Bought;
}
