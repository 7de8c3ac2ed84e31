// Linked into every benchmark: before main() the writable folder becomes a fresh temporary folder
// marked throwaway, removed at exit, so that no benchmark ever writes the player's own saves (the
// board's life, the map's record) or waits for the disk. A benchmark may still point it elsewhere.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

const std::string& benchFolder() {
    // Never destroyed: the exit handler reads it after static destructors may have run.
    static const std::string* folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "glim-bench-XXXXXX").string();
        auto* made = new std::string(mkdtemp(pattern.data()) ? pattern : "");
        return made;
    }();
    return *folder;
}

const bool g_ready = [] {
    const std::string& folder = benchFolder();
    if (folder.empty()) {
        // No temporary folder: a folder no player has, which every save then fails to write.
        gx::FileUtils::getInstance().setWritablePath("/nonexistent-glim-bench/");
        return false;
    }
    gx::FileUtils::getInstance().setWritablePath(folder);
    gx::FileUtils::getInstance().markThrowaway(folder);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(benchFolder(), ec);
    });
    return true;
}();

}  // namespace
