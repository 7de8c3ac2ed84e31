// A play written down as it happens, as a scenario script that replays it: each command goes to
// the file before the game gets it, so the file on disk always ends with what the game was doing
// (a crash leaves a script that leads up to it). Frames of a frames line are merged in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Types.h"
#include "engine/event/Event.h"

namespace scenario {

struct DumpState;

class RecordingWriter {
public:
    // A recording stops (with a comment saying so) once it would grow past this many bytes.
    static constexpr size_t kDefaultLimit = 4u << 20;

    RecordingWriter() = default;
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    // Creates (or empties) `path`, owner-only; false, logged, when it cannot.
    bool open(const std::string& path, size_t limitBytes = kDefaultLimit);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    // True once the size limit or a write error ended the recording early.
    bool stopped() const { return m_stopped; }
    const std::string& path() const { return m_path; }
    // Bytes written so far.
    size_t size() const;

    // "# text" (one line; line breaks in `text` become spaces).
    void comment(const std::string& text);
    // One command line as it stands ("start", "seed 5").
    void command(const std::string& line);
    // One frame `micros` long, added to the frames line being written (equal frames as US*K).
    void frame(int64_t micros);

    void touch(gx::TouchPhase phase, const gx::Vec2& at);
    // The wall clock alone moves on by `micros` ("clock +S.SSSSSS").
    void wallClock(int64_t micros);
    void launch(int width, int height, const std::vector<std::string>& flags);
    // A file of the writable folder as the launch finds it: "none" (absent), "raw" bytes, or the
    // "sealed" plain text of a save file, which the replay seals with its own save key.
    void file(const std::string& name, const std::string& mode, const std::string& bytes = "");
    // "dump", then expects of the dump's main values and every cell, so that a replay that does
    // not reach the same state fails on the line that says where.
    void dumpWithExpects(const DumpState& state);

    // Numbers as commands write them: a float and a double that read back to the same value.
    static std::string formatFloat(float v);
    static std::string formatDouble(double v);
    static std::string formatMicros(int64_t micros);  // "S.SSSSSS", exact

private:
    bool append(const std::string& line);
    void closeFramesLine();
    void writeFramesLine();
    void stop(const char* why);

    int m_fd = -1;
    std::string m_path;
    size_t m_limit = kDefaultLimit;
    size_t m_end = 0;  // where the next line starts
    bool m_stopped = false;
    // The frames line being written at m_end, as (microseconds, count) items; rewritten in place.
    std::vector<std::pair<int64_t, int64_t>> m_frames;
    size_t m_framesLength = 0;
};

}  // namespace scenario
