// HTTP client: one transfer per worker thread (the backend's, engine/net/curl or engine/net/fetch),
// results queued for the main thread. Workers hold only copies and shared state, so a client that
// is gone never gets touched.
#include "engine/net/HttpClient.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/net/HttpTransfer.h"
#include "engine/scene/Director.h"

namespace gx {
namespace {

// Sends HTTP requests on detached worker threads and hands their answers back through a queue.
// send() files the callback in m_pending and starts a worker; the worker queues its response in
// Shared, and poll() matches it by id to the callback and runs it. m_pending has no lock, so
// send(), cancel(), cancelAll(), poll() and shutdown() belong on one thread; the queue and the
// active count are guarded by Shared's mutex. perform() bypasses all this and transfers on the
// calling thread.
const char* methodName(HttpMethod method) { return method == HttpMethod::Post ? "POST" : "GET"; }

// "http" or "https" for the URLs we accept, "" otherwise (case-insensitive, as URLs are).
std::string schemeOf(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos) return "";
    std::string scheme = url.substr(0, colon);
    // The lambda takes unsigned char because std::tolower is undefined for negative char values.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme == "http" || scheme == "https" ? scheme : "";
}

// The URL for log lines: credentials written into it ("user:password@host") are blanked.
std::string forLog(const std::string& url) {
    auto start = url.find("://");
    if (start == std::string::npos) return url;
    start += 3;
    auto end = url.find_first_of("/?#", start);
    auto at = url.rfind('@', end == std::string::npos ? url.size() : end);
    if (at == std::string::npos || at < start) return url;
    return url.substr(0, start) + "***@" + url.substr(at + 1);
}

// Transfer workers of every client, for waitForWorkers(). Never destroyed: detached workers may
// still end while the process exits.
struct WorkerCount {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
};

WorkerCount& workers() {
    static WorkerCount* count = new WorkerCount();
    return *count;
}

}  // namespace

// Owned jointly by the client and its workers through shared_ptr. The mutex guards `done` and
// `active`; `closed` is atomic because a running transfer reads it without the lock.
struct HttpClient::Shared {
    std::mutex mutex;
    std::condition_variable idle;
    std::vector<std::pair<HttpRequestId, HttpResponse>> done;
    int active = 0;
    std::atomic<bool> closed{false};
};

HttpClient& HttpClient::getInstance() {
    static HttpClient& instance = []() -> HttpClient& {
        // Never destroyed: detached workers and the Director's scheduler may refer to it until exit.
        auto* client = new HttpClient();
        client->m_followsDirector = true;
        return *client;
    }();
    return instance;
}

void HttpClient::followDirector() {
    Scheduler* scheduler = Director::getInstance().getScheduler();
    if (scheduler->hasUpdate(this)) return;
    // Having been registered once and being so no longer means the scheduler lost our update.
    // send() calls this before filing its own request, so the new one survives the purge.
    if (m_polledByDirector && !m_pending.empty()) {
        log("http: the Director was reset; %zu pending callbacks dropped", m_pending.size());
        for (auto& [id, pending] : m_pending) pending.cancelled->store(true);
        m_pending.clear();
    }
    scheduler->scheduleUpdate(this, Scheduler::kPrioritySystem, false, [this](float) { poll(); });
    m_polledByDirector = true;
}

void HttpClient::prepare() { startTransfers(); }

HttpClient::HttpClient() : m_shared(std::make_shared<Shared>()) { startTransfers(); }

HttpClient::~HttpClient() { shutdown(); }

void HttpClient::setTimeoutForConnect(float seconds) {
    // At least 1 ms: 0.0004 s would truncate to 0, which libcurl takes as "use the built-in
    // default" rather than as a short limit.
    m_connectTimeoutMillis = std::max(1, static_cast<int>(seconds * 1000.0f));
}

void HttpClient::setTimeoutForRead(float seconds) {
    m_readTimeoutMillis = std::max(1, static_cast<int>(seconds * 1000.0f));
}

HttpResponse HttpClient::perform(const HttpRequest& request) {
    startTransfers();
    // Exists only for its default limits; timeouts set on other clients have no effect here.
    static const HttpClient defaults;
    HttpTransferJob job{
        0, request, schemeOf(request.url),
        request.connectTimeoutMillis > 0 ? request.connectTimeoutMillis : defaults.m_connectTimeoutMillis,
        request.readTimeoutMillis > 0 ? request.readTimeoutMillis : defaults.m_readTimeoutMillis};
    HttpResponse response;
    if (job.scheme.empty()) {
        response.tag = request.tag;
        response.error = "only http and https URLs are fetched";
    } else {
        static const std::atomic<bool> never{false};
        response = runTransfer(job, never, never);
    }
    // Only transfers without an answer are logged here; a 404 is completed and left to the caller,
    // whereas send() logs it as a failure.
    if (!response.completed) {
        log("http: [%s] %s %s failed: %s", request.tag.c_str(), methodName(request.method),
            forLog(request.url).c_str(), response.error.c_str());
    }
    return response;
}

