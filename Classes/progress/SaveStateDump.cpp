// Builds the saved-state object of the scenario dumps from GameDataSaver (lives, timer, leaves,
// tools, hasPurchased, the four switches, the lesson flags, the colour-blind switch) and MapControl
// (the open-dialog list).
#include "progress/SaveStateDump.h"

#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"

// The value and its children take their memory from `allocator`, so the result must be used and
// dropped before the document that owns that allocator goes.
rapidjson::Value saveStateJson(rapidjson::Document::AllocatorType& allocator) {
    auto* saver = GameDataSaver::getInstance();
    rapidjson::Value tools(rapidjson::kObjectType);
    tools.AddMember("hammer", saver->getCurHammer(), allocator);
    tools.AddMember("scissors", saver->getCurBigMouth(), allocator);
    tools.AddMember("magicWand", saver->getCurMagicStick(), allocator);
    tools.AddMember("bomb", saver->getCurBomb(), allocator);
    rapidjson::Value dialogs(rapidjson::kArrayType);
    // Each name is copied into the allocator's memory, so the array doesn't depend on the dialog
    // stack staying unchanged after the call.
    for (const auto& name : MapControl::getInstance()->getDialogStack().names()) {
        dialogs.PushBack(
            rapidjson::Value(name.c_str(), static_cast<rapidjson::SizeType>(name.size()), allocator),
            allocator);
    }
    rapidjson::Value state(rapidjson::kObjectType);
    state.AddMember("lives", saver->getCurLives(), allocator);
    // The cast gives rapidjson a 64-bit integer, so the dump shows whole units.
    state.AddMember("lifeTimer", static_cast<int64_t>(saver->getDisplayTime()), allocator);
    state.AddMember("leaves", saver->getCurYezi(), allocator);
    // AddMember moves its value and leaves `tools` null, so an object must be filled before it is
    // added. The same holds for `dialogs`, `switchesOn` and `guide`.
    state.AddMember("tools", tools, allocator);
    state.AddMember("openDialogs", dialogs, allocator);
    state.AddMember("hasPurchased", saver->getHasPurchased(), allocator);
    rapidjson::Value switchesOn(rapidjson::kObjectType);
    switchesOn.AddMember("sound", saver->getVoiceBtn(), allocator);
    switchesOn.AddMember("music", saver->getMusicBtn(), allocator);
    switchesOn.AddMember("notification", saver->getNotificationBtn(), allocator);
    switchesOn.AddMember("vibration", saver->getVibrationBtn(), allocator);
    state.AddMember("switches", switchesOn, allocator);
    rapidjson::Value guide(rapidjson::kArrayType);
    // The flags carry no keys: a reader knows a lesson only by its position in getGuideProgress().
    for (bool flag : saver->getGuideProgress()) guide.PushBack(flag, allocator);
    state.AddMember("guide", guide, allocator);
    state.AddMember("colorBlind", saver->getColorBlind(), allocator);
    return state;
}
