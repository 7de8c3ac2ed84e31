// JSON input: each reader's public entry point, fed a document nested 100,000 levels deep, keeps its
// defaults without overflowing the stack; and a scan of the sources finds no parse that could recurse.
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "hosts/sandbox/SandboxSettings.h"
#include "progress/GameDataSaver.h"
#include "shell/Analytics.h"
#include "shell/DeploymentSettings.h"

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs `fn` on a thread with a 1 MB stack and waits for it. The verdict then does not hang on the
// shell's stack limit: 8 MB takes some 200,000 levels of recursion to overflow, an unlimited one never.
bool onSmallStack(const std::function<bool()>& fn) {
    struct Call {
        const std::function<bool()>* fn;
        bool result = false;
    } call{&fn};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 1 << 20);
    pthread_t thread;
    auto run = [](void* p) -> void* {
        auto* c = static_cast<Call*>(p);
        c->result = (*c->fn)();
        return nullptr;
    };
    const bool started = pthread_create(&thread, &attr, run, &call) == 0;
    pthread_attr_destroy(&attr);
    if (started) pthread_join(thread, nullptr);
    return started && call.result;
}

TEST(JsonInput, EveryReaderKeepsItsDefaultsOnADocumentNestedTooDeep) {
    const std::string deep = readText(fs::path(GLIM_SOURCE_DIR) / "tests/app/fixtures/nested_100000.json");
    ASSERT_EQ(deep.size(), 100000u);
    const fs::path folder = fs::temp_directory_path() / ("glim-json-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    auto& files = gx::FileUtils::getInstance();
    const auto savedPaths = files.getSearchPaths();
    files.clearSearchPaths();
    files.addSearchPath(folder.string());
    files.setWritablePath(folder.string() + "/");
    gx::setLogEnabled(false);
    auto write = [&](const char* name) { std::ofstream(folder / name, std::ios::binary) << deep; };

    const std::pair<const char*, std::function<bool()>> readers[] = {
        {"settings.json",
         [&] {
             write("settings.json");
             settings::reload();
             return settings::analyticsKey() == Analytics::kDefaultAppKey;
         }},
        {"sandbox.json",
         [&] {
             write("sandbox.json");
             return SandboxSettings::load((folder / "sandbox.json").string()).toJson() ==
                    SandboxSettings().toJson();
         }},
        {"save document",
         [&] {
             GameDataSaver::resetInstance();
             GameDataSaver* saver = GameDataSaver::getInstance();
             const std::string before = saver->toJson();
             return !saver->applyJson(deep) && saver->toJson() == before;
         }},
    };
    for (const auto& [name, keepsDefaults] : readers) EXPECT_TRUE(onSmallStack(keepsDefaults)) << name;

    settings::reload();
    GameDataSaver::resetInstance();
    files.clearSearchPaths();
    for (const auto& p : savedPaths) files.addSearchPath(p);
    fs::remove_all(folder);
}

// RapidJSON's parse calls recurse on input unless told otherwise; parseJson always tells it. So a
// source that uses RapidJSON may not call a parse function of its own (a new reader fails here).
TEST(JsonInput, NoSourceParsesJsonOutsideParseJson) {
    const fs::path root = GLIM_SOURCE_DIR;
    const fs::path helper = root / "engine/base/Json.h";
    ASSERT_NE(readText(helper).find("kParseIterativeFlag"), std::string::npos);
    const fs::path serverHelper = root / "server/Json.h";
    ASSERT_NE(readText(serverHelper).find("kParseIterativeFlag"), std::string::npos);
    const std::regex parseCall(R"(\b(Parse|ParseInsitu|ParseStream)\s*[<(])");
    std::vector<std::string> offenders;
    int scanned = 0;
    for (const char* top : {"engine", "Classes", "hosts", "desktop", "tools", "server"}) {
        if (!fs::is_directory(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".hpp" && ext != ".cc"))
                continue;
            // The web service shares no code with the game; its own one parse point is iterative too.
            if (entry.path() == serverHelper) continue;
            if (entry.path() == helper) continue;
            const std::string text = readText(entry.path());
            if (text.find("rapidjson") == std::string::npos && text.find("Json.h\"") == std::string::npos)
                continue;
            ++scanned;
            if (std::regex_search(text, parseCall))
                offenders.push_back(fs::relative(entry.path(), root).string());
        }
    }
    EXPECT_GT(scanned, 0);
    EXPECT_TRUE(offenders.empty()) << "parse JSON with gx::parseJson (engine/base/Json.h) in: "
                                   << ::testing::PrintToString(offenders);
}

}  // namespace
