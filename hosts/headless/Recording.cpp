// The recording writer. Lines are written with pwrite at known offsets, so the frames line being
// filled can be rewritten where it stands: it only ever grows, and the file on disk is at every
// moment a whole script ending in a line feed.
#include "hosts/headless/Recording.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"
#include "hosts/headless/Base64.h"
#include "hosts/headless/ScenarioDump.h"

namespace scenario {

namespace {

// Items per frames line: short enough to read, long enough that frames cost a few bytes each.
constexpr size_t kFramesPerLine = 20;
// Room kept below the limit for the line that says the recording stops.
constexpr size_t kStopNoteRoom = 128;

const char* phaseWord(gx::TouchPhase phase) {
    switch (phase) {
        case gx::TouchPhase::Began:
            return "down";
        case gx::TouchPhase::Moved:
            return "move";
        case gx::TouchPhase::Ended:
            return "up";
        case gx::TouchPhase::Cancelled:
            return "cancel";
    }
    // Reached only when `phase` holds a value outside the four cases; the line still needs a word
    // there.
    return "cancel";
}

}  // namespace

RecordingWriter::~RecordingWriter() { close(); }

bool RecordingWriter::open(const std::string& path, size_t limitBytes) {
    // Ends a recording still open on this object, so that its descriptor is not lost when m_fd is
    // overwritten.
    close();
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        gx::log("recording: cannot write %s (%s); this play is not recorded", path.c_str(),
                std::strerror(errno));
        return false;
    }
    m_path = path;
    // The floor leaves space for the stop note and as much again for lines: a limit of 100 becomes
    // 256.
    m_limit = limitBytes > 2 * kStopNoteRoom ? limitBytes : 2 * kStopNoteRoom;
    m_end = 0;
    m_stopped = false;
    m_frames.clear();
    m_framesLength = 0;
    return true;
}

void RecordingWriter::close() {
    // Lets close run twice: open and the destructor call it whether or not a file is open.
    if (m_fd < 0) return;
    // Moves the length of the frames line into m_end, so size() gives the same total after
    // closing.
    closeFramesLine();
    ::close(m_fd);
    m_fd = -1;
}

// m_end counts finished lines only. With m_end at 100 and "frames 16667*3" being filled, its 15
// bytes make 115.
size_t RecordingWriter::size() const { return m_end + m_framesLength; }

void RecordingWriter::stop(const char* why) {
    if (m_stopped) return;
    // Must come before the note is written: m_end then lies behind the frames line instead of at
    // its start, where the note would overwrite it.
    closeFramesLine();
    m_stopped = true;
    const std::string note = std::string("# the recording stops here: ") + why + "\n";
    // Needs no limit check, because append and writeFramesLine keep kStopNoteRoom free; the longer
    // of the two notes takes 58 bytes.
    if (m_fd >= 0 && ::pwrite(m_fd, note.data(), note.size(), static_cast<off_t>(m_end)) ==
                         static_cast<ssize_t>(note.size()))
        m_end += note.size();
    gx::log("recording: %s stops: %s", m_path.c_str(), why);
}

bool RecordingWriter::append(const std::string& line) {
    if (m_fd < 0 || m_stopped) return false;
    // Any other line ends the frames line, since m_end has to point behind the frames before it is
    // used below.
    closeFramesLine();
    const std::string text = line + "\n";
    if (m_end + text.size() + kStopNoteRoom > m_limit) {
        stop("it reached its size limit");
        return false;
    }
    // A short write counts as a failure too, and m_end then stays where the line began.
    if (::pwrite(m_fd, text.data(), text.size(), static_cast<off_t>(m_end)) !=
        static_cast<ssize_t>(text.size())) {
        stop("the file could not be written");
        return false;
    }
    m_end += text.size();
    return true;
}

void RecordingWriter::closeFramesLine() {
    if (m_frames.empty()) return;
    // The bytes are already in the file, so closing the line is bookkeeping only; the next frame
    // starts a new one.
    m_end += m_framesLength;
    m_frames.clear();
    m_framesLength = 0;
}

