// The listening socket and the process's file limit: a backlog as deep as the system allows, and
// SO_REUSEPORT when several service processes share one port (each then has a queue of its own and
// the kernel spreads new connections over them).
#pragma once

#include <string>

namespace svc {

// /proc/sys/net/core/somaxconn, or SOMAXCONN when it cannot be read.
int listenBacklog();

// A socket listening on `address`:`port` (0: any free port), close-on-exec; -1 with `error` set.
int openListener(const std::string& address, int port, bool reusePort, std::string& error);

// The port `fd` is bound to, or -1.
int boundPort(int fd);

// Raises the soft limit on open files to the hard one; the soft limit in force afterwards.
long raiseOpenFileLimit();

}  // namespace svc
