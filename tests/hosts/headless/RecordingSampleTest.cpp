// The recording sample of protocol/samples/ (a window play as the desktop wrote it): it replays to
// the sample dumps, and what the parser reads from it the recording writer writes back byte for
// byte (frame lengths, touch points, clock moves, files, the launch).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/base/Log.h"
#include "hosts/headless/Recording.h"
#include "hosts/headless/ScenarioRunner.h"
#include "hosts/headless/ScenarioScript.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary mode so that the byte comparisons below see the file untranslated. A file that
// cannot be opened gives an empty string, not an error.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const fs::path kSamples = fs::path(GLIM_SOURCE_DIR) / "protocol/samples";

TEST(RecordingSample, ReplaysToTheSampleDumps) {
    const std::string golden = readAll(kSamples / "recording.jsonl");
    // Without this check a missing golden file would read as empty and match a run that printed
    // nothing.
    ASSERT_FALSE(golden.empty());
    gx::setLogEnabled(false);
    std::ostringstream out, err;
    ASSERT_EQ(scenario::runScenarioFile((kSamples / "recording.scn").string(), out, err), 0) << err.str();
    EXPECT_EQ(out.str(), golden);
}

// Walks the parsed commands in step with the source lines and feeds both to a writer. A value that
// loses precision on the way through parser or writer shows up as a byte difference.
TEST(RecordingSample, TheWriterWritesWhatTheParserReadBackByteForByte) {
    const std::string sample = readAll(kSamples / "recording.scn");
    std::vector<std::string> lines;
    std::istringstream in(sample);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const scenario::Script script = scenario::parseScript(sample);
    ASSERT_TRUE(script.ok());

    // The process id keeps test processes running at the same time from writing to the same copy.
    const fs::path copy =
        fs::temp_directory_path() / ("glim-recording-copy-" + std::to_string(::getpid()) + ".scn");
    scenario::RecordingWriter writer;
    ASSERT_TRUE(writer.open(copy.string()));
    // The 1-based number of the first source line not yet written back.
    size_t nextLine = 1;
    // Comment lines go back as they stand; each command through the writer's own form of it.
    auto commentsBefore = [&](size_t line) {
        // Lines without the "# " prefix are passed over, so a blank line in the sample would be
        // lost and fail the comparison. The two prefix characters are cut off because the writer
        // adds them itself.
        for (; nextLine < line; ++nextLine)
            if (lines[nextLine - 1].rfind("# ", 0) == 0) writer.comment(lines[nextLine - 1].substr(2));
    };
    using scenario::Command;
    for (const Command& cmd : script.commands) {
        commentsBefore(static_cast<size_t>(cmd.line));
        nextLine = static_cast<size_t>(cmd.line) + 1;
        switch (cmd.type) {
            case Command::Frames:
                // A run is expanded to single frames, so 16667*3 becomes three calls and the
                // writer has to merge them again to reproduce the line.
                for (const auto& [us, count] : cmd.frames)
                    for (long long k = 0; k < count; ++k) writer.frame(us);
                break;
            case Command::TouchDown:
                writer.touch(gx::TouchPhase::Began, {cmd.x, cmd.y});
                break;
            case Command::TouchMove:
                writer.touch(gx::TouchPhase::Moved, {cmd.x, cmd.y});
                break;
            case Command::TouchUp:
                writer.touch(gx::TouchPhase::Ended, {cmd.x, cmd.y});
                break;
            case Command::TouchCancel:
                writer.touch(gx::TouchPhase::Cancelled, {cmd.x, cmd.y});
                break;
            case Command::Clock:
                // The product may land just below the whole microsecond, and plain truncation
                // would then lose one; rounding recovers the number that was written.
                writer.wallClock(std::llround(cmd.seconds * 1e6));
                break;
            case Command::Launch:
                writer.launch(cmd.width, cmd.height, cmd.words);
                break;
            case Command::File:
                // The value holds the decoded bytes, so the writer has to encode them again to the
                // same base64.
                writer.file(cmd.text, cmd.op, cmd.value);
                break;
            default:
                // Other commands are copied as source text, so for them the test shows that the
                // line passes through unchanged, not that it can be rebuilt from the parsed
                // fields.
                writer.command(lines[static_cast<size_t>(cmd.line) - 1]);
                break;
        }
    }
    // One past the last line, so that comments after the final command are written too.
    commentsBefore(lines.size() + 1);
    writer.close();
    // An EXPECT rather than an ASSERT, so the copy is removed even when the texts differ.
    EXPECT_EQ(readAll(copy), sample);
    fs::remove(copy);
}

}  // namespace
