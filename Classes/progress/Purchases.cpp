// The store requests through the journal, the tools bought for leaves, and the switches.
#include "progress/Purchases.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/event/NotificationCenter.h"
#include "progress/GameDataSaver.h"
#include "progress/ToolCounts.h"
#include "shell/Analytics.h"
#include "shell/AudioUtil.h"
#include "shell/host/HostCalls.h"

namespace purchases {

namespace {
PurchaseJournal& journal() { return GameDataSaver::getInstance()->getPurchaseJournal(); }
}  // namespace

bool request(const std::string& productId) {
    GameDataSaver* saver = GameDataSaver::getInstance();
    const int64_t id = journal().open(productId);
    saver->saveDataWithCopy();
    if (!saver->getLastSaveWritten()) {
        // Asked without a journal on disk, an answer after a restart could not be credited.
        gx::log("store: %s not asked for: the record holding the request could not be saved",
                productId.c_str());
        journal().drop(id);
        return false;
    }
    purchaseItemJNI(productId);
    return true;
}

bool settle(const std::string& productId, const std::string& orderId) {
    return journal().settle(productId, orderId) == PurchaseJournal::Answer::Credit;
}

void cancel(const std::string& productId) {
    if (!journal().cancel(productId)) return;
    GameDataSaver::getInstance()->saveData();
    if (productId == "fivemoves") gx::NotificationCenter::getInstance().postNotification("buyMovesCancelled");
}

int waiting(const std::string& productId) { return journal().waiting(productId); }

int movesCredit() { return journal().movesCredit(); }

void keepMovesCredit() {
    journal().addMovesCredit();
    gx::log("store: five moves paid with no offer to take them; kept for the next out-of-moves offer");
}

bool useMovesCredit() {
    if (!journal().takeMovesCredit()) return false;
    GameDataSaver::getInstance()->saveData();
    return true;
}

bool buyThreeTools(GameDataSaver& saver, int toolIndex, int price) {
    if (toolIndex < 0 || toolIndex >= toolcounts::kTools) return false;
    if (price < 0 || saver.getCurYezi() < price) return false;
    // A count below zero is tools used on two installs apart from one stock: the three bought
    // pay that back first, or the merge would hand out the ones used twice for nothing.
    const int count = toolcounts::get(saver, toolIndex);
    toolcounts::set(saver, toolIndex, count < 0 ? count + 3 : 3);
    Analytics::buy(std::to_string(toolIndex + 1), 1, price);
    saver.setCurYezi(saver.getCurYezi() - price);
    saver.saveData();
    saver.uploadData();
    return true;
}

}  // namespace purchases

namespace switches {

bool isOn(const GameDataSaver& saver, Switch which) {
    switch (which) {
        case Switch::Voice:
            return saver.getVoiceBtn();
        case Switch::Music:
            return saver.getMusicBtn();
        case Switch::Notification:
            return saver.getNotificationBtn();
        case Switch::Vibration:
            return saver.getVibrationBtn();
    }
    return false;
}

bool flip(GameDataSaver& saver, Switch which) {
    const bool on = !isOn(saver, which);
    switch (which) {
        case Switch::Voice:
            saver.setVoiceBtn(on);
            break;
        case Switch::Music:
            saver.setMusicBtn(on);
            break;
        case Switch::Notification:
            saver.setNotificationBtn(on);
            break;
        case Switch::Vibration:
            saver.setVibrationBtn(on);
            break;
    }
    saver.saveData();
    if (which == Switch::Music) {
        if (!on) {
            AudioUtil::pauseBgm();
        } else {
            // A paused level music comes back; only silence gets the map music.
            AudioUtil::resumeBgm();
            if (!gx::AudioEngine::getInstance().isBackgroundMusicPlaying()) {
                AudioUtil::playMusic("music/mossrunbackmusic/1.electioninterface.mp3", true);
            }
        }
    }
    return on;
}

}  // namespace switches
