// The scenario script parser: every command's shape, inline stage text, and errors by line.
// Only parsing is tested here; the scenario tests run what the commands do.
#include <gtest/gtest.h>

#include "hosts/headless/ScenarioScript.h"

using scenario::Command;

TEST(ScenarioScript, ParsesEveryCommand) {
    auto s = scenario::parseScript(
        "# a comment\n"
        "seed 42\n"
        "stage 3 stages/two\n"
        "stage 4\n"
        "moves 10\n"
        "grid\n"
        "# G .\n"
        "end\n"
        "endstage\n"
        "level 3   # trailing comment\n"
        "start\n"
        "wait 0.25\n"
        "touch down 10 20.5\n"
        "touch move 11 21\n"
        "touch up 12 22\n"
        "link 0,0 0,1 1,1\n"
        "tap 2,3\n"
        "key back\n"
        "dump\n"
        "expect targets.0.progress >= 4\n"
        "screenshot out.png\n"
        "drag 1,2 1,3 2,3\n"
        "touch move 4,5\n");
    ASSERT_TRUE(s.ok()) << s.errors[0];
    std::vector<Command::Type> types;
    for (auto& c : s.commands) types.push_back(c.type);
    EXPECT_EQ(types, (std::vector<Command::Type>{Command::Seed, Command::Stage, Command::StageText, Command::Level,
                                                  Command::Start, Command::Wait, Command::TouchDown, Command::TouchMove,
                                                  Command::TouchUp, Command::Link, Command::Tap, Command::KeyBack,
                                                  Command::Dump, Command::Expect, Command::Screenshot,
                                                  Command::Drag, Command::TouchMove}));
    EXPECT_EQ(s.commands[2].text, "moves 10\ngrid\n# G .\nend\n") << "stage text keeps its # cells";
    EXPECT_EQ(s.commands[3].number, 3);
    EXPECT_DOUBLE_EQ(s.commands[5].seconds, 0.25);
    EXPECT_FLOAT_EQ(s.commands[6].y, 20.5f);
    EXPECT_EQ(s.commands[9].cells, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 1}}));
    EXPECT_EQ(s.commands[13].op, ">=");
    EXPECT_EQ(s.commands[13].value, "4");
    EXPECT_EQ(s.commands[15].cells, (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}, {2, 3}}));
    EXPECT_TRUE(s.commands[6].cells.empty()) << "a touch at a point names no cell";
    EXPECT_EQ(s.commands[16].cells, (std::vector<std::pair<int, int>>{{4, 5}}));
}

TEST(ScenarioScript, ReportsBadLinesByNumber) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"seed x", "line 1: usage: seed N"},
        {"dump\nwait -1", "line 2: usage: wait SECONDS"},
        {"touch sideways 1 2", "line 1: touch phase"},
        {"link 0,0 9,9", "line 1: usage: link"},
        {"tap 0,0 0,1", "line 1: usage: tap"},
        {"drag", "line 1: usage: drag R,C"},
        {"drag 0,0 0,x", "line 1: usage: drag R,C"},
        {"touch down 1,2 3", "line 1: usage: touch down|move|up X Y|R,C"},
        {"touch up 8,0", "line 1: usage: touch"},
        {"touch move 5", "line 1: usage: touch"},
        {"expect step ~ 3", "line 1: usage: expect"},
        {"stage 2\nmoves 3", "line 1: stage text is not closed"},
        {"jump 3", "line 1: unknown command \"jump\""},
    };
    for (const auto& c : cases) {
        auto s = scenario::parseScript(c.text);
        ASSERT_FALSE(s.ok()) << c.text;
        EXPECT_EQ(s.errors[0].rfind(c.error, 0), 0u) << s.errors[0];
    }
}
