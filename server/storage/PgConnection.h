// One libpq connection of the PostgreSQL store, with every statement it runs bounded in time: the
// server cancels a statement after kStatementSeconds, and the client gives up on a connection whose
// answer has not come a second later (a server that hangs cannot cancel anything), so that no
// request waits on a database that has gone away.
#pragma once

#include <libpq-fe.h>

#include <string>
#include <vector>

namespace svc::pg {

constexpr int kConnectSeconds = 2;
constexpr int kStatementSeconds = 5;

// Connects to `url` (which may carry its own settings) with the store's time-outs and keepalives;
// never null. `application` names the connection in pg_stat_activity.
PGconn* connect(const std::string& url, const char* application);

struct Result {
    explicit Result(PGresult* result) : r(result) {}
    Result(Result&& other) noexcept : r(other.r) { other.r = nullptr; }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    ~Result() { PQclear(r); }
    PGresult* r;
    ExecStatusType status() const { return r ? PQresultStatus(r) : PGRES_FATAL_ERROR; }
    int rows() const { return r ? PQntuples(r) : 0; }
    std::string text(int row, int column) const;
    int64_t integer(int row, int column) const;
    double real(int row, int column) const;
    // The SQLSTATE of a failed statement ("" when none).
    std::string state() const;
};

// A statement prepared on every connection: its name on the server is "q" and its index.
struct Statement {
    const char* sql;
};

class Connection {
public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { PQfinish(m_conn); }

    // Connects, sets the statement time-out and prepares every statement of `statements` (which
    // outlives the connection).
    bool open(const std::string& url, const char* application, const std::vector<Statement>& statements,
              std::string& error);
    // A fixed statement without parameters (transactions, schema).
    bool exec(const char* sql, std::string& error);
    Result execResult(const char* sql);
    // Runs prepared statement `index` with text parameters.
    Result run(int index, const std::vector<std::string>& params);

    // Broken, or abandoned after an answer that did not come in time.
    bool broken() const { return m_abandoned || PQstatus(m_conn) != CONNECTION_OK; }
    // Reconnects and prepares the statements again; false (logged) when the database is not there.
    bool reset();
    std::string message() const;
    PGconn* raw() { return m_conn; }

private:
    bool prepare(std::string& error);
    // Waits for the answer of what was just sent, up to the client's deadline.
    Result await();

    const std::vector<Statement>* m_statements = nullptr;
    PGconn* m_conn = nullptr;
    bool m_abandoned = false;
};

// libpq's message for `conn` without its line feeds, for one log line.
std::string errorText(const PGconn* conn);

// {"a","b\"c"}: a text[] literal, passed as a parameter (never spliced into SQL).
std::string textArray(const std::vector<std::string>& items);

// A WAL position ("16/B374D848") as a number; 0 when unreadable.
uint64_t parseLsn(const std::string& text);

}  // namespace svc::pg
