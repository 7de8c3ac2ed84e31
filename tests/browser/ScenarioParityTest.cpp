// The scenario scripts of tests/scenarios run in the page (the real WebGL renderer, the virtual
// clock) print the same dumps as glim-scenario prints on the desktop, and hold the same expects.
// Scripts that wait for the web service in real time are left to the desktop's online tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "PageFixture.h"
#include "testkit/Subprocess.h"

namespace webtest {
namespace {

namespace fs = std::filesystem;

// Reaches the web service and waits for its answers in real time (`online`, `login`).
bool reachesTheService(const std::string& script) {
    const std::string text = svc::testkit::readFile(script);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        line.erase(0, line.find_first_not_of(" \t"));
        if (line.rfind("online", 0) == 0 || line.rfind("login", 0) == 0) return true;
        at = end + 1;
    }
    return false;
}

class ScenarioParity : public PageFixture {};

TEST_F(ScenarioParity, EveryScriptDumpsAsOnTheDesktop) {
    // The scripts and the stage files their build compiled, served beside the page.
    const std::string scripts = m_site + "/scenarios";
    fs::create_directories(scripts + "/stages");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(std::string(GLIM_SOURCE_DIR) + "/tests/scenarios")) {
        if (entry.path().extension() != ".scn") continue;
        fs::copy_file(entry.path(), scripts + "/" + entry.path().filename().string());
        names.push_back(entry.path().filename().string());
    }
    for (const auto& entry : fs::directory_iterator(GLIM_SCENARIO_STAGES))
        fs::copy_file(entry.path(), scripts + "/stages/" + entry.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_GT(names.size(), 20u);

    std::vector<std::string> skipped;
    int compared = 0;
    for (const std::string& name : names) {
        const std::string script = scripts + "/" + name;
        if (reachesTheService(script)) {
            skipped.push_back(name);
            continue;
        }
        const std::string desktop =
            svc::testkit::capture({GLIM_SCENARIO_BINARY, script}, m_dir + "/desktop-" + name + ".log");
        ASSERT_TRUE(browser().open(m_service.origin() + "/?no-offline&scenario=scenarios/" + name)) << name;
        ASSERT_TRUE(waitFor("window.Module && Module.glimScenario", 120)) << name << "\n" << log();
        EXPECT_EQ(js("Module.glimScenario.code"), "0") << name << ": " << js("Module.glimScenario.err");
        const std::string page = js("Module.glimScenario.out");
        rapidjson::Document text;
        text.Parse(page.c_str());
        ASSERT_TRUE(text.IsString()) << name;
        EXPECT_EQ(std::string(text.GetString(), text.GetStringLength()), desktop) << name;
        ++compared;
    }
    std::string list;
    for (const std::string& name : skipped) list += " " + name;
    std::printf("compared %d scripts; left to the desktop (they reach the web service):%s\n", compared,
                list.c_str());
    EXPECT_GT(compared, 20);
}

}  // namespace
}  // namespace webtest
