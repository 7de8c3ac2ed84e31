// A throwaway PostgreSQL cluster from Debian's packages: initdb and pg_ctl in a temporary folder,
// on a private port of 127.0.0.1, with a password of its own; stopped and removed by stop() or
// the destructor. A second cluster can be a streaming replica of the first (pg_basebackup -R).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace svc::testkit {

class PgCluster {
public:
    PgCluster() = default;
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;
    ~PgCluster() { stop(); }

    // False with `error` set when PostgreSQL's programs are missing or the cluster did not start.
    bool start(std::string& error);
    // A streaming replica of `primary` (which must be running), on a port of its own; `options`
    // are more server settings ("-c log_statement=all").
    bool startReplicaOf(const PgCluster& primary, std::string& error, const std::string& options = "");
    void stop();
    // The server alone stops (fast shutdown: its connections are closed) and starts again on the
    // same port with the same data, as a database that goes away and comes back.
    bool stopServer();
    bool startServer(std::string& error);

    // Creates an empty database and gives its postgresql:// URL ("" on failure).
    std::string createDatabase(const std::string& name);
    std::string url(const std::string& database) const;
    int port() const { return m_port; }
    const std::string& folder() const { return m_folder; }
    std::string serverLog() const { return m_folder + "/server.log"; }

private:
    bool startOnce(std::string& error);
    bool prepareFolder(std::string& error);
    void startReaper();
    std::vector<std::string> asPostgres(std::vector<std::string> args) const;

    std::string m_bin;
    std::string m_folder;
    std::string m_password;
    int m_port = 0;
    std::string m_options;
    bool m_running = false;
    pid_t m_reaper = -1;
};

// Where PostgreSQL's server programs are (the highest version installed), or "".
std::string postgresBinDir();

}  // namespace svc::testkit
