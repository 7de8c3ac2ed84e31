// Fuzzes the save-document reader: any bytes must load without a crash, a hang or a leak, the
// life catch-up must end at once, and what was read must survive a save and a reload unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "progress/GameDataSaver.h"

namespace {
int g_saves = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        gx::setLogEnabled(false);
        static gx::ManualWallClock clock(1'700'000'000'000);
        gx::WallClock::set(&clock);
        // Saves triggered by the catch-up fail at once instead of touching the disk.
        gx::FileUtils::getInstance().setWritablePath("/nonexistent-glim-fuzz/");
        gx::FileUtils::getInstance().setWriteFaultHook(
            [](gx::FileUtils::WriteStep) { return ++g_saves, true; });
        return true;
    }();
    (void)ready;

    std::string text(reinterpret_cast<const char*>(data), size);
    GameDataSaver::resetInstance();
    auto* saver = GameDataSaver::getInstance();
    if (saver->applyJson(text)) {
        std::string saved = saver->toJson();
        GameDataSaver::resetInstance();
        saver = GameDataSaver::getInstance();
        if (!saver->applyJson(saved) || saver->toJson() != saved) std::abort();
    }
    g_saves = 0;
    saver->updateData();
    // A catch-up that saved has just granted a life and left the timer running within 30 minutes.
    if (g_saves > 0 &&
        (saver->getCurLives() >= 5 || saver->getDisplayTime() < 0 || saver->getDisplayTime() >= 1800)) {
        std::abort();
    }
    return 0;
}
