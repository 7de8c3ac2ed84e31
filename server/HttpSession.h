// One connection of the HTTP server: its socket, its read buffer, its one deadline and the request
// being read or answered. Every step is an asynchronous operation on the connection's I/O thread;
// only the route's handler runs elsewhere, on the handler pool.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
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

namespace svc {

// What every connection of one server shares.
struct HttpShared {
    HttpShared(const HttpRoutes& r, const HttpLimits& l, boost::asio::thread_pool& h)
        : routes(r), limits(l), handlers(h) {}
    const HttpRoutes& routes;
    const HttpLimits& limits;
    boost::asio::thread_pool& handlers;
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

    void waitForRequest();
    void readHead();
    void onHead(boost::system::error_code ec);
    void readBody();
    void onBody(boost::system::error_code ec);
    void handle();
    void reply(HttpAnswer answer, bool close);
    void onWritten(boost::system::error_code ec, bool close);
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
    boost::beast::http::response<boost::beast::http::string_body> m_response;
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
    bool m_head = false;
    bool m_timedOut = false;
    unsigned m_deadline = 0;
};

}  // namespace svc
