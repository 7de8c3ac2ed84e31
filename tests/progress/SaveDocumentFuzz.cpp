// Fuzzes the save-document reader: any bytes must load without a crash, a hang or a leak, the
// life catch-up must end at once, and what was read must survive a save and a reload unchanged.
// The same bytes as the file on disk must be read or moved aside whole, and never written over.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "FuzzTempDir.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "progress/GameDataSaver.h"
#include "progress/SaveFiles.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The moved-aside copies of the save file in the folder.
int movedAside(const std::string& bytes, bool& holdsBytes) {
    int found = 0;
    holdsBytes = false;
    for (const auto& e : fs::directory_iterator(fuzz::tempDir())) {
        const std::string name = e.path().filename().string();
        if (name.rfind(std::string(GameDataSaver::kFileName) + savefiles::kUnreadableSuffix, 0) != 0)
            continue;
        ++found;
        holdsBytes = holdsBytes || readAll(e.path()) == bytes;
    }
    return found;
}

// Loads `bytes` as the file gamedata.json of a new launch (the null host keeps texts as they are,
// so the bytes are the document), then saves.
void loadAsFile(const std::string& bytes) {
    for (const auto& e : fs::directory_iterator(fuzz::tempDir())) fs::remove_all(e.path());
    fuzz::writeTempFile(GameDataSaver::kFileName, bytes.data(), bytes.size());
    GameDataSaver::resetInstance();
    auto* saver = GameDataSaver::getInstance();
    saver->loadData();
    const fs::path file = fs::path(fuzz::tempDir()) / GameDataSaver::kFileName;
    bool holds = false;
    const int aside = movedAside(bytes, holds);
    // Read in place (the catch-up may have saved over it), or moved aside byte for byte.
    if (fs::exists(file) ? aside != 0 : aside != 1 || !holds) std::abort();
    saver->saveData();
    if (aside == 1 && (movedAside(bytes, holds) != 1 || !holds)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        gx::setLogEnabled(false);
        static gx::ManualWallClock clock(1'700'000'000'000);
        gx::WallClock::set(&clock);
        gx::FileUtils::getInstance().setWritablePath(fuzz::tempDir());
        gx::FileUtils::getInstance().markThrowaway(fuzz::tempDir());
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
    const uint64_t before = saver->getSaveCount();
    saver->updateData();
    // A catch-up that saved has just granted a life and left the timer running within 30 minutes.
    if (saver->getSaveCount() != before &&
        (saver->getCurLives() >= 5 || saver->getDisplayTime() < 0 || saver->getDisplayTime() >= 1800)) {
        std::abort();
    }
    loadAsFile(text);
    return 0;
}
