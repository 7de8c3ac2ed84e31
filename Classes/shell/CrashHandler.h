// The crash handler: on a fatal signal it writes a short report (signal and backtrace) into the
// writable folder, then lets the signal end the process as it would have. When the play is being
// recorded, the report names the recording, which it first moves beside itself
// (crash-<ms>.txt -> crash-<ms>.scn), out of reach of the folder that keeps only the last plays.
#pragma once

#include <string>

// Installs the handler once (later calls do nothing); the report goes to "crash-<start ms>.txt"
// in the writable folder as it is at installation. Returns that path ("" in sanitizer builds,
// which keep the sanitizer's reports).
const std::string& initExceptionHandler();

namespace crash {
// Installs the handler writing into `folder` (tests); replaces an earlier installation.
const std::string& installInto(const std::string& folder);
// The recording of the play that runs ("" for none): a crash report names it, after moving it
// beside itself when `moveBesideReport` (a recording of the folder that keeps only the last plays;
// one the player asked for by name stays where it is). Callable before or after the installation.
void nameRecording(const std::string& path, bool moveBesideReport = true);
// Where a crash would move the recording named now ("" when there is none or no handler).
std::string crashRecordingPath();
}  // namespace crash
