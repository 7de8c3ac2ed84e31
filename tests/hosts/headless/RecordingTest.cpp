// The recording writer and the folder that keeps the recordings few: equal frames merge in place,
// the file is a whole script at every moment, a recording stops at its size limit saying so, and
// the writable folder keeps only the newest plays and crash recordings.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "hosts/headless/Recording.h"
#include "hosts/headless/RecordingFolder.h"
#include "hosts/headless/ScenarioScript.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives a test an empty folder named after the process and deletes it afterwards. Tests of one
// process reuse the same name one after another, which works because SetUp clears it first.
class RecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() / ("glim-recording-" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left behind; a folder that does
        // not exist is no error here.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }
    fs::path m_folder;
};

// Reads the file back while the writer is still open, so what was recorded has to reach the disk
// without waiting for close.
TEST_F(RecordingTest, FramesMergeInPlaceAndTheFileIsAlwaysAWholeScript) {
    const fs::path path = m_folder / "play.scn";
    scenario::RecordingWriter writer;
    ASSERT_TRUE(writer.open(path.string()));
    writer.command("launch 450x800 --level 1");
    writer.frame(16667);
    // Even a single frame ends its line with a newline, which later frames of the same line have
    // to write over.
    EXPECT_EQ(readAll(path), "launch 450x800 --level 1\nframes 16667\n");
    writer.frame(16667);
    writer.frame(16667);
    writer.frame(250000);
    // Two more equal frames turn 16667 into 16667*3 on the line already written. A different
    // length is appended to that line and does not start a new one.
    EXPECT_EQ(readAll(path), "launch 450x800 --level 1\nframes 16667*3 250000\n");
    writer.touch(gx::TouchPhase::Began, {193.751114f, 425.706665f});
    // Given in microseconds but written as seconds with six decimals: 216889 becomes +0.216889.
    writer.wallClock(216889);
    // The line break has to become a space, or "lines" would stand on a line of its own and be
    // parsed as an unknown command.
    writer.comment("two\nlines");
    // The lengths run from 16000 to 16020 and all differ, so nothing merges: the first 20 fill one
    // line and 16020 starts the next.
    for (int i = 0; i < 21; ++i) writer.frame(16000 + i);  // 20 to a line
    const std::string text = readAll(path);
    EXPECT_EQ(text.substr(0, text.find("frames 16000")),
              "launch 450x800 --level 1\nframes 16667*3 250000\ntouch down 193.751114 425.706665\n"
              "clock +0.216889\n# two lines\n");
    // Searching back from size - 2 skips the newline that ends the file, so the match is the one
    // before the last line.
    EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1), "frames 16020\n");
    const scenario::Script script = scenario::parseScript(text);
    ASSERT_TRUE(script.ok()) << script.errors[0];
    // Launch, frames, touch, clock and the two lines of the last loop make six; the comment is not
    // a command.
    EXPECT_EQ(script.commands.size(), 6u);
    EXPECT_FLOAT_EQ(script.commands[2].x, 193.751114f);
    EXPECT_DOUBLE_EQ(script.commands[3].seconds, 0.216889);
}

// Writes far more than the limit allows, then checks that the cut leaves a script that still
// parses.
TEST_F(RecordingTest, ARecordingStopsAtItsSizeLimitAndSaysSo) {
    const fs::path path = m_folder / "long.scn";
    scenario::RecordingWriter writer;
    ASSERT_TRUE(writer.open(path.string(), 1000));
    // Neighbouring lengths differ, so no frames merge. At about six bytes a frame, the loop asks
    // for some 6000 bytes against a limit of 1000.
    for (int i = 0; i < 1000; ++i) writer.frame(16000 + i % 7);
    writer.command("dump");
    EXPECT_TRUE(writer.stopped());
    const std::string text = readAll(path);
    // The closing note counts towards the limit as well, so the writer has to stop early enough to
    // leave room for it.
    EXPECT_LE(text.size(), 1000u);
    EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1),
              "# the recording stops here: it reached its size limit\n");
    EXPECT_TRUE(scenario::parseScript(text).ok());
    // A command given after the stop is dropped without a trace, however short it is.
    EXPECT_EQ(text.find("dump"), std::string::npos);
}

// Fills the folder with more recordings than are kept, asks for the name of a new play, and looks
// at what survived.
TEST_F(RecordingTest, TheWritableFolderKeepsTheNewestPlaysAndCrashes) {
    const std::string writable = m_folder.string() + "/";
    fs::create_directories(m_folder / "recordings");
    // The names differ in their last digit, 1 being the oldest and 7 the newest. With the same
    // number of digits throughout, text order is also time order.
    for (int i = 1; i <= 7; ++i) {
        std::ofstream(m_folder / "recordings" / ("play-170000000000" + std::to_string(i) + ".scn"))
            << "dump\n";
        std::ofstream(m_folder / ("crash-170000000000" + std::to_string(i) + ".scn")) << "dump\n";
        std::ofstream(m_folder / ("crash-170000000000" + std::to_string(i) + ".txt")) << "glim crash\n";
    }
    // A file that is not named like a recording must survive the clearing.
    std::ofstream(m_folder / "recordings" / "notes.txt") << "mine\n";

    // Clears old recordings and returns the path for the new one. Of the seven old plays, 4 to 7
    // remain, so that the new play makes five.
    const std::string next = scenario::recordings::preparePlayRecording(writable, 1700000000009);
    EXPECT_EQ(next, (m_folder / "recordings" / "play-1700000000009.scn").string());
    // The file has to exist for the last check below: the same time then yields a name with -2
    // added.
    std::ofstream(next) << "dump\n";
    std::vector<std::string> plays, crashes;
    for (const auto& e : fs::directory_iterator(m_folder / "recordings"))
        plays.push_back(e.path().filename().string());
    for (const auto& e : fs::directory_iterator(m_folder))
        if (e.path().extension() == ".scn") crashes.push_back(e.path().filename().string());
    // Directory iteration has no set order, so the names are sorted before they are compared.
    std::sort(plays.begin(), plays.end());
    std::sort(crashes.begin(), crashes.end());
    EXPECT_EQ(plays, (std::vector<std::string>{"notes.txt", "play-1700000000004.scn",
                                               "play-1700000000005.scn", "play-1700000000006.scn",
                                               "play-1700000000007.scn", "play-1700000000009.scn"}));
    EXPECT_EQ(crashes.size(), static_cast<size_t>(scenario::recordings::kKeptCrashes));
    // The oldest of the seven left is 3, so 1 and 2 were removed.
    EXPECT_EQ(crashes.front(), "crash-1700000000003.scn");
    EXPECT_TRUE(fs::exists(m_folder / "crash-1700000000001.txt")) << "reports stay";

    // A second play in the same millisecond gets a name of its own.
    EXPECT_EQ(scenario::recordings::preparePlayRecording(writable, 1700000000009),
              (m_folder / "recordings" / "play-1700000000009-2.scn").string());
}

}  // namespace
