// Statements go out with libpq's asynchronous calls so that the wait for an answer has a deadline.
#include "storage/PgConnection.h"

#include <poll.h>

#include <charconv>
#include <chrono>
#include <cstdlib>

#include "Log.h"

namespace svc::pg {
namespace {

void quiet(void*, const char*) {}

std::string statementName(int index) { return "q" + std::to_string(index); }

}  // namespace

PGconn* connect(const std::string& url, const char* application) {
    // The URL goes in as dbname (expanded); the settings after it take precedence over its own.
    const std::string connectTimeout = std::to_string(kConnectSeconds);
    const char* keys[] = {"dbname",           "application_name", "connect_timeout",
                          "keepalives",       "keepalives_idle",  "keepalives_interval",
                          "keepalives_count", "tcp_user_timeout", nullptr};
    const char* values[] = {url.c_str(), application, connectTimeout.c_str(), "1", "5", "2", "2",
                            "8000",      nullptr};
    PGconn* conn = PQconnectdbParams(keys, values, 1);
    // Notices ("relation already exists, skipping") are no news to an operator.
    if (conn) PQsetNoticeProcessor(conn, quiet, nullptr);
    return conn;
}

std::string Result::text(int row, int column) const {
    return std::string(PQgetvalue(r, row, column), static_cast<size_t>(PQgetlength(r, row, column)));
}

int64_t Result::integer(int row, int column) const {
    int64_t v = 0;
    const char* p = PQgetvalue(r, row, column);
    std::from_chars(p, p + PQgetlength(r, row, column), v);
    return v;
}

double Result::real(int row, int column) const { return std::strtod(PQgetvalue(r, row, column), nullptr); }

std::string Result::state() const {
    const char* s = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return s ? s : "";
}

bool Connection::open(const std::string& url, const char* application,
                      const std::vector<Statement>& statements, std::string& error) {
    m_statements = &statements;
    m_conn = connect(url, application);
    if (PQstatus(m_conn) != CONNECTION_OK) {
        error = "cannot connect: " + errorText(m_conn);
        return false;
    }
    return prepare(error);
}

bool Connection::prepare(std::string& error) {
    m_abandoned = false;
    const std::string timeout = "SET statement_timeout = " + std::to_string(kStatementSeconds * 1000);
    if (!exec(timeout.c_str(), error)) return false;
    for (size_t i = 0; m_statements && i < m_statements->size(); ++i) {
        if (!PQsendPrepare(m_conn, statementName(static_cast<int>(i)).c_str(), (*m_statements)[i].sql, 0,
                           nullptr)) {
            error = "cannot prepare a statement: " + errorText(m_conn);
            return false;
        }
        Result r = await();
        if (r.status() != PGRES_COMMAND_OK) {
            error = std::string("cannot prepare a statement: ") + message();
            return false;
        }
    }
    return true;
}

Result Connection::await() {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(kStatementSeconds + 1);
    PGresult* first = nullptr;
    for (;;) {
        while (PQisBusy(m_conn)) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            pollfd p{PQsocket(m_conn), POLLIN, 0};
            int ready = left > 0 && p.fd >= 0 ? poll(&p, 1, static_cast<int>(left)) : 0;
            if (ready == 0) {
                // Whatever comes later on this connection belongs to this statement: it is dropped.
                m_abandoned = true;
                logLine("postgresql: no answer within %d s; the connection is dropped",
                        kStatementSeconds + 1);
                PQclear(first);
                return Result{nullptr};
            }
            if (ready < 0 || !PQconsumeInput(m_conn)) break;
        }
        PGresult* r = PQgetResult(m_conn);
        if (!r) break;
        if (!first) first = r;
        else PQclear(r);
        if (PQstatus(m_conn) != CONNECTION_OK) break;
    }
    return Result{first};
}

bool Connection::exec(const char* sql, std::string& error) {
    Result r = execResult(sql);
    if (r.status() == PGRES_COMMAND_OK || r.status() == PGRES_TUPLES_OK) return true;
    error = std::string(sql) + ": " + message();
    return false;
}

Result Connection::execResult(const char* sql) {
    if (broken() || !PQsendQuery(m_conn, sql)) return Result{nullptr};
    return await();
}

Result Connection::run(int index, const std::vector<std::string>& params) {
    if (broken()) return Result{nullptr};
    std::vector<const char*> values;
    std::vector<int> lengths;
    values.reserve(params.size());
    lengths.reserve(params.size());
    for (const auto& p : params) {
        values.push_back(p.c_str());
        lengths.push_back(static_cast<int>(p.size()));
    }
    if (!PQsendQueryPrepared(m_conn, statementName(index).c_str(), static_cast<int>(params.size()),
                             values.data(), lengths.data(), nullptr, 0)) {
        return Result{nullptr};
    }
    return await();
}

bool Connection::reset() {
    m_abandoned = false;
    PQreset(m_conn);
    std::string error;
    if (PQstatus(m_conn) == CONNECTION_OK && prepare(error)) return true;
    logLine("postgresql: reconnecting failed: %s", error.empty() ? errorText(m_conn).c_str() : error.c_str());
    return false;
}

std::string Connection::message() const {
    if (m_abandoned) return "no answer in time";
    return errorText(m_conn);
}

std::string errorText(const PGconn* conn) {
    std::string m = conn ? PQerrorMessage(conn) : "no connection";
    for (char& c : m) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    while (!m.empty() && m.back() == ' ') m.pop_back();
    return m;
}

std::string textArray(const std::vector<std::string>& items) {
    std::string out = "{";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        out += '"';
        for (char c : items[i]) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + "}";
}

uint64_t parseLsn(const std::string& text) {
    size_t slash = text.find('/');
    if (slash == std::string::npos) return 0;
    uint64_t high = 0, low = 0;
    auto a = std::from_chars(text.data(), text.data() + slash, high, 16);
    auto b = std::from_chars(text.data() + slash + 1, text.data() + text.size(), low, 16);
    if (a.ec != std::errc() || b.ec != std::errc()) return 0;
    return (high << 32) | low;
}

}  // namespace svc::pg
