// One glim-server process for a test or the benchmark: its own folder and settings file, any free
// port, its log in the folder. Ended by kill9(), stop() or the destructor.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace svc::testkit {

struct ServiceConfig {
    std::string binary;  // the glim-server executable
    std::string folder;  // the service's folder (created when missing)
    std::string key;     // written into the settings file
    std::string operatorToken;
    std::string db = "sqlite:glim.db";
    int threads = 32;
    std::string extraSettings;           // more JSON members, as text starting with ','
    std::vector<std::string> extraArgs;  // more command-line options
    std::string cpus;                    // a taskset CPU list the service keeps to ("": any)
};

class ServiceProcess {
public:
    ServiceProcess() = default;
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;
    ~ServiceProcess() { stop(); }

    // Writes the settings (unless `keepSettings` and they exist), starts the service and waits until
    // it says where it listens.
    bool start(const ServiceConfig& config, std::string& error, bool keepSettings = false) {
        return launch(config, error, keepSettings) && waitUntilListening(error);
    }
    // start() in two halves, so that several services can start at the same moment. The process
    // ends when the thread that launched it ends.
    bool launch(const ServiceConfig& config, std::string& error, bool keepSettings = false);
    bool waitUntilListening(std::string& error);
    // SIGTERM, then waits; the exit status.
    int stop();
    // SIGKILL, then waits.
    void kill9();

    bool running() const { return m_pid > 0; }
    int port() const { return m_port; }
    // http://127.0.0.1:PORT
    std::string origin() const;
    // http://127.0.0.1:PORT/commonserver/service/
    std::string baseUrl() const;
    std::string logPath() const { return m_log; }

private:
    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_log;
};

}  // namespace svc::testkit
