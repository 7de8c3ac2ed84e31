// The event-driven HTTP/1.0 and 1.1 server under the service (Boost.Beast on Boost.Asio): a few I/O
// threads hold every connection, so an idle or slow connection costs memory, not a thread; the
// routes' handlers, which may wait for the database, run on a bounded pool of their own and hand
// their answers back to the connection's I/O thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "HttpRoutes.h"

namespace svc {

struct HttpLimits {
    size_t maxHeaderBytes = 16 * 1024;
    size_t maxBodyBytes = 1 << 20;
    // From a request's first byte to the end of its head.
    std::chrono::milliseconds headerTimeout{10'000};
    // A kept-alive connection waiting for its next request (or a new one for its first).
    std::chrono::milliseconds idleTimeout{60'000};
    // Reading a request's body, and writing an answer.
    std::chrono::milliseconds bodyTimeout{30'000};
    // Past this many open connections a new one gets a short 503 and is closed.
    int maxConnections = 16'384;
    int ioThreads = 4;
    int handlerThreads = 128;
    // Idle handler threads that may keep looking for work at once before they sleep.
    int lookingHandlers = 4;
};

class HttpServer {
public:
    HttpServer(const HttpRoutes& routes, const HttpLimits& limits);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Takes over a listening socket (ListenSocket.h); false with `error` set.
    bool adopt(int listenFd, std::string& error);
    // Serves until stop(), on the calling thread and ioThreads - 1 more.
    void run();
    // From any thread: stops accepting, lets the answers being made go out (two seconds at most),
    // then ends run().
    void stop();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace svc
