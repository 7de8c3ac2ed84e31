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

TEST(DeploymentSettings, AnalyticsKeyFromTheFileOrTheDefault) {
    std::string tmpl = (fs::temp_directory_path() / "glim-settings-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    auto& files = gx::FileUtils::getInstance();
    const auto savedPaths = files.getSearchPaths();
    files.clearSearchPaths();
    files.addSearchPath(tmpl);
    gx::setLogEnabled(false);

    struct Case {
        const char* file;  // nullptr: no settings file at all
        std::string expected;
    };
    const std::string fallback = Analytics::kDefaultAppKey;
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
        fs::remove(fs::path(tmpl) / "settings.json");
        if (c.file) std::ofstream(fs::path(tmpl) / "settings.json") << c.file;
        settings::reload();
        EXPECT_EQ(settings::analyticsKey(), c.expected) << (c.file ? c.file : "(no file)");
    }

    settings::reload();
    files.clearSearchPaths();
    for (const auto& p : savedPaths) files.addSearchPath(p);
    fs::remove_all(tmpl);
}
