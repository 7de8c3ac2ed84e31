// The golden samples of protocol/samples/ that the desktop host reads and writes: the sandbox.json
// written on first start, the store's own file, and a save file in the encoder's envelope under the
// sample key.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "hosts/sandbox/SandboxEncoder.h"
#include "hosts/sandbox/SandboxSettings.h"
#include "hosts/sandbox/SandboxStoreFile.h"

namespace fs = std::filesystem;

namespace {

// The build supplies the source directory, so the samples are found whatever folder the test is
// started from.
fs::path samples() { return fs::path(GLIM_SOURCE_DIR) / "protocol/samples"; }

// Binary mode keeps the comparison exact to the byte. A missing sample reads as an empty string,
// which is why the first test asserts that its sample is not empty.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SandboxSamples : public ::testing::Test {
protected:
    void SetUp() override {
        gx::setLogEnabled(false);
        // The process id and the test's name keep parallel runs apart. None of these tests has
        // parameters, so the name holds no slash and can serve as a folder name directly.
        folder =
            fs::temp_directory_path() / ("glim-samples-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(SandboxSamples, AFirstStartWritesTheSampleSettingsAndTheSampleReadsAsTheDefaults) {
    const std::string golden = readFile(samples() / "sandbox.json");
    ASSERT_FALSE(golden.empty());
    // Called for its side effect: the folder is empty, so the load writes the file compared next.
    SandboxSettings::load((folder / "sandbox.json").string());
    EXPECT_EQ(readFile(folder / "sandbox.json"), golden);

    // Moves these fields away from their defaults first, so the checks below show that apply
    // really set them from the sample.
    SandboxSettings edited;
    edited.store = SandboxSettings::Answer::Never;
    edited.storeDelayMillis = 1;
    edited.storeReports = 3;
    edited.offerWallReward = "7";
    edited.login = SandboxSettings::Answer::Fail;
    edited.token = "t";
    edited.player = {"1", "A", "p"};
    // Emptied so that the five friends found later must have come from the sample.
    edited.friends.clear();
    edited.shareResult = 3;
    edited.referrer = "r";
    ASSERT_TRUE(edited.apply(golden));
    const SandboxSettings defaults;
    EXPECT_EQ(edited.store, defaults.store);
    // Written out as literals, so a changed default shows up here even if the sample is
    // regenerated along with it.
    EXPECT_EQ(edited.storeDelayMillis, 800);
    EXPECT_EQ(edited.storeReports, 1);
    EXPECT_EQ(edited.offerWallReward, "100");
    EXPECT_EQ(edited.offerWallDelayMillis, 800);
    EXPECT_EQ(edited.login, SandboxSettings::Answer::Succeed);
    EXPECT_EQ(edited.loginDelayMillis, 500);
    EXPECT_EQ(edited.token, "sandbox-access-token");
    EXPECT_EQ(edited.player.id, "100000000000001");
    EXPECT_EQ(edited.player.name, "Sandbox Player");
    EXPECT_EQ(edited.player.picture, "demo/player.jpg");
    ASSERT_EQ(edited.friends.size(), 5u);
    EXPECT_EQ(edited.friends[1].name, "Kim");
    EXPECT_EQ(edited.friends[4].picture, "demo/jo.jpg");
    EXPECT_EQ(edited.shareResult, 0);
    EXPECT_EQ(edited.referrer, "desktop");
    // After all the edits, the settings must write the sample again byte for byte, which also
    // covers what is not checked singly.
    EXPECT_EQ(edited.toJson(), golden);
}

TEST_F(SandboxSamples, TheSampleEnvelopeDecodesUnderTheSampleKeyToTheSampleSaveDocument) {
    fs::copy_file(samples() / "envelope/sandbox.key", folder / "sandbox.key");
    // copy_file brings the sample's mode along; this narrows the copy to its owner, like a key the
    // encoder makes itself.
    fs::permissions(folder / "sandbox.key", fs::perms::owner_read | fs::perms::owner_write);
    SandboxEncoder encoder((folder / "sandbox.key").string());
    const std::string envelope = readFile(samples() / "envelope/gamedata.json");
    // Checked first, so a missing or plain sample fails here and not as a puzzling decode result.
    ASSERT_EQ(envelope.rfind("GS1:", 0), 0u);
    EXPECT_EQ(encoder.decode(envelope), readFile(samples() / "gamedata.json"));
}

}  // namespace

namespace {

TEST_F(SandboxSamples, TheStoresOwnFileReadsAndWritesBackByteForByte) {
    const std::string golden = readFile(samples() / "sandbox-store.json");
    SandboxStoreFile file;
    ASSERT_TRUE(file.apply(golden));
    EXPECT_EQ(file.nextOrder, 3);
    ASSERT_EQ(file.held.size(), 2u);
    EXPECT_EQ(file.held[0].product, "coconut1");
    // The id is made of the order's number and the time of the purchase in milliseconds, the form
    // the store test rebuilds.
    EXPECT_EQ(file.held[0].order, "sandbox-1-1700000000000");
    EXPECT_EQ(file.held[1].order, "") << "a store without order ids";
    // Reading and writing must not reorder or drop anything, or a held purchase would change from
    // one start to the next.
    EXPECT_EQ(file.toJson(), golden);
}

}  // namespace
