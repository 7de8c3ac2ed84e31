// The supervisor keeps every listener open for the life of the service, so that a process that
// dies leaves its queued connections waiting for its successor rather than refused. A plain bind
// first checks that no other service holds the port: SO_REUSEPORT alone would let a second service
// of the same user share it without a word.
#include "Supervisor.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "Cpus.h"
#include "ListenSocket.h"
#include "Log.h"

namespace svc {
namespace {

using Clock = std::chrono::steady_clock;

struct Worker {
    int listenFd = -1;
    pid_t pid = -1;
    Clock::time_point started;
};

std::string describeStatus(int status) {
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

pid_t forkWorker(Worker& worker, const std::vector<Worker>& all, int readyFd, int readyRead, bool pinCpus,
                 const ServeProcess& serve) {
    const pid_t parent = ::getpid();
    fflush(stdout);
    pid_t pid = ::fork();
    if (pid != 0) {
        if (pid > 0) {
            worker.pid = pid;
            worker.started = Clock::now();
        }
        return pid;
    }
    // A supervisor killed outright takes its processes with it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) _exit(1);
    sigset_t child;
    sigemptyset(&child);
    sigaddset(&child, SIGCHLD);
    pthread_sigmask(SIG_UNBLOCK, &child, nullptr);
    for (const Worker& other : all) {
        if (other.listenFd != worker.listenFd) ::close(other.listenFd);
    }
    if (readyRead >= 0) ::close(readyRead);
    if (pinCpus) {
        std::string error;
        const std::string cpus =
            keepToShare(static_cast<int>(&worker - all.data()), static_cast<int>(all.size()), error);
        if (cpus.empty()) logLine("%s", error.c_str());
        else logLine("service process %d keeps to CPUs %s", static_cast<int>(::getpid()), cpus.c_str());
    }
    const int status = serve(worker.listenFd, readyFd);
    flushLog();
    _exit(status);
}

// Waits until `count` processes said they are ready; false when one ended first or none came in a
// minute (a database that does not answer).
bool awaitReady(int readyRead, int count, std::vector<Worker>& workers) {
    const auto until = Clock::now() + std::chrono::seconds(60);
    int ready = 0;
    while (ready < count && Clock::now() < until) {
        pollfd p{readyRead, POLLIN, 0};
        if (::poll(&p, 1, 100) > 0) {
            char bytes[64];
            ssize_t n = ::read(readyRead, bytes, sizeof bytes);
            if (n > 0) ready += static_cast<int>(n);
        }
        for (Worker& w : workers) {
            int status = 0;
            if (w.pid > 0 && ::waitpid(w.pid, &status, WNOHANG) == w.pid) {
                logLine("a service process ended as it started (%s)", describeStatus(status).c_str());
                w.pid = -1;
                return false;
            }
        }
    }
    return ready >= count;
}

int stopAll(std::vector<Worker>& workers) {
    for (const Worker& w : workers) {
        if (w.pid > 0) ::kill(w.pid, SIGTERM);
    }
    int result = 0;
    const auto until = Clock::now() + std::chrono::seconds(20);
    for (Worker& w : workers) {
        if (w.pid <= 0) continue;
        int status = 0;
        while (::waitpid(w.pid, &status, WNOHANG) == 0) {
            if (Clock::now() > until) {
                logLine("service process %d did not stop; killing it", static_cast<int>(w.pid));
                ::kill(w.pid, SIGKILL);
                ::waitpid(w.pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result = 1;
        w.pid = -1;
    }
    return result;
}

}  // namespace

int superviseProcesses(const std::string& address, int port, int processes, const std::string& basePath,
                       bool pinCpus, const ServeProcess& serve) {
    std::string error;
    int probe = openListener(address, port, false, error);
    if (probe < 0) {
        logLine("%s", error.c_str());
        return 1;
    }
    const int bound = boundPort(probe);
    ::close(probe);
    std::vector<Worker> workers(static_cast<size_t>(processes));
    for (Worker& w : workers) {
        w.listenFd = openListener(address, bound, true, error);
        if (w.listenFd < 0) {
            logLine("%s", error.c_str());
            return 1;
        }
    }
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        logLine("cannot make a pipe: %s", strerror(errno));
        return 1;
    }
    // The processes inherit this mask: each takes its stop signals on a thread of its own.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGCHLD);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    for (Worker& w : workers) {
        if (forkWorker(w, workers, ready[1], ready[0], pinCpus, serve) < 0) {
            logLine("cannot start a service process: %s", strerror(errno));
            stopAll(workers);
            return 1;
        }
    }
    if (!awaitReady(ready[0], processes, workers)) {
        logLine("the service processes did not all start; stopping");
        stopAll(workers);
        return 1;
    }
    ::close(ready[0]);
    ::close(ready[1]);
    logLine("listening on http://%s:%d%s with %d service processes", address.c_str(), bound, basePath.c_str(),
            processes);

    for (;;) {
        int signal = 0;
        sigwait(&signals, &signal);
        if (signal != SIGCHLD) {
            logLine("stopping %d service processes (%s)", processes, signal == SIGINT ? "SIGINT" : "SIGTERM");
            int result = stopAll(workers);
            logLine("stopped");
            return result;
        }
        for (Worker& w : workers) {
            int status = 0;
            if (w.pid <= 0 || ::waitpid(w.pid, &status, WNOHANG) != w.pid) continue;
            logLine("service process %d ended (%s); starting another", static_cast<int>(w.pid),
                    describeStatus(status).c_str());
            w.pid = -1;
            // One that dies at once is not started again in a tight loop.
            if (Clock::now() - w.started < std::chrono::seconds(1))
                std::this_thread::sleep_for(std::chrono::seconds(1));
            if (forkWorker(w, workers, -1, -1, pinCpus, serve) < 0)
                logLine("cannot start a service process: %s", strerror(errno));
        }
    }
}

}  // namespace svc
