// The cluster runs as the postgres user when the tests run as root, since the server refuses root.
#include "testkit/PgCluster.h"

#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "Digest.h"
#include "testkit/Subprocess.h"

namespace svc::testkit {

// Runs throwaway PostgreSQL servers for tests, each in a temporary folder with its own port and
// password. A primary is built with initdb and a replica is copied from a running primary; both
// then start the same way, through pg_ctl. The folder holds the data, socket, password file and
// log, so removing it removes the cluster. A watcher process does the clean-up when the test
// process ends without stopping the server.
std::string postgresBinDir() {
    std::string best;
    int bestVersion = -1;
    std::error_code ec;
    // With the error code overload a missing directory gives an empty loop instead of an
    // exception, and the result stays "".
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
        std::string name = entry.path().filename().string();
        // Compared as numbers, so 16 beats 9, which a text comparison would get wrong. A name
        // without digits counts as 0.
        int version = atoi(name.c_str());
        if (version > bestVersion && std::filesystem::exists(entry.path() / "bin" / "initdb")) {
            bestVersion = version;
            best = (entry.path() / "bin").string();
        }
    }
    return best;
}

// Makes up to three attempts, each with a new folder, port and password. After a failure `error`
// holds the reason of the last one.
bool PgCluster::start(std::string& error) {
    m_bin = postgresBinDir();
    if (m_bin.empty()) {
        error = "PostgreSQL's server programs are not installed (./glim setup installs them)";
        return false;
    }
    // A port taken between looking and binding is tried again with another.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (startOnce(error)) return true;
        // Clears away what the failed attempt left, a half-started server included, before
        // m_folder is overwritten by the next one.
        stop();
    }
    return false;
}

