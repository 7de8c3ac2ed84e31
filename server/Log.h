// The service's log: one line per event on standard output, each starting with the UTC time, written
// whole even when many request threads log at once. Secrets (keys, tokens, verify strings, cookies,
// database passwords) are never handed to it.
#pragma once

namespace svc {

// Written at once: start, stop, failures, operator actions.
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The one line per request: gathered and written at least every 200 ms, so that a busy service does
// not make one system call per request. flushLog() writes what is waiting.
void logRequest(const char* format, ...) __attribute__((format(printf, 1, 2)));
void flushLog();

}  // namespace svc
