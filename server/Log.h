// The service's log: one line per event on standard output, each starting with the UTC time, written
// whole even when many request threads log at once. Secrets (keys, tokens, verify strings, cookies,
// database passwords) are never handed to it.
#pragma once

namespace svc {

void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace svc
