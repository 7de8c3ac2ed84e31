// Starting and ending the programs the service's tests and benchmark need (PostgreSQL's tools, nginx,
// wrk, glim-server, chromedriver), each with its output in a file of its own.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace svc::testkit {

// Starts `args` with standard output and error appended to `logFile`; the process id, or -1.
pid_t spawn(const std::vector<std::string>& args, const std::string& logFile);
// Waits for `pid`; its exit status (128 + n when signal n ended it), or -1.
int waitFor(pid_t pid);
// Runs `args` to its end; its exit status.
int run(const std::vector<std::string>& args, const std::string& logFile);
// Runs `args` and gives what it printed on standard output (stderr to `logFile`).
std::string capture(const std::vector<std::string>& args, const std::string& logFile);

// A TCP port on 127.0.0.1 that nothing listens on right now.
int freePort();
// Waits up to `seconds` until something accepts connections on 127.0.0.1:`port`.
bool waitForPort(int port, double seconds);

// A new empty folder under the system's temporary folder, or "" on failure.
std::string makeTempDir(const char* prefix);
void removeTree(const std::string& path);
std::string readFile(const std::string& path);
bool writeFile(const std::string& path, const std::string& text);

// When running as root, the command prefix that runs a program as `user` instead (PostgreSQL's
// server refuses to run as root); empty otherwise.
std::vector<std::string> asUser(const std::string& user);
bool isRoot();

}  // namespace svc::testkit
