// Debug logging for the engine and the game: printf-style lines to standard error on the desktop
// (the Android host would route the same calls to its log).
#pragma once

namespace gx {

// Writes one debug line ("glim: " prefix, newline added). Thread-safe.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Silences or restores debug lines (tests and the bot run quietly unless asked otherwise).
void setLogEnabled(bool enabled);
bool isLogEnabled();

// Detail lines (a whole save document at every save) are written only when verbose logging is on
// (glim-desktop --verbose); the one-line summaries around them always are.
void setLogVerbose(bool verbose);
bool isLogVerbose();

}  // namespace gx