// Puts the words from asUser in front of the command, so that the program and its arguments follow
// as separate items and need no shell quoting.
std::vector<std::string> PgCluster::asPostgres(std::vector<std::string> args) const {
    std::vector<std::string> all = asUser("postgres");
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

// A new folder with the password file, owned by the postgres user when running as root.
bool PgCluster::prepareFolder(std::string& error) {
    m_folder = makeTempDir("glim-pg");
    if (m_folder.empty()) {
        error = "no temporary folder";
        return false;
    }
    m_port = freePort();
    const std::string pwfile = m_folder + "/password";
    writeFile(pwfile, m_password + "\n");
    if (isRoot()) {
        passwd* pg = getpwnam("postgres");
        if (!pg) {
            error = "running as root needs the postgres user (from Debian's postgresql package)";
            return false;
        }
        // initdb and the server run as postgres, and they must be able to write in the folder and
        // read the password file.
        if (chown(m_folder.c_str(), pg->pw_uid, pg->pw_gid) != 0 ||
            chown(pwfile.c_str(), pg->pw_uid, pg->pw_gid) != 0) {
            error = "cannot hand " + m_folder + " to the postgres user";
            return false;
        }
        // The folder lies in /tmp, which others can list; only its contents need to be private.
        chmod(m_folder.c_str(), 0700);
    }
    return true;
}

bool PgCluster::startOnce(std::string& error) {
    m_password = randomAlphanumeric(24);
    if (!prepareFolder(error)) return false;
    const std::string log = m_folder + "/postgres.log";
    std::string data = m_folder + "/data";
    // initdb makes glim the superuser with the password from the file, and scram-sha-256 asks for
    // it on local connections too. --no-locale makes text sort the same on every machine.
    // --no-sync skips flushing to disk, which data that is thrown away doesn't need.
    if (run(asPostgres({m_bin + "/initdb", "-D", data, "-U", "glim", "--pwfile=" + m_folder + "/password",
                        "--auth=scram-sha-256", "-E", "UTF8", "--no-locale", "--no-sync"}),
            log) != 0) {
        error = "initdb failed; see " + log;
        return false;
    }
    // Drops options that an earlier replica start on this object may have set.
    m_options = "";
    return startServer(error);
}

// The primary has to be running, as its data is copied over a connection. The copy includes its
// roles, hence the same password here. Unlike start(), this makes a single attempt.
bool PgCluster::startReplicaOf(const PgCluster& primary, std::string& error, const std::string& options) {
    m_bin = primary.m_bin;
    m_password = primary.m_password;
    if (!prepareFolder(error)) return false;
    const std::string log = m_folder + "/postgres.log";
    const std::string source =
        "host=127.0.0.1 port=" + std::to_string(primary.m_port) + " user=glim password=" + m_password;
    // -R writes the standby settings, so the copy starts as a replica that follows `source`. -X
    // stream fetches the log written during the copy, and -c fast asks for a checkpoint at once
    // instead of waiting for a slow one.
    if (run(asPostgres({m_bin + "/pg_basebackup", "-D", m_folder + "/data", "-R", "-X", "stream", "-c",
                        "fast", "--no-sync", "-d", source}),
            log) != 0) {
        error = "pg_basebackup failed; see " + log;
        return false;
    }
    m_options = options;
    return startServer(error);
}

bool PgCluster::startServer(std::string& error) {
    std::string options = "-p " + std::to_string(m_port) + " -k " + m_folder +
                          " -c listen_addresses=127.0.0.1 -c max_connections=300 -c shared_buffers=64MB " +
                          m_options;
    // -w waits until the server accepts connections, for at most 60 seconds, so callers can
    // connect as soon as this returns true.
    if (run(asPostgres({m_bin + "/pg_ctl", "-D", m_folder + "/data", "-l", serverLog(), "-o", options, "-w",
                        "-t", "60", "start"}),
            m_folder + "/postgres.log") != 0) {
        error = "pg_ctl start failed; see " + serverLog();
        m_running = true;  // a half-started server is stopped all the same
        return false;
    }
    m_running = true;
    // A server started again after stopServer() keeps the watcher it already has, since process id
    // and folder are unchanged.
    if (m_reaper <= 0) startReaper();
    return true;
}

// Stops the server but keeps folder, port and watcher, so startServer() can bring the same data
// back. Fast mode disconnects clients and shuts down in order. False also when no server was
// running.
bool PgCluster::stopServer() {
    if (!m_running) return false;
    m_running = false;
    return run(asPostgres({m_bin + "/pg_ctl", "-D", m_folder + "/data", "-m", "fast", "-w", "stop"}),
               m_folder + "/postgres.log") == 0;
}

// The server outlives a test process that crashes (pg_ctl starts it as a daemon); a small shell
// watches the test process and stops the cluster and removes its folder when the test is gone.
void PgCluster::startReaper() {
    std::string stopCommand;
    for (const auto& a : asUser("postgres")) stopCommand += a + " ";
    stopCommand += m_bin + "/pg_ctl -D '" + m_folder + "/data' -m immediate -w stop";
    // getpid() is read before the fork, so the script watches the test process and not itself.
    // kill -0 sends no signal and only asks whether the process exists, once a second. The trap
    // makes the shell ignore TERM.
    std::string script = "trap '' TERM; while kill -0 " + std::to_string(getpid()) +
                         " 2>/dev/null; do sleep 1; done; " + stopCommand + " >/dev/null 2>&1; rm -rf '" +
                         m_folder + "'";
    m_reaper = fork();
    if (m_reaper == 0) {
        // A session of its own keeps the watcher out of reach of a Ctrl-C in the test's terminal,
        // which it has to outlive.
        setsid();
        execlp("sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
        // Reached only when sh could not be started. _exit skips the exit handlers and buffers
        // copied from the test process.
        _exit(127);
    }
}

void PgCluster::stop() {
    if (m_reaper > 0) {
        // SIGKILL, because the script ignores TERM. Waiting for it afterwards leaves no zombie,
        // and -1 lets a later start create a new watcher.
        kill(m_reaper, SIGKILL);
        waitFor(m_reaper);
        m_reaper = -1;
    }
    if (m_running) {
        std::vector<std::string> args = asUser("postgres");
        // Immediate mode skips the final checkpoint; the data is deleted next, so nothing is lost
        // by it.
        args.insert(args.end(),
                    {m_bin + "/pg_ctl", "-D", m_folder + "/data", "-m", "immediate", "-w", "stop"});
        run(args, "/dev/null");
        m_running = false;
    }
    removeTree(m_folder);
    m_folder.clear();
}

std::string PgCluster::url(const std::string& database) const {
    // The password is alphanumeric, so it needs no percent-encoding in the URL.
    return "postgresql://glim:" + m_password + "@127.0.0.1:" + std::to_string(m_port) + "/" + database;
}

// Returns the new database's URL, or "" when connecting or creating failed, for instance because
// the name exists. It connects to the postgres database, which initdb creates, because the new one
// isn't there yet.
std::string PgCluster::createDatabase(const std::string& name) {
    PGconn* c = PQconnectdb(url("postgres").c_str());
    std::string result;
    if (PQstatus(c) == CONNECTION_OK) {
        // CREATE DATABASE takes no parameters, so the name goes into the text as a quoted
        // identifier, which also keeps its capital letters.
        char* quoted = PQescapeIdentifier(c, name.c_str(), name.size());
        if (quoted) {
            PGresult* r = PQexec(c, ("CREATE DATABASE " + std::string(quoted)).c_str());
            if (PQresultStatus(r) == PGRES_COMMAND_OK) result = url(name);
            PQclear(r);
            PQfreemem(quoted);
        }
    }
    // libpq needs this after a failed connection too, since the connection object is allocated
    // either way.
    PQfinish(c);
    return result;
}

}  // namespace svc::testkit
