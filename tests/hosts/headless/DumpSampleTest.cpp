// The dump-line sample of protocol/samples/: the sample script, which opens the stage-file sample,
// prints exactly the sample dump line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "hosts/headless/ScenarioRunner.h"

namespace {

TEST(DumpSample, TheSampleScriptPrintsTheSampleDumpLine) {
    const auto samples = std::filesystem::path(GLIM_SOURCE_DIR) / "protocol/samples";
    std::ifstream in(samples / "dump.jsonl", std::ios::binary);
    std::stringstream golden;
    golden << in.rdbuf();
    ASSERT_FALSE(golden.str().empty());

    gx::setLogEnabled(false);
    std::ostringstream out, err;
    ASSERT_EQ(scenario::runScenarioFile((samples / "dump.scn").string(), out, err), 0) << err.str();
    EXPECT_EQ(out.str(), golden.str());
}

}  // namespace
