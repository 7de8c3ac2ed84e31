// One connection of the HTTP server: its socket, its read buffer, its one deadline and the request
// being read or answered. Reading is a chain of asynchronous operations on the connection's I/O
// thread; the route's handler runs on the handler pool, which also writes the answer when the
// socket takes it at once (it mostly does) and serves the next requests of a busy connection
// while they come at once, so that a busy connection costs few hand-overs between threads.
// Only one thread works on a connection at a time: the I/O thread starts no operation on it while
// its request is with the handler pool.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "HttpRoutes.h"
#include "HttpServer.h"
#include "RateLimitedLog.h"
#include "WorkerPool.h"

namespace svc {

// What every connection of one server shares.
struct HttpShared {
    HttpShared(const HttpRoutes& r, const HttpLimits& l, WorkerPool& h) : routes(r), limits(l), handlers(h) {}
    const HttpRoutes& routes;
    const HttpLimits& limits;
    WorkerPool& handlers;
    std::atomic<int> open{0};
    std::atomic<int> refusing{0};
    std::atomic<int> handling{0};
    std::atomic<bool> stopping{false};
    RateLimitedLog slowRequests{"closed a connection whose request came too slowly"};
    RateLimitedLog refusedConnections{"refused a connection past the cap on open connections"};
};

class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    // `counted`: the connection is one of the open ones (a refused one is not).
    HttpSession(boost::asio::ip::tcp::socket socket, HttpShared& shared, bool counted);
    ~HttpSession();

    // Serves requests until the peer leaves, a deadline passes or an answer closes the connection.
    void start();
    // Answers 503 at once, without reading a request, and closes.
    void refuseAtOnce();

private:
    using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;

    enum class After { HandedOver, ServeNext };
    enum class Arrival { Read, Nothing, Gone };

    void waitForRequest();
    void newParser();
    void readHead();
    // Reads on from what the parser has, on the I/O thread; `ec` is the parser's last word.
    void continueReading(boost::system::error_code ec);
    void onHead(boost::system::error_code ec);
    // The head's target and version; false (after refusing the request) when they will not do.
    bool takeHead();
    void readBody();
    void onBody(boost::system::error_code ec);
    HttpRequest takeRequest();
    // Hands the request to the handler pool.
    void handle();
    // On a handler thread after an answer: serves the connection's next requests there while they
    // come at once and whole, then hands it back to the I/O thread.
    void serveHere();
    Arrival readHere();
    // Writes the answer from whichever thread holds the connection; what the socket does not take
    // at once is written by the I/O thread. ServeNext: written, kept alive, and left with a caller
    // on a handler thread (`onPool`) to go on with.
    After reply(HttpAnswer answer, bool close, bool onPool);
    void logAnswer();
    // Answers a request that is not read whole and closes the connection.
    void refuse(int status, const char* why);
    // Names the request in the log from what was read of it.
    void nameFromPartialRequest();
    // Closes after a last answer: the peer gets the answer before the connection goes, even when
    // it is still sending a body that will never be read.
    void lingerAndClose();
    void drain(size_t drained);
    void arm(std::chrono::milliseconds deadline);
    void disarm();

    boost::asio::ip::tcp::socket m_socket;
    boost::asio::steady_timer m_timer;
    boost::beast::flat_buffer m_buffer;
    std::optional<Parser> m_parser;
    std::string m_answerHead;
    std::string m_body;
    int m_status = 0;
    HttpShared& m_shared;
    const bool m_counted;
    std::string m_peer;
    // The request for the log line: never its query, body or cookies.
    std::string m_method;
    std::string m_path;
    std::string m_query;
    std::chrono::steady_clock::time_point m_started;
    unsigned m_version = 11;
    bool m_keepAlive = true;
    bool m_isHead = false;
    // Read by a deadline's handler on the I/O thread while the pool may arm the next deadline.
    std::atomic<bool> m_timedOut{false};
    std::atomic<unsigned> m_deadline{0};
};

}  // namespace svc
