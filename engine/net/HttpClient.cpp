// HTTP client: one libcurl easy transfer per worker thread, results queued for the main thread.
// Workers hold only copies and shared state, so a client that is gone never gets touched.
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"

namespace gx {
namespace {

// Upper limit for every answer, 33,554,432 bytes; a request's own maxBodyBytes can lower it but
// not raise it.
constexpr size_t kMaxBodyBytes = 32u << 20;  // a broken or hostile server cannot fill the memory
constexpr long kMaxRedirects = 5;

const char* methodName(HttpMethod method) { return method == HttpMethod::Post ? "POST" : "GET"; }

// "http" or "https" for the URLs we accept, "" otherwise (case-insensitive, as URLs are).
std::string schemeOf(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos) return "";
    std::string scheme = url.substr(0, colon);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for bytes above 127.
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

// curl_global_init must run before any transfer; call_once makes concurrent first callers wait
// until it is finished.
void initCurlOnce() {
    static std::once_flag once;
    // Never cleaned up: detached workers may still run transfers while the process exits.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What the libcurl callbacks of one transfer work on. The two flags are borrowed from the caller
// of runTransfer() and must outlive the transfer.
struct Transfer {
    std::string body;
    size_t maxBytes = kMaxBodyBytes;
    bool tooLarge = false;
    const std::atomic<bool>* cancelled = nullptr;
    const std::atomic<bool>* closed = nullptr;
};

size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // Checked before appending, so the body never grows past maxBytes; an answer of exactly
    // maxBytes still passes.
    if (t->body.size() + n > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // makes libcurl stop with a write error
    }
    t->body.append(data, n);
    return n;
}

// A non-zero result makes libcurl abort the transfer. This is how cancel() and shutdown() reach a
// running worker, so an abort takes effect at libcurl's next progress call, not at once.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return (t->cancelled->load() || t->closed->load()) ? 1 : 0;
}

// Transfer workers of every client, for waitForWorkers(). Never destroyed: detached workers may
// still end while the process exits.
struct WorkerCount {
    // Guards running; ended is signalled after each decrement so that waitForWorkers() can test
    // the count again.
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
};

WorkerCount& workers() {
    static WorkerCount* count = new WorkerCount();
    return *count;
}

}  // namespace

// The mutex guards done and active. closed is set under it too, but is atomic because onProgress()
// reads it without the lock.
struct HttpClient::Shared {
    std::mutex mutex;
    std::condition_variable idle;
    std::vector<std::pair<HttpRequestId, HttpResponse>> done;
    int active = 0;
    std::atomic<bool> closed{false};
};

namespace {

// Everything a worker needs, held by value, with scheme and timeouts already resolved, so the
// thread never reads the client's members.
struct Job {
    HttpRequestId id;
    HttpRequest request;
    std::string scheme;
    int connectMillis;
    int readMillis;
};

// Runs one transfer to its end on the calling thread. Failures come back as a response with
// completed false and an error text; the tag is set first so that even the earliest failure
// carries it.
HttpResponse runTransfer(const Job& job, const std::atomic<bool>& cancelled,
                         const std::atomic<bool>& closed) {
    HttpResponse response;
    response.tag = job.request.tag;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "cannot create a transfer";
        return response;
    }
    Transfer transfer;
    // The smaller limit wins: a request for 64 MB is held to 32 MB, one for 1 MB keeps 1 MB.
    if (job.request.maxBodyBytes > 0) transfer.maxBytes = std::min(job.request.maxBodyBytes, kMaxBodyBytes);
    transfer.cancelled = &cancelled;
    transfer.closed = &closed;
    // Zeroed so that an empty first character later tells that libcurl wrote no detail of its own.
    // The buffer must live until the handle is cleaned up.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    for (const auto& h : job.request.headers) headers = curl_slist_append(headers, h.c_str());