HttpRequestId HttpClient::send(HttpRequest request, Callback callback, const void* owner) {
    if (m_shutDown) {
        log("http: [%s] %s %s not sent: the client is shut down", request.tag.c_str(),
            methodName(request.method), forLog(request.url).c_str());
        return 0;
    }
    if (m_followsDirector) followDirector();
    // Ids start at 1, which keeps 0 free to mean "not sent".
    HttpRequestId id = m_nextId++;
    // One flag with two holders, the pending entry and the worker, so it stays valid after
    // cancel() erases the entry.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    m_pending[id] = Pending{std::move(callback), owner, cancelled};

    HttpTransferJob job{id, std::move(request), "", 0, 0};
    // Read from job.request, as `request` has just been moved from.
    job.scheme = schemeOf(job.request.url);
    job.connectMillis =
        job.request.connectTimeoutMillis > 0 ? job.request.connectTimeoutMillis : m_connectTimeoutMillis;
    job.readMillis = job.request.readTimeoutMillis > 0 ? job.request.readTimeoutMillis : m_readTimeoutMillis;

    std::shared_ptr<Shared> shared = m_shared;
    if (job.scheme.empty()) {
        // Refused here, but still answered in a later poll like every other failure.
        HttpResponse response;
        response.tag = job.request.tag;
        response.error = "only http and https URLs are fetched";
        log("http: [%s] %s %s failed: %s", job.request.tag.c_str(), methodName(job.request.method),
            forLog(job.request.url).c_str(), response.error.c_str());
        std::lock_guard lock(shared->mutex);
        shared->done.emplace_back(id, std::move(response));
        return id;
    }
    {
        // Counted before the thread starts; otherwise a shutdown() right after send() could see 0
        // and not wait for it.
        std::lock_guard lock(shared->mutex);
        ++shared->active;
    }
    {
        std::lock_guard lock(workers().mutex);
        ++workers().running;
    }
    std::thread([shared, cancelled, job = std::move(job)] {
        HttpResponse response = runTransfer(job, *cancelled, shared->closed);
        // Taken without the lock and used only to keep dropped requests out of the log; the
        // decision to queue is made again below.
        bool dropped = shared->closed || *cancelled;
        if (!response.succeeded && !dropped) {
            log("http: [%s] %s %s failed: %s", job.request.tag.c_str(), methodName(job.request.method),
                forLog(job.request.url).c_str(), response.error.c_str());
        }
        {
            std::lock_guard lock(shared->mutex);
            // shutdown() sets `closed` and empties `done` under this same mutex, so no answer can
            // slip in afterwards. A cancel that comes later is caught by poll()'s lookup.
            if (!shared->closed && !*cancelled) shared->done.emplace_back(job.id, std::move(response));
            --shared->active;
            shared->idle.notify_all();
        }
        // Lowered last, once the answer is queued, which is what lets a caller of waitForWorkers()
        // collect it with one poll(). Shared's mutex is already released, so the two locks are
        // never held together.
        std::lock_guard lock(workers().mutex);
        --workers().running;
        workers().ended.notify_all();
    }).detach();
    return id;
}

void HttpClient::cancel(HttpRequestId id) {
    auto it = m_pending.find(id);
    if (it == m_pending.end()) return;
    it->second.cancelled->store(true);
    m_pending.erase(it);
}

void HttpClient::cancelAll(const void* owner) {
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        // A null owner matches the requests sent without one.
        if (it->second.owner == owner) {
            it->second.cancelled->store(true);
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
}

void HttpClient::poll() {
    std::vector<std::pair<HttpRequestId, HttpResponse>> done;
    {
        std::lock_guard lock(m_shared->mutex);
        // Swapping the queue out lets callbacks run without the lock, so they may send or cancel
        // and workers are not held up.
        done.swap(m_shared->done);
    }
    for (auto& [id, response] : done) {
        // Looked up afresh for each answer, since an earlier callback in this batch may have
        // cancelled it.
        auto it = m_pending.find(id);
        if (it == m_pending.end()) continue;  // cancelled after the worker finished
        Callback callback = std::move(it->second.callback);
        // Erased before the call: the callback may change m_pending, which could invalidate the
        // iterator.
        m_pending.erase(it);
        if (callback) callback(response);
    }
}

bool HttpClient::waitForWorkers(int count, int waitMillis) {
    std::unique_lock lock(workers().mutex);
    return workers().ended.wait_for(lock, std::chrono::milliseconds(std::max(0, waitMillis)),
                                    [count] { return workers().running <= count; });
}

void HttpClient::shutdown(int waitMillis) {
    // Makes the destructor's call return at once after an explicit shutdown().
    if (m_shutDown) return;
    m_shutDown = true;
    for (auto& [id, pending] : m_pending) pending.cancelled->store(true);
    m_pending.clear();
    std::unique_lock lock(m_shared->mutex);
    m_shared->closed = true;
    m_shared->done.clear();
    // Waiting releases the mutex, which the workers need to lower `active`.
    m_shared->idle.wait_for(lock, std::chrono::milliseconds(std::max(0, waitMillis)),
                            [this] { return m_shared->active == 0; });
}

}  // namespace gx
