// Several service processes on one port: the supervisor binds one SO_REUSEPORT listener per
// process, forks the processes, starts again one that dies, and stops them all on SIGTERM or
// SIGINT. It opens no database itself; each process has its own store connections.
#pragma once

#include <functional>
#include <string>

namespace svc {

// Serves on `listenFd` until stopped and returns the process's exit status; writes one byte to
// `readyFd` once it is about to serve.
using ServeProcess = std::function<int(int listenFd, int readyFd)>;

// Runs `processes` processes of `serve` on `address`:`port` (0: any free port) until SIGTERM or
// SIGINT; the supervisor's exit status. Logs "listening on http://ADDRESS:PORT<basePath>" once every
// process is ready. With `pinCpus` each process keeps to its own even share of the CPUs the
// supervisor may run on, so that the processes do not push one another from CPU to CPU.
int superviseProcesses(const std::string& address, int port, int processes, const std::string& basePath,
                       bool pinCpus, const ServeProcess& serve);

}  // namespace svc
