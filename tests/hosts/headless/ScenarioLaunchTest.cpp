// The runner's side of a recording's commands when they cannot be carried out: each stops the run
// at its line with the reason, and nothing is written outside the run's own writable folder.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/base/Log.h"
#include "hosts/headless/ScenarioRunner.h"

namespace {

TEST(ScenarioLaunch, CommandsThatCannotBeCarriedOutStopTheRunAtTheirLine) {
    gx::setLogEnabled(false);
    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {"launch 450x800 --level 9999\n", "test:1: launch: the game did not start"},
        {"dump\nbackground\n", "test:2: background: no game was launched"},
        {"foreground\n", "test:1: foreground: no game was launched"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(scenario::runScenarioText(c.script, "test", out, err), 1) << c.script;
        EXPECT_EQ(err.str().rfind(c.error, 0), 0u) << err.str();
    }
    gx::setLogEnabled(true);
}

}  // namespace