    curl_easy_setopt(curl, CURLOPT_URL, job.request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // Keeps libcurl from using signals for its timeouts, which does not work reliably with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "glim");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(job.connectMillis));
    // This limit covers the whole transfer, connecting included, so a connect timeout longer than
    // it has no effect.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(job.readMillis));
    if (job.request.lowSpeedSeconds > 0) {
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(job.request.lowSpeedSeconds));
    }
    // Redirects stay on the scheme the caller chose: no https page sends us to plain http,
    // and nothing leads to file:// or other protocols.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, job.scheme.c_str());
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, job.scheme.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // libcurl leaves progress calls off by default; without this line onProgress() would not run
    // and cancelling could not stop a transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (job.request.method == HttpMethod::Post) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // The size has to be set before COPYPOSTFIELDS, which copies that many bytes. Otherwise
        // libcurl would measure the body as a C string and cut it at the first zero byte.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.request.body.size()));
        curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, job.request.body.c_str());
    }

    CURLcode code = curl_easy_perform(curl);
    // The status must be read before the cleanup destroys the handle, and the header list may be
    // freed only once the transfer no longer uses it.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.statusCode);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);

    // A 404 ends here as completed but not succeeded: its body is kept and the error reads "HTTP
    // status 404".
    if (code == CURLE_OK) {
        response.completed = true;
        response.succeeded = response.statusCode >= 200 && response.statusCode < 300;
        response.body = std::move(transfer.body);
        if (!response.succeeded) response.error = "HTTP status " + std::to_string(response.statusCode);
    } else if (transfer.tooLarge) {
        response.error = "answer larger than " + std::to_string(transfer.maxBytes) + " bytes";
    } else {
        response.error = errorText[0] ? errorText : curl_easy_strerror(code);
        response.statusCode = 0;  // a redirect cut short leaves the 3xx here; there is no answer
    }
    return response;
}

}  // namespace

HttpClient& HttpClient::getInstance() {
    static HttpClient& instance = []() -> HttpClient& {
        // Never destroyed: detached workers and the Director's scheduler may refer to it until exit.
        auto* client = new HttpClient();
        client->m_followsDirector = true;
        return *client;
    }();
    return instance;
}

// Called by send() on the shared instance. If the update is gone although it was registered
// before, the scheduler was reset, so the old requests are cancelled before the poll is registered
// again. On the first call nothing is dropped.
void HttpClient::followDirector() {
    Scheduler* scheduler = Director::getInstance().getScheduler();
    if (scheduler->hasUpdate(this)) return;
    if (m_polledByDirector && !m_pending.empty()) {
        log("http: the Director was reset; %zu pending callbacks dropped", m_pending.size());
        // Set before the entries go, since the workers still hold these flags and stop their
        // transfers by them.
        for (auto& [id, pending] : m_pending) pending.cancelled->store(true);
        m_pending.clear();
    }
    scheduler->scheduleUpdate(this, Scheduler::kPrioritySystem, false, [this](float) { poll(); });
    m_polledByDirector = true;
}

HttpClient::HttpClient() : m_shared(std::make_shared<Shared>()) { initCurlOnce(); }

HttpClient::~HttpClient() { shutdown(); }

// 2.5 seconds become 2500 ms. The floor of 1 matters because libcurl reads 0 as "use the default",
// not as "at once".
void HttpClient::setTimeoutForConnect(float seconds) {
    m_connectTimeoutMillis = std::max(1, static_cast<int>(seconds * 1000.0f));
}

void HttpClient::setTimeoutForRead(float seconds) {
    m_readTimeoutMillis = std::max(1, static_cast<int>(seconds * 1000.0f));
}

// Blocks until the transfer ends and returns the answer directly; it uses no pending entry, no
// callback and no poll().
HttpResponse HttpClient::perform(const HttpRequest& request) {
    initCurlOnce();
    // Exists only to supply the default timeouts; values set on other clients, the shared instance
    // included, do not apply here.
    static const HttpClient defaults;
    Job job{0, request, schemeOf(request.url),
            request.connectTimeoutMillis > 0 ? request.connectTimeoutMillis : defaults.m_connectTimeoutMillis,
            request.readTimeoutMillis > 0 ? request.readTimeoutMillis : defaults.m_readTimeoutMillis};
    HttpResponse response;
    if (job.scheme.empty()) {
        response.tag = request.tag;
        response.error = "only http and https URLs are fetched";
    } else {
        // Never set, so a transfer started here cannot be cancelled and ends only by itself or by
        // its limits.
        static const std::atomic<bool> never{false};
        response = runTransfer(job, never, never);
    }
    if (!response.completed) {
        log("http: [%s] %s %s failed: %s", request.tag.c_str(), methodName(request.method),
            forLog(request.url).c_str(), response.error.c_str());
    }
    return response;
}

