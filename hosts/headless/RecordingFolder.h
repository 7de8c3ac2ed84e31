// Where the desktop keeps its recordings in the writable folder, and how few: the newest plays in
// recordings/play-<ms>.scn, and the recordings of plays that crashed beside their reports
// (crash-<ms>.scn next to crash-<ms>.txt, moved there by the crash handler). Each holds at most
// RecordingWriter's limit, so the folder never holds more than the two counts times that.
#pragma once

#include <cstdint>
#include <string>

namespace scenario::recordings {

constexpr int kKeptPlays = 5;
constexpr int kKeptCrashes = 5;
constexpr const char* kFolder = "recordings";

// The path for the recording of a play starting at `millis`, after the oldest plays (and crash
// recordings) beyond the counts were removed, counting the new one; "" (logged) when the folder
// cannot be made. `writableFolder` ends in '/'.
std::string preparePlayRecording(const std::string& writableFolder, int64_t millis);

}  // namespace scenario::recordings
