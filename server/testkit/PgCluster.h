// A throwaway PostgreSQL cluster from Debian's packages: initdb and pg_ctl in a temporary folder,
// on a private port of 127.0.0.1, with a password of its own; stopped and removed by stop() or
// the destructor.
#pragma once

#include <sys/types.h>

#include <string>

namespace svc::testkit {

class PgCluster {
public:
    PgCluster() = default;
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;
    ~PgCluster() { stop(); }

    // False with `error` set when PostgreSQL's programs are missing or the cluster did not start.
    bool start(std::string& error);
    void stop();

    // Creates an empty database and gives its postgresql:// URL ("" on failure).
    std::string createDatabase(const std::string& name);
    std::string url(const std::string& database) const;
    int port() const { return m_port; }
    const std::string& folder() const { return m_folder; }

private:
    bool startOnce(std::string& error);
    void startReaper();

    std::string m_bin;
    std::string m_folder;
    std::string m_password;
    int m_port = 0;
    bool m_running = false;
    pid_t m_reaper = -1;
};

// Where PostgreSQL's server programs are (the highest version installed), or "".
std::string postgresBinDir();

}  // namespace svc::testkit
