// Deployment settings: the analytics key comes from settings.json on the resource path when it is
// well formed, and from the built-in default otherwise.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "shell/Analytics.h"
#include "shell/DeploymentSettings.h"

namespace fs = std::filesystem;

// Each test makes a temporary folder the only search path, writes one settings text after another
// into it and compares what the settings functions return. The search paths and the loaded
// settings are shared by the whole process, so a reload is needed after each change of the file.
// The previous search paths are saved at the start and put back at the end.
TEST(DeploymentSettings, AnalyticsKeyFromTheFileOrTheDefault) {
    std::string tmpl = (fs::temp_directory_path() / "glim-settings-XXXXXX").string();
    // mkdtemp replaces the X's in place, so from here on tmpl holds the real folder name.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    auto& files = gx::FileUtils::getInstance();
    // A copy, so the list survives the clearing on the next line.
    const auto savedPaths = files.getSearchPaths();
    files.clearSearchPaths();
    files.addSearchPath(tmpl);
    gx::setLogEnabled(false);

    struct Case {
        const char* file;  // nullptr: no settings file at all
        std::string expected;
    };
    const std::string fallback = Analytics::kDefaultAppKey;
    // An accepted key is 24 lowercase hexadecimal digits. In the NUL case the first 24 characters
    // are a valid key, so a reader that stopped at the NUL would wrongly accept it; the full
    // length has to count.
    const Case cases[] = {
        {nullptr, fallback},
        {R"({"analyticsKey": "0123456789abcdef01234567"})", "0123456789abcdef01234567"},
        {R"({"analyticsKey": "0123456789ABCDEF01234567"})", fallback},  // upper case
        {R"({"analyticsKey": "0123"})", fallback},                      // too short
        {R"({"analyticsKey": 42})", fallback},
        {R"({"analyticsKey": "0123456789abcdef01234567\u0000x"})", fallback},  // a key with more after a NUL
        {R"({"somethingElse": true})", fallback},
        {"not json at all", fallback},
    };
    for (const auto& c : cases) {
        // Removed before each case, so the case without a file does not read the one before it.
        fs::remove(fs::path(tmpl) / "settings.json");
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the reload.
        if (c.file) std::ofstream(fs::path(tmpl) / "settings.json") << c.file;
        settings::reload();
        // EXPECT rather than ASSERT: a wrong value must not skip the lines that restore the search
        // paths.
        EXPECT_EQ(settings::analyticsKey(), c.expected) << (c.file ? c.file : "(no file)");
    }

    settings::reload();
    files.clearSearchPaths();
    for (const auto& p : savedPaths) files.addSearchPath(p);
    fs::remove_all(tmpl);
}

// Follows the same steps for two members at once, then checks that an environment variable can
// name another file.
TEST(DeploymentSettings, ServiceUrlAndKeyFromTheFileOrTheDefaults) {
    std::string tmpl = (fs::temp_directory_path() / "glim-settings-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    auto& files = gx::FileUtils::getInstance();
    const auto savedPaths = files.getSearchPaths();
    files.clearSearchPaths();
    files.addSearchPath(tmpl);
    gx::setLogEnabled(false);

    const std::string defaultUrl = "http://127.0.0.1:8080/commonserver/service/";
    // 32 characters, the length of an accepted service key.
    const std::string key = "abcdefghijklmnopqrstuvwxyzABCD01";
    struct Case {
        std::string file;
        std::string url, key;
    };
    // The key ending in '-' is 31 good characters plus one, so its length is right and only the
    // character is wrong. An empty file text stands for no file at all.
    const Case cases[] = {
        {"", defaultUrl, ""},
        {R"({"serviceUrl":"https://g.example/commonserver/service/","serviceKey":")" + key + R"("})",
         "https://g.example/commonserver/service/", key},
        {R"({"serviceUrl":"ftp://g.example/commonserver/service/"})", defaultUrl, ""},
        {R"({"serviceUrl":"http://g.example/commonserver/service"})", defaultUrl, ""},  // no final /
        {R"({"serviceUrl":"http://g.example/a b/"})", defaultUrl, ""},
        {R"({"serviceKey":"short"})", defaultUrl, ""},
        {R"({"serviceKey":")" + key.substr(0, 31) + R"(-"})", defaultUrl, ""},
        {R"({"serviceKey":7})", defaultUrl, ""},
    };
    for (const auto& c : cases) {
        fs::remove(fs::path(tmpl) / "settings.json");
        if (!c.file.empty()) std::ofstream(fs::path(tmpl) / "settings.json") << c.file;
        settings::reload();
        // Both values are checked in each case, so a refused member has to fall back to its own
        // default.
        EXPECT_EQ(settings::serviceUrl(), c.url) << c.file;
        EXPECT_EQ(settings::serviceKey(), c.key) << c.file;
    }

    // $GLIM_SETTINGS names another file.
    std::ofstream(fs::path(tmpl) / "local.json")
        << R"({"serviceUrl":"http://127.0.0.1:4321/commonserver/service/"})";
    // The folder still holds the last case's settings.json, which has no serviceUrl, so the
    // expected URL can only come from local.json.
    setenv("GLIM_SETTINGS", (fs::path(tmpl) / "local.json").c_str(), 1);
    settings::reload();
    EXPECT_EQ(settings::serviceUrl(), "http://127.0.0.1:4321/commonserver/service/");
    // The variable belongs to the process and would otherwise point later tests at a file that is
    // deleted below.
    unsetenv("GLIM_SETTINGS");

    settings::reload();
    files.clearSearchPaths();
    for (const auto& p : savedPaths) files.addSearchPath(p);
    fs::remove_all(tmpl);
}
