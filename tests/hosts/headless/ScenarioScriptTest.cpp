// The scenario script parser: every command's shape, inline stage text, and errors by line.
// Only parsing is tested here; the scenario tests run what the commands do.
#include <gtest/gtest.h>

#include "hosts/headless/ScenarioScript.h"

using scenario::Command;

// One script with the commands in a known order, so that the indexes used below follow from the
// list of types.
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
        "touch move 4,5\n"
        "tool wand\n"
        "press items.ok\n"
        "reach 40\n");
    // The first error is printed on failure, because the type list below would not explain why
    // parsing went wrong.
    ASSERT_TRUE(s.ok()) << s.errors[0];
    std::vector<Command::Type> types;
    for (auto& c : s.commands) types.push_back(c.type);
    // The 26 script lines give 20 commands: the comment gives none, and the six lines from "stage
    // 4" to "endstage" fold into one StageText. A stage line that names a file becomes Stage
    // instead and needs no endstage.
    EXPECT_EQ(types, (std::vector<Command::Type>{
                         Command::Seed,      Command::Stage,  Command::StageText,  Command::Level,
                         Command::Start,     Command::Wait,   Command::TouchDown,  Command::TouchMove,
                         Command::TouchUp,   Command::Link,   Command::Tap,        Command::KeyBack,
                         Command::Dump,      Command::Expect, Command::Screenshot, Command::Drag,
                         Command::TouchMove, Command::Tool,   Command::Press,      Command::Reach}));
    // Inside stage text a # is a board cell, so comment stripping must not touch these lines. The
    // text runs up to endstage, which is left out, and keeps its newlines.
    EXPECT_EQ(s.commands[2].text, "moves 10\ngrid\n# G .\nend\n") << "stage text keeps its # cells";
    // Outside stage text the trailing comment is cut off before the number is read.
    EXPECT_EQ(s.commands[3].number, 3);
    EXPECT_DOUBLE_EQ(s.commands[5].seconds, 0.25);
    EXPECT_FLOAT_EQ(s.commands[6].y, 20.5f);
    EXPECT_EQ(s.commands[9].cells, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 1}}));
    EXPECT_EQ(s.commands[13].op, ">=");
    // The value stays text; whether it is compared as a number is decided when the expectation is
    // checked.
    EXPECT_EQ(s.commands[13].value, "4");
    EXPECT_EQ(s.commands[15].cells, (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}, {2, 3}}));
    EXPECT_TRUE(s.commands[6].cells.empty()) << "a touch at a point names no cell";
    // Touch takes either a point or a cell. One filled entry here, against none for a point, is
    // how the two forms are told apart.
    EXPECT_EQ(s.commands[16].cells, (std::vector<std::pair<int, int>>{{4, 5}}));
    EXPECT_EQ(s.commands[17].text, "wand");
    EXPECT_EQ(s.commands[18].text, "items.ok");
    EXPECT_EQ(s.commands[19].number, 40);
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
        {"tool saw", "line 1: usage: tool hammer|scissors|wand|bomb"},
        {"tool", "line 1: usage: tool"},
        {"press", "line 1: usage: press ID"},
        {"press a b", "line 1: usage: press ID"},
        {"reach 0", "line 1: usage: reach N"},
        {"reach 101", "line 1: usage: reach N"},
    };
    for (const auto& c : cases) {
        auto s = scenario::parseScript(c.text);
        // Has to stop the test here, since errors[0] does not exist when the script parsed.
        ASSERT_FALSE(s.ok()) << c.text;
        // Compares only the start of the message, so the rest of a usage text can change without
        // touching the table.
        EXPECT_EQ(s.errors[0].rfind(c.error, 0), 0u) << s.errors[0];
    }
}

