// The waiting store requests, the tools bought for leaves, and the switches.
#include "progress/Purchases.h"

#include <map>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "progress/GameDataSaver.h"
#include "progress/ToolCounts.h"
#include "shell/Analytics.h"
#include "shell/AudioUtil.h"
#include "shell/host/HostCalls.h"

namespace {
// The host reports a purchase by product only, so a purchase is known by the request it
// answers: one report per request is credited, any further one is a repeat.
std::map<std::string, int>& waitingRequests() {
    static std::map<std::string, int> requests;
    return requests;
}
}  // namespace

namespace purchases {

void request(const std::string& productId) {
    ++waitingRequests()[productId];
    purchaseItemJNI(productId);
}

bool settle(const std::string& productId) {
    auto it = waitingRequests().find(productId);
    if (it == waitingRequests().end() || it->second <= 0) {
        gx::log("store: %s reported with no purchase waiting for it; a repeat, credited once already",
                productId.c_str());
        return false;
    }
    if (--it->second == 0) waitingRequests().erase(it);
    return true;
}

int waiting(const std::string& productId) {
    auto it = waitingRequests().find(productId);
    return it == waitingRequests().end() ? 0 : it->second;
}

void reset() { waitingRequests().clear(); }

bool buyThreeTools(GameDataSaver& saver, int toolIndex, int price) {
    if (toolIndex < 0 || toolIndex >= toolcounts::kTools) return false;
    if (saver.getCurYezi() - price < 0) return false;
    toolcounts::set(saver, toolIndex, 3);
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
