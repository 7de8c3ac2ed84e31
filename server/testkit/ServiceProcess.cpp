// The service prints "listening on http://ADDRESS:PORT/..." once it has bound its port; the port is
// read from that line in its log.
#include "testkit/ServiceProcess.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "testkit/Subprocess.h"

namespace svc::testkit {

// Runs the service as a child process and follows it through its pid and its log. launch() ends an
// earlier child, writes the settings and spawns; waitUntilListening() must come next, since it
// takes the port from the log, and the URLs hold that port only after it succeeds. A positive
// m_pid means a child that has not been reaped; each path that reaps it sets -1, so a stale pid is
// not signalled.
bool ServiceProcess::launch(const ServiceConfig& config, std::string& error, bool keepSettings) {
    stop();
    ::mkdir(config.folder.c_str(), 0700);
    std::string settings = config.folder + "/settings.json";
    struct stat info {};
    // Existing settings survive only with keepSettings; a missing file is written either way.
    if (!keepSettings || ::stat(settings.c_str(), &info) != 0) {
        std::string text = "{\"key\":\"" + config.key + "\",\"operatorToken\":\"" + config.operatorToken +
                           "\",\"db\":\"" + config.db + "\",\"threads\":" + std::to_string(config.threads) +
                           config.extraSettings + "}";
        if (!writeFile(settings, text)) {
            error = "cannot write " + settings;
            return false;
        }
        ::chmod(settings.c_str(), 0600);
    }
    static int counter = 0;
    // spawn() appends, so a reused log could show an earlier run's port; the pid and the counter
    // shared by all objects make the name new for each launch.
    m_log = config.folder + "/service-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".log";
    std::vector<std::string> args = {config.binary, "--dir", config.folder, "--port", "0"};
    args.insert(args.end(), config.extraArgs.begin(), config.extraArgs.end());
    // taskset execs the service in its own process, so the pid stays the service's.
    if (!config.cpus.empty()) args.insert(args.begin(), {"taskset", "-c", config.cpus});
    m_pid = spawn(args, m_log);
    if (m_pid < 0) {
        error = "cannot start " + config.binary;
        return false;
    }
    return true;
}

bool ServiceProcess::waitUntilListening(std::string& error) {
    if (m_pid <= 0) {
        error = "not launched";
        return false;
    }
    const std::string marker = "listening on http://127.0.0.1:";
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
        std::string log = readFile(m_log);
        size_t at = log.find(marker);
        if (at != std::string::npos) {
            // atoi() stops at the slash: "...127.0.0.1:40123/" gives 40123.
            m_port = atoi(log.c_str() + at + marker.size());
            return m_port > 0;
        }
        int status = 0;
        // WNOHANG notices a child that died early without blocking, so its log is reported at once
        // instead of after 30 seconds. This call reaps it, hence the -1.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            error = "glim-server ended at start: " + log;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    error = "glim-server did not start listening; see " + m_log;
    // A child that is still silent at the deadline is ended here, so a failed start leaves no
    // process behind.
    kill9();
    return false;
}

int ServiceProcess::stop() {
    // With no child left, as when the destructor follows an explicit stop(), the answer is -1.
    if (m_pid <= 0) return -1;
    ::kill(m_pid, SIGTERM);
    int status = waitFor(m_pid);
    m_pid = -1;
    return status;
}

void ServiceProcess::kill9() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    waitFor(m_pid);
    m_pid = -1;
}

std::string ServiceProcess::origin() const { return "http://127.0.0.1:" + std::to_string(m_port); }

std::string ServiceProcess::baseUrl() const { return origin() + "/commonserver/service/"; }

}  // namespace svc::testkit
