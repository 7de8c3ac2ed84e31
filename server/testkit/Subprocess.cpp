// fork/exec with the output in a file; ports found by binding to port 0.
#include "testkit/Subprocess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace svc::testkit {

namespace {

// Starts programs by fork and exec, collects their exit status, and adds small helpers for ports,
// temporary folders and files. spawn() and capture() both start their child through spawnWith(),
// and run() is spawn() followed by waitFor(). A process id from spawn() belongs to the caller, who
// has to wait for it or it stays a zombie. A program that cannot be executed does not make spawn()
// fail: it shows up as exit status 127.
pid_t spawnWith(const std::vector<std::string>& args, int outFd, int errFd) {
    std::vector<char*> argv;
    // The pointers borrow the strings in `args`, which stay alive until exec has copied them; the
    // closing null is how execvp finds the end.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        // The child starts with the default signal set, whatever its parent had blocked.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // An ignored signal stays ignored across exec, so a parent that ignores SIGPIPE would pass
        // that on to the program.
        signal(SIGPIPE, SIG_DFL);
        // A test that crashes must not leave its services running.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Input from /dev/null gives an immediate end of file, so a program that asks a question
        // cannot hang on the terminal.
        int devnull = ::open("/dev/null", O_RDONLY);
        if (devnull >= 0) dup2(devnull, 0);
        // dup2's copies stay open across exec while the close-on-exec originals go away. A
        // negative descriptor leaves the inherited stream in place.
        if (outFd >= 0) dup2(outFd, 1);
        if (errFd >= 0) dup2(errFd, 2);
        execvp(argv[0], argv.data());
        // _exit and not exit, which would run the parent's exit handlers and flush its buffered
        // output a second time from the child.
        _exit(127);
    }
    return pid;
}

}  // namespace

pid_t spawn(const std::vector<std::string>& args, const std::string& logFile) {
    // Appending lets several commands share one log, as initdb and pg_ctl do.
    int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    pid_t pid = spawnWith(args, fd, fd);
    if (fd >= 0) ::close(fd);
    return pid;
}

int waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        // A signal that merely interrupts the wait is no result, so the wait starts again.
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // The shell's convention: a process ended by SIGKILL gives 128 + 9 = 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

int run(const std::vector<std::string>& args, const std::string& logFile) {
    pid_t pid = spawn(args, logFile);
    return pid < 0 ? -1 : waitFor(pid);
}

std::string capture(const std::vector<std::string>& args, const std::string& logFile) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return {};
    int err = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    pid_t pid = spawnWith(args, pipeFds[1], err);
    ::close(pipeFds[1]);
    // The parent's write end of the pipe is closed by now; were it still open, the read loop would
    // never see the end of the output.
    if (err >= 0) ::close(err);
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    // Waiting comes after reading, because a child that fills the pipe blocks until someone reads
    // it and would never end.
    if (pid > 0) waitFor(pid);
    return out;
}

int freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 makes the kernel choose a free port, which getsockname then reports. Closing the
    // socket frees it again, so the port is not reserved for the caller.
    addr.sin_port = 0;
    socklen_t length = sizeof addr;
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0) {
        port = ntohs(addr.sin_port);
    }
    ::close(fd);
    return port;
}

bool waitForPort(int port, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        // A new socket for each try, since one whose connect failed cannot be relied on for
        // another.
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        bool up = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        if (fd >= 0) ::close(fd);
        if (up) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::string makeTempDir(const char* prefix) {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    // mkdtemp overwrites the X's in place, so it needs a writable copy that ends in a zero byte.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    return mkdtemp(buffer.data()) ? std::string(buffer.data()) : std::string();
}

void removeTree(const std::string& path) {
    // Errors are dropped instead of thrown, which matters because PgCluster's destructor gets here
    // through stop().
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

bool isRoot() { return geteuid() == 0; }

std::vector<std::string> asUser(const std::string& user) {
    if (!isRoot()) return {};
    // The "--" ends runuser's own options, so flags such as -D reach the program that follows.
    return {"runuser", "-u", user, "--"};
}

}  // namespace svc::testkit
