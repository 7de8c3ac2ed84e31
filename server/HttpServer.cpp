// One io_context per I/O thread, each run by that thread alone, so that a connection's steps never
// need a lock; the acceptor hands new connections to the contexts in turn and refuses those past
// the cap on open connections.
#include "HttpServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <sys/socket.h>

#include <thread>
#include <vector>

#include "HttpSession.h"
#include "Log.h"

namespace svc {
namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;
using boost::system::error_code;

// Refused connections linger a moment to take their 503; past this many at once they are closed bare.
constexpr int kMaxRefusing = 1024;

}  // namespace

struct HttpServer::State {
    State(const HttpRoutes& r, const HttpLimits& l)
        : limits(l), handlers(l.handlerThreads, l.lookingHandlers), shared(r, limits, handlers) {
        const int threads = std::max(1, limits.ioThreads);
        for (int i = 0; i < threads; ++i) {
            contexts.push_back(std::make_unique<net::io_context>(1));
            guards.emplace_back(contexts.back()->get_executor());
        }
        acceptor.emplace(*contexts[0]);
        acceptPause.emplace(*contexts[0]);
    }

    void accept();
    void onAccepted(error_code ec, tcp::socket socket, net::io_context& context);

    const HttpLimits limits;
    WorkerPool handlers;
    HttpShared shared;
    std::vector<std::unique_ptr<net::io_context>> contexts;
    std::vector<net::executor_work_guard<net::io_context::executor_type>> guards;
    std::optional<tcp::acceptor> acceptor;
    std::optional<net::steady_timer> acceptPause;
    size_t next = 0;
    RateLimitedLog acceptFailures{"could not take a new connection"};
};

void HttpServer::State::accept() {
    net::io_context& context = *contexts[next++ % contexts.size()];
    acceptor->async_accept(context, [this, &context](error_code ec, tcp::socket socket) {
        onAccepted(ec, std::move(socket), context);
    });
}

void HttpServer::State::onAccepted(error_code ec, tcp::socket socket, net::io_context& context) {
    if (ec == net::error::operation_aborted || shared.stopping) return;
    if (ec) {
        acceptFailures.note(ec.message());
        // Out of descriptors or memory: the connection waits in the backlog while others close.
        acceptPause->expires_after(std::chrono::milliseconds(50));
        acceptPause->async_wait([this](error_code waited) {
            if (!waited && !shared.stopping) accept();
        });
        return;
    }
    if (shared.open >= limits.maxConnections) {
        shared.refusedConnections.note(std::to_string(shared.open.load()) + " open, at most " +
                                       std::to_string(limits.maxConnections));
        if (++shared.refusing > kMaxRefusing) {
            --shared.refusing;
            error_code ignored;
            socket.close(ignored);
        } else {
            auto refusal = std::make_shared<HttpSession>(std::move(socket), shared, false);
            net::post(context, [refusal] { refusal->refuseAtOnce(); });
        }
    } else {
        ++shared.open;
        auto session = std::make_shared<HttpSession>(std::move(socket), shared, true);
        net::post(context, [session] { session->start(); });
    }
    accept();
}

HttpServer::HttpServer(const HttpRoutes& routes, const HttpLimits& limits)
    : m_state(std::make_unique<State>(routes, limits)) {}

HttpServer::~HttpServer() {
    // Handlers still running hand their answers to the contexts, which must outlive them.
    m_state->handlers.join();
}

bool HttpServer::adopt(int listenFd, std::string& error) {
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    if (::getsockname(listenFd, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
        error = "not a socket";
        return false;
    }
    error_code ec;
    m_state->acceptor->assign(bound.ss_family == AF_INET6 ? tcp::v6() : tcp::v4(), listenFd, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    return true;
}

void HttpServer::run() {
    State& s = *m_state;
    net::post(*s.contexts[0], [&s] { s.accept(); });
    std::vector<std::thread> threads;
    for (size_t i = 1; i < s.contexts.size(); ++i) threads.emplace_back([&s, i] { s.contexts[i]->run(); });
    s.contexts[0]->run();
    for (auto& t : threads) t.join();
}

void HttpServer::stop() {
    State& s = *m_state;
    if (s.shared.stopping.exchange(true)) return;
    net::post(*s.contexts[0], [&s] {
        error_code ignored;
        s.acceptor->close(ignored);
        s.acceptPause->cancel();
    });
    // Requests being handled get their answers out; idle connections are simply closed.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (s.shared.handling > 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (auto& context : s.contexts) context->stop();
}

}  // namespace svc