// Rebuilds the whole line from m_frames and writes it at m_end, over its earlier form. Two frames
// of 16667 and one of 33334 give "frames 16667*2 33334".
void RecordingWriter::writeFramesLine() {
    std::string text = "frames";
    char item[48];
    for (const auto& [us, count] : m_frames) {
        if (count == 1) std::snprintf(item, sizeof item, " %" PRId64, us);
        else std::snprintf(item, sizeof item, " %" PRId64 "*%" PRId64, us, count);
        text += item;
    }
    text += "\n";
    if (m_end + text.size() + kStopNoteRoom > m_limit) {
        // The frame that did not fit is not in the file: drop it from the line, then stop.
        if (m_frames.back().second > 1) --m_frames.back().second;
        else m_frames.pop_back();
        // m_framesLength still holds the length of the last form written, which stop uses to place
        // its note right behind it.
        stop("it reached its size limit");
        return;
    }
    if (::pwrite(m_fd, text.data(), text.size(), static_cast<off_t>(m_end)) !=
        static_cast<ssize_t>(text.size())) {
        stop("the file could not be written");
        return;
    }
    m_framesLength = text.size();
}

void RecordingWriter::frame(int64_t micros) {
    if (m_fd < 0 || m_stopped) return;
    // Only the last item can take the frame, which keeps the order: lengths A, B, A stay three
    // items. A full line still takes repeats of its last length.
    if (!m_frames.empty() && m_frames.back().first == micros) {
        ++m_frames.back().second;
    } else {
        if (m_frames.size() == kFramesPerLine) closeFramesLine();
        m_frames.emplace_back(micros, 1);
    }
    writeFramesLine();
}

void RecordingWriter::comment(const std::string& text) {
    std::string line = "# " + text;
    // A line break would turn the rest of the text into a script line of its own.
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    append(line);
}

void RecordingWriter::command(const std::string& line) { append(line); }

std::string RecordingWriter::formatFloat(float v) {
    char buf[32];
    // Nine significant digits tell any two floats apart: 0.1f is written as 0.100000001.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

std::string RecordingWriter::formatDouble(double v) {
    char buf[40];
    // A double needs up to 17 digits for the same: 0.1 is written as 0.10000000000000001.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

std::string RecordingWriter::formatMicros(int64_t micros) {
    char buf[40];
    // A negative value would put a sign in both halves: -1500000 would print as -1.-500000.
    if (micros < 0) micros = 0;
    std::snprintf(buf, sizeof buf, "%" PRId64 ".%06" PRId64, micros / 1000000, micros % 1000000);
    return buf;
}

void RecordingWriter::touch(gx::TouchPhase phase, const gx::Vec2& at) {
    append(std::string("touch ") + phaseWord(phase) + " " + formatFloat(at.x) + " " + formatFloat(at.y));
}

void RecordingWriter::wallClock(int64_t micros) {
    // A step of zero or less leaves no line; 2500000 gives "clock +2.500000".
    if (micros > 0) append("clock +" + formatMicros(micros));
}

void RecordingWriter::launch(int width, int height, const std::vector<std::string>& flags) {
    std::string line = "launch " + std::to_string(width) + "x" + std::to_string(height);
    for (const std::string& f : flags) line += " " + f;
    append(line);
}

void RecordingWriter::file(const std::string& name, const std::string& mode, const std::string& bytes) {
    std::string line = "file " + name + " " + mode;
    // Base64 keeps arbitrary bytes on one line without spaces. With no bytes the last word is left
    // out.
    if (mode != "none" && !bytes.empty()) line += " " + encodeBase64(bytes);
    append(line);
}

void RecordingWriter::dumpWithExpects(const DumpState& state) {
    // Has to come before the expects, which are checked against a dump already taken.
    append("dump");
    std::vector<std::string> keys = {
        "level",  "step",       "outcome",        "levelPassed", "m_total",
        "m_star", "save.lives", "save.lifeTimer", "save.leaves", "progress.totalStars"};
    for (size_t i = 0; i < state.targets.size(); ++i)
        keys.push_back("targets." + std::to_string(i) + ".progress");
    for (int r = 0; r < state.rows; ++r)
        for (int c = 0; c < state.cols; ++c)
            keys.push_back("cell." + std::to_string(r) + "." + std::to_string(c) + ".type");
    for (const std::string& key : keys) {
        std::string value;
        // A value an expect cannot spell (empty, or with a space) is left to the dump line.
        if (!dumpValue(state, key, value) || value.empty() ||
            value.find_first_of(" \t#") != std::string::npos)
            continue;
        // The value comes from dumpValue, which checkExpect also reads, so both sides carry the
        // same rounding.
        append("expect " + key + " == " + value);
    }
}

}  // namespace scenario