// The pending entry is made before the worker starts, and only the worker's answer crosses
// threads. m_pending has no lock, so send(), cancel() and poll() belong on one thread.
HttpRequestId HttpClient::send(HttpRequest request, Callback callback, const void* owner) {
    if (m_shutDown) {
        log("http: [%s] %s %s not sent: the client is shut down", request.tag.c_str(),
            methodName(request.method), forLog(request.url).c_str());
        return 0;
    }
    if (m_followsDirector) followDirector();
    // Ids start at 1, which keeps 0 free to mean "not sent".
    HttpRequestId id = m_nextId++;
    // Shared between the pending entry and the worker, so the flag stays valid after cancel() has
    // erased the entry.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    m_pending[id] = Pending{std::move(callback), owner, cancelled};

    Job job{id, std::move(request), "", 0, 0};
    // Read from the job's copy, as the request parameter has just been moved from.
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
        // Counted before the thread exists; a count raised inside the thread could let shutdown()
        // see 0 and stop waiting too early.
        std::lock_guard lock(shared->mutex);
        ++shared->active;
    }
    {
        std::lock_guard lock(workers().mutex);
        ++workers().running;
    }
    std::thread([shared, cancelled, job = std::move(job)] {
        HttpResponse response = runTransfer(job, *cancelled, shared->closed);
        // Keeps deliberate aborts out of the log; whether the answer is queued is decided again
        // below, under the lock.
        bool dropped = shared->closed || *cancelled;
        if (!response.succeeded && !dropped) {
            log("http: [%s] %s %s failed: %s", job.request.tag.c_str(), methodName(job.request.method),
                forLog(job.request.url).c_str(), response.error.c_str());
        }
        {
            std::lock_guard lock(shared->mutex);
            // Under the same mutex shutdown() uses to set closed, so nothing is queued after
            // shutdown() has emptied the list.
            if (!shared->closed && !*cancelled) shared->done.emplace_back(job.id, std::move(response));
            --shared->active;
            shared->idle.notify_all();
        }
        // Lowered only after the answer is queued: whoever sees the lower count finds the answer
        // already waiting for poll().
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

// Owners are compared as plain addresses; nullptr matches the requests sent without an owner.
void HttpClient::cancelAll(const void* owner) {
    for (auto it = m_pending.begin(); it != m_pending.end();) {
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
        // Swapping empties the queue in one step, so callbacks run without the lock and may call
        // send() or cancel().
        done.swap(m_shared->done);
    }
    for (auto& [id, response] : done) {
        auto it = m_pending.find(id);
        if (it == m_pending.end()) continue;  // cancelled after the worker finished
        // The entry is erased before the callback runs, because the callback may change m_pending.
        // If it cancels a request later in this batch, that one is skipped by the lookup above.
        Callback callback = std::move(it->second.callback);
        m_pending.erase(it);
        if (callback) callback(response);
    }
}

// The condition is tested before any waiting, so a waitMillis of 0 or less simply reports the
// present state.
bool HttpClient::waitForWorkers(int count, int waitMillis) {
    std::unique_lock lock(workers().mutex);
    return workers().ended.wait_for(lock, std::chrono::milliseconds(std::max(0, waitMillis)),
                                    [count] { return workers().running <= count; });
}

// Later calls return at once, so the destructor does nothing more after an explicit shutdown.
void HttpClient::shutdown(int waitMillis) {
    if (m_shutDown) return;
    m_shutDown = true;
    for (auto& [id, pending] : m_pending) pending.cancelled->store(true);
    m_pending.clear();
    std::unique_lock lock(m_shared->mutex);
    m_shared->closed = true;
    m_shared->done.clear();
    // Waiting releases the mutex, which the workers need to lower active.
    m_shared->idle.wait_for(lock, std::chrono::milliseconds(std::max(0, waitMillis)),
                            [this] { return m_shared->active == 0; });
}

}  // namespace gx