// Covers the commands a recorded play is made of, with framestep in the first place, where it has
// to stand.
TEST(ScenarioScript, ParsesTheCommandsOfARecording) {
    auto s = scenario::parseScript(
        "framestep 50000\n"
        "clock +98234488.043379\n"
        "file sandbox.json raw e30=\n"
        "file gamedata.json sealed eyJjdXJMaXZlcyI6Mn0=\n"
        "file levelbuttondata.csv none\n"
        "file empty.txt raw\n"
        "launch 450x800 --level 3 --seed 7\n"
        "frames 1071 16667*3 0\n"
        "touch cancel 193.751114 425.706665\n"
        "key back down\n"
        "key back up\n"
        "background\n"
        "foreground\n"
        "resize 800 600\n"
        "restart\n");
    ASSERT_TRUE(s.ok()) << s.errors[0];
    std::vector<Command::Type> types;
    for (auto& c : s.commands) types.push_back(c.type);
    EXPECT_EQ(types, (std::vector<Command::Type>{Command::FrameStep, Command::Clock, Command::File,
                                                 Command::File, Command::File, Command::File, Command::Launch,
                                                 Command::Frames, Command::TouchCancel, Command::KeyBackDown,
                                                 Command::KeyBackUp, Command::Background, Command::Foreground,
                                                 Command::Resize, Command::Restart}));
    EXPECT_EQ(s.commands[0].number, 50000);
    // The data is decoded while parsing: the four characters e30= carry one pad sign and so give
    // two bytes, {}.
    EXPECT_EQ(s.commands[2].value, "{}");
    EXPECT_EQ(s.commands[3].op, "sealed");
    // Sealed data is written in the script as base64 of the plain text, just like raw; op alone
    // carries the difference to whoever writes the file.
    EXPECT_EQ(s.commands[3].value, "{\"curLives\":2}");
    EXPECT_EQ(s.commands[4].op, "none");
    // Raw with nothing after it is accepted and gives an empty value, so code that handles files
    // has to look at op to tell it from none.
    EXPECT_EQ(s.commands[5].value, "");
    EXPECT_EQ(s.commands[6].width, 450);
    EXPECT_EQ(s.commands[6].height, 800);
    // Only the size is taken apart; the words after it are kept in order and unread, so the parser
    // does not judge launch options.
    EXPECT_EQ(s.commands[6].words, (std::vector<std::string>{"--level", "3", "--seed", "7"}));
    // The pairs are length and count. A length without a star counts once, and a length of 0 is
    // valid although a count of 0 is not.
    EXPECT_EQ(s.commands[7].frames,
              (std::vector<std::pair<long long, long long>>{{1071, 1}, {16667, 3}, {0, 1}}));
    EXPECT_FLOAT_EQ(s.commands[8].x, 193.751114f);
    EXPECT_EQ(s.commands[13].width, 800);
}

TEST(ScenarioScript, RefusesMalformedRecordingLines) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"frames", "line 1: usage: frames"},
        {"frames 16667*0", "line 1: usage: frames"},
        {"frames -5", "line 1: usage: frames"},
        {"frames 1000001", "line 1: usage: frames"},
        {"frames 16667*", "line 1: usage: frames"},
        {"frames 16.6", "line 1: usage: frames"},
        {"framestep 999", "line 1: usage: framestep"},
        {"seed 1\nframestep 50000", "line 2: framestep must be the first command"},
        {"launch 450", "line 1: usage: launch WxH"},
        {"launch 10x800", "line 1: usage: launch WxH"},
        {"launch 450x800x2", "line 1: usage: launch WxH"},
        {"resize 450", "line 1: usage: resize W H"},
        {"resize 450 99999", "line 1: usage: resize W H"},
        {"background now", "line 1: background takes no arguments"},
        {"file gamedata.json", "line 1: usage: file NAME"},
        {"file ../gamedata.json none", "line 1: usage: file NAME"},
        {"file .. none", "line 1: usage: file NAME"},
        {"file a raw e30", "line 1: usage: file NAME"},   // not a multiple of four
        {"file a raw e3==", "line 1: usage: file NAME"},  // pad bits that are not zero
        {"file a raw e=0=", "line 1: usage: file NAME"},  // padding inside
        {"file a raw e3!=", "line 1: usage: file NAME"},  // outside the alphabet
        {"file a sideways e30=", "line 1: usage: file NAME"},
        {"key back twice", "line 1: usage: key back [down|up]"},
        {"touch lift 1 2", "line 1: touch phase"},
    };
    for (const auto& c : cases) {
        auto s = scenario::parseScript(c.text);
        ASSERT_FALSE(s.ok()) << c.text;
        // The script text is printed too, because many cases share the same usage message and
        // could not be told apart by the error alone.
        EXPECT_EQ(s.errors[0].rfind(c.error, 0), 0u) << c.text << ": " << s.errors[0];
    }
}
