// The crash handler: on a fatal signal it writes a short report (signal and backtrace) into the
// writable folder, then lets the signal end the process as it would have.
#pragma once

#include <string>

// Installs the handler once (later calls do nothing); the report goes to "crash-<start ms>.txt"
// in the writable folder as it is at installation. Returns that path ("" in sanitizer builds,
// which keep the sanitizer's reports).
const std::string& initExceptionHandler();

namespace crash {
// Installs the handler writing into `folder` (tests); replaces an earlier installation.
const std::string& installInto(const std::string& folder);
}  // namespace crash
