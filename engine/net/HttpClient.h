// The engine's asynchronous HTTP client (libcurl, or the browser's fetch): each request runs on a
// worker thread of its own and its callback runs on the main thread, in poll(), which the frame
// loop calls once a frame.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/net/HttpRequest.h"

namespace gx {

class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    // The process-wide client the game uses.
    static HttpClient& getInstance();
    // Readies the transfer backend once per process (libcurl's global state on the desktop), before
    // any thread that could send starts; later calls do nothing.
    static void prepare();

    HttpClient();
    // Cancels every pending callback (see shutdown()).
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a request; its callback runs in a later poll(), never inside send(). `owner` lets a
    // caller that goes away drop all its callbacks at once (cancelAll). Returns the request's id
    // (0 after shutdown, when nothing is sent).
    HttpRequestId send(HttpRequest request, Callback callback, const void* owner = nullptr);
    // Drops a request's callback and aborts its transfer; unknown or delivered ids are ignored.
    void cancel(HttpRequestId id);
    void cancelAll(const void* owner);

    // Main thread: runs the callbacks of the requests that finished since the last poll. The
    // shared instance is polled by the Director's scheduler every frame (a system update it
    // registers with its first request); other instances are polled by their owner.
    void poll();
    // Requests sent whose callbacks have not run yet.
    size_t pendingCount() const { return m_pending.size(); }

    // Ends the client: no callback runs any more, transfers in flight are aborted and waited for
    // up to `waitMillis`; workers still running after that finish on their own without touching
    // the client.
    void shutdown(int waitMillis = 2000);

    // Blocks until at most `count` transfer workers of any client still run, or `waitMillis`
    // pass; true when that held. A worker ends after queueing its answer for poll(), so a caller
    // that knows its transfers have been answered can deliver them with one poll().
    static bool waitForWorkers(int count, int waitMillis);

    // One transfer on the calling thread, with the same checks and limits as send() (the request's
    // own, else the defaults of a new client). For callers that run transfers on workers of their
    // own, with retries of their own.
    static HttpResponse perform(const HttpRequest& request);

    // Defaults for requests that set no limit of their own: connecting, and the whole transfer.
    void setTimeoutForConnect(float seconds);
    void setTimeoutForRead(float seconds);
    float getTimeoutForConnect() const { return m_connectTimeoutMillis / 1000.0f; }
    float getTimeoutForRead() const { return m_readTimeoutMillis / 1000.0f; }

private:
    // Keeps the shared instance's per-frame poll registered. A Director reset removes it, and
    // with it the world the pending callbacks belonged to, so those are dropped.
    void followDirector();

    struct Shared;  // what workers and the client share; outlives whichever ends first
    struct Pending {
        Callback callback;
        const void* owner;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };

    std::shared_ptr<Shared> m_shared;
    std::unordered_map<HttpRequestId, Pending> m_pending;
    HttpRequestId m_nextId = 1;
    int m_connectTimeoutMillis = 10'000;
    int m_readTimeoutMillis = 30'000;
    bool m_shutDown = false;
    bool m_followsDirector = false;
    bool m_polledByDirector = false;
};

}  // namespace gx
