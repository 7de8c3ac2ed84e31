// The scenario runner's cell gestures on the real game: a drag lifts at once without waiting
// for the board, a touch at a cell holds the link, and a cell off the board fails at its line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/base/Log.h"
#include "hosts/headless/ScenarioRunner.h"

namespace {

// A 4 x 4 board of 20 moves with one green pair at (0,0) and (0,1).
const char* kPairLevel =
    "seed 1\n"
    "stage 1\n"
    "moves 20\n"
    "target red 10\n"
    "stars 1000 2000 3000\n"
    "spawn green 25 yellow 25 orange 25 pink 25\n"
    "grid\n"
    "  Y O P Y\n"
    "  O P Y O\n"
    "  P Y O P\n"
    "  G G P Y\n"
    "end\n"
    "endstage\n"
    "lessons done\n"
    "level 1\n"
    "start\n"
    "wait 1\n";  // line 17

int run(const std::string& body, std::string& err) {
    gx::setLogEnabled(false);
    std::ostringstream out, errors;
    int code = scenario::runScenarioText(kPairLevel + body, "test.scn", out, errors);
    err = errors.str();
    return code;
}

TEST(ScenarioDrag, LiftsAtOnceAndLeavesTheWaitingToTheScript) {
    std::string err;
    EXPECT_EQ(run("drag 0,0 0,1\n"
                  "dump\n"
                  "expect step == 19\n"
                  "expect locked == true\n"  // the clear is still running: nothing waited for it
                  "wait 2\n"
                  "dump\n"
                  "expect locked == false\n"
                  "expect m_total == 100\n",
                  err),
              0)
        << err;
}

TEST(ScenarioDrag, ATouchAtACellHoldsTheLink) {
    std::string err;
    EXPECT_EQ(run("touch down 0,0\n"
                  "touch move 0,1\n"
                  "dump\n"
                  "expect counters.linkLength == 2\n"
                  "expect step == 20\n"
                  "touch up 0,1\n"
                  "wait 2\n"
                  "dump\n"
                  "expect step == 19\n",
                  err),
              0)
        << err;
}

TEST(ScenarioDrag, ACellOffTheBoardFailsAtItsLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"drag 0,0 4,0\n", "test.scn:18: drag: cell 4,0 is not on the board\n"},
        {"touch down 0,4\n", "test.scn:18: touch: cell 0,4 is not on the board\n"},
    };
    for (const auto& [body, reason] : cases) {
        std::string err;
        EXPECT_EQ(run(body, err), 1) << body;
        EXPECT_EQ(err, reason);
    }
}

}  // namespace
