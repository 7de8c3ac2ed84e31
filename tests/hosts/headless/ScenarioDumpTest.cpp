// The dump line and the expect checks that scenario scripts are written with.
// Keys, operators and values are given as a script would write them.
#include <gtest/gtest.h>

#include "hosts/headless/ScenarioDump.h"

// Builds a 2 x 2 state by hand and checks both the written line and the values that expect keys
// find in it.
TEST(ScenarioDump, ExpectReadsDottedKeysBoardCellsAndCounts) {
    scenario::DumpState s;
    s.screen = "play";
    s.level = 3;
    s.step = 19;
    s.outcome = "won";
    s.targets.push_back({1, 2, 10, 4});
    s.total = 100;
    s.rows = 2;
    s.cols = 2;
    // The cells run row by row from the bottom, as type, selected, bomb, poison, ice. The third
    // entry, 117, is therefore row 1, column 0: it is cell.1.0, but grid.0.0 because the grid is
    // written top row first. Type 102 occurs twice, which count.102 reads.
    s.cells = {{102}, {103, false, true}, {117, false, false, true}, {102, true, false, false, 2}};
    s.counters = {{"tempCircles", 1}};
    std::string d = scenario::writeDump(s);
    // rfind with position 0 matches only at the start, so this pins the order of the first keys.
    EXPECT_EQ(d.rfind("{\"screen\":\"play\",\"level\":3,\"step\":19,\"levelPassed\":false,\"outcome\":"
                      "\"won\",\"targets\":[{\"type\":1,",
                      0),
              0u)
        << d;
    EXPECT_NE(d.find("\"m_total\":100,"), std::string::npos) << d;
    EXPECT_NE(
        d.find("\"grid\":[[{\"type\":117,\"selected\":false,\"bomb\":false,\"poison\":true,\"ice\":0},"),
        std::string::npos)
        << d;
    // The dump has to stay on one line, so the line break is not part of the returned text.
    EXPECT_EQ(d.find('\n'), std::string::npos);

    struct Case {
        const char* key;
        const char* op;
        const char* value;
        bool holds;
    } cases[] = {
        {"screen", "==", "play", true},
        {"level", "==", "3", true},
        {"step", "<", "20", true},
        {"step", ">=", "20", false},
        {"outcome", "==", "won", true},
        {"outcome", "!=", "won", false},
        {"targets.0.progress", "==", "4", true},
        {"m_total", "==", "100.0", true},
        {"grid.0.0.type", "==", "117", true},  // the top row comes first
        {"cell.1.0.poison", "==", "true", true},
        {"cell.0.1.bomb", "==", "true", true},
        {"cell.1.1.ice", "==", "2", true},
        {"count.102", "==", "2", true},
        {"counters.tempCircles", "==", "1", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scenario::checkExpect(&s, c.key, c.op, c.value).empty(), c.holds) << c.key;

    // A key that names nothing, such as a misspelling or row 2 of a two-row grid, gives its own
    // reason rather than a plain mismatch. So do an ordering operator on text and a check made
    // before any dump.
    EXPECT_NE(scenario::checkExpect(&s, "stpe", "==", "1").find("no such value"), std::string::npos);
    EXPECT_NE(scenario::checkExpect(&s, "grid.2.0.type", "==", "1").find("no such value"), std::string::npos);
    EXPECT_NE(scenario::checkExpect(&s, "outcome", "<", "1").find("not a number"), std::string::npos);
    EXPECT_NE(scenario::checkExpect(nullptr, "step", "==", "1").find("no dump"), std::string::npos);
    EXPECT_EQ(scenario::checkExpect(&s, "step", "==", "18"), "expect step == 18 failed: the value is 19");
}
