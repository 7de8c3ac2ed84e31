// The scenario runner's save handling: its writable folder is its own, restart reads the files
// back, a damaged file is logged and replaced by defaults, and the dump's saved-state keys.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "hosts/headless/ScenarioDump.h"
#include "hosts/headless/ScenarioRunner.h"
#include "hosts/headless/ScenarioScript.h"

namespace fs = std::filesystem;

namespace {

// A 4 x 4 board with one green pair and a single move: linking 0,0 0,1 wins at once.
const char* kOneMoveLevel =
    "stage 40\n"
    "moves 1\n"
    "target green 2\n"
    "stars 100 250 1000\n"
    "spawn yellow 25 orange 25 pink 25 blue 25\n"
    "grid\n"
    "  Y O P Y\n"
    "  O P Y O\n"
    "  P Y O P\n"
    "  G G P Y\n"
    "end\n"
    "endstage\n";

struct RunResult {
    int code = 0;
    std::string out, err;
};

// Runs quietly unless the log is what the test reads.
RunResult run(const std::string& script, bool log = false) {
    gx::setLogEnabled(log);
    std::ostringstream out, err;
    RunResult r;
    r.code = scenario::runScenarioText(script, "test.scn", out, err);
    r.out = out.str();
    r.err = err.str();
    gx::setLogEnabled(false);
    return r;
}

}  // namespace

TEST(ScenarioSaveCommands, ParsesClockRestartAndCorrupt) {
    auto s = scenario::parseScript("clock +2500\nclock +0.5\nrestart\ncorrupt gamedata.json\n");
    ASSERT_TRUE(s.ok()) << s.errors[0];
    ASSERT_EQ(s.commands.size(), 4u);
    EXPECT_EQ(s.commands[0].type, scenario::Command::Clock);
    EXPECT_DOUBLE_EQ(s.commands[0].seconds, 2500);
    EXPECT_DOUBLE_EQ(s.commands[1].seconds, 0.5);
    EXPECT_EQ(s.commands[2].type, scenario::Command::Restart);
    EXPECT_EQ(s.commands[3].type, scenario::Command::Corrupt);
    EXPECT_EQ(s.commands[3].text, "gamedata.json");

    // The clock only moves forward, and says so with its sign.
    for (const char* bad : {"clock 2500", "clock +", "clock +-5", "clock +1x", "clock", "restart now",
                            "corrupt", "corrupt a b"}) {
        auto b = scenario::parseScript(bad);
        EXPECT_FALSE(b.ok()) << bad;
    }
}

TEST(ScenarioSave, RunsInAFolderOfItsOwn) {
    // A folder of this run's own: two test runs at once must not share it.
    std::string tmpl = (fs::temp_directory_path() / "glim-wiring-player-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    fs::path player = tmpl;
    auto& files = gx::FileUtils::getInstance();
    files.setWritablePath(player.string());

    RunResult r = run(std::string(kOneMoveLevel) +
                      "level 40\nstart\nwait 1\nlink 0,0 0,1\nwait 2\nrestart\ndump\n"
                      "expect progress.completed == true\nexpect save.lives == 5\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::is_empty(player)) << "the scenario wrote into the player's folder";
    EXPECT_EQ(files.getWritablePath(), player.string() + "/");

    // A second run starts from a fresh folder: nothing of the first run's win is left.
    r = run("dump\nexpect save.lives == 5\nexpect progress.completed == false\n");
    EXPECT_EQ(r.code, 0) << r.err;
    files.setWritablePath("");
    fs::remove_all(player);
}

TEST(ScenarioSave, DamagedSaveIsLoggedAndTheDefaultsApply) {
    testing::internal::CaptureStderr();
    RunResult r = run(std::string(kOneMoveLevel) +
                          "level 40\ncorrupt gamedata.json\nrestart\ndump\nexpect save.lives == 5\n"
                          "level 40\ndump\nexpect outcome == playing\nexpect save.lives == 4\n",
                      true);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(log.find("gamedata.json cannot be read"), std::string::npos) << log;
    EXPECT_NE(log.find("kept as gamedata.json.unreadable-"), std::string::npos) << log;
}

TEST(ScenarioSave, CorruptTakesOnlyAPlainNameOfTheWritableFolder) {
    for (const char* name : {"../gamedata.json", "/etc/passwd", "sub/file", ".."}) {
        RunResult r = run(std::string("corrupt ") + name + "\n");
        EXPECT_EQ(r.code, 1) << name;
        EXPECT_NE(r.err.find("test.scn:1: corrupt:"), std::string::npos) << r.err;
    }
}

TEST(ScenarioSaveDump, SectionsAreWrittenAndReadByDottedKeys) {
    rapidjson::Document doc;
    doc.Parse(R"({"lives":3,"tools":{"hammer":2},"openDialogs":["refill","tag 100"],"flag":true})");
    ASSERT_FALSE(doc.HasParseError());
    scenario::DumpState state;
    scenario::addSection(state, "save", doc);
    std::string dump = scenario::writeDump(state);
    EXPECT_NE(
        dump.find(
            R"("save":{"lives":3,"tools":{"hammer":2},"openDialogs":["refill","tag 100"],"flag":true})"),
        std::string::npos)
        << dump;

    struct Case {
        const char* key;
        const char* value;
    } cases[] = {{"save.lives", "3"},
                 {"save.tools.hammer", "2"},
                 {"save.openDialogs.length", "2"},
                 {"save.openDialogs.1", "tag 100"},
                 {"save.flag", "true"}};
    for (const Case& c : cases) {
        std::string out;
        ASSERT_TRUE(scenario::dumpValue(state, c.key, out)) << c.key;
        EXPECT_EQ(out, c.value) << c.key;
    }
    std::string out;
    EXPECT_FALSE(scenario::dumpValue(state, "save.tools", out)) << "only leaves have values";
    EXPECT_EQ(scenario::checkExpect(&state, "save.lives", "<", "4"), "");
}
