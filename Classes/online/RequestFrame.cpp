// The attempts run through the engine's HTTP client, one blocking transfer each on our own worker.
#include "online/RequestFrame.h"

#include <chrono>
#include <condition_variable>
#include <thread>

#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"

namespace online {
namespace {

// Runs the service clients' HTTP attempts and keeps count of the workers behind them. startLoad
// and UploadQueue each wrap postRequest, one blocking attempt, in a loop of up to kAttempts on a
// detached thread; a load hands its answer back through the shared PendingLoad, while a save
// reports only to the log. Each worker holds a TransferCount, which moves the process-wide count
// in this struct, so that waitForTransfers can sleep until it reaches zero. The offline state is
// taken on the calling thread and set again on the worker before it sends.
struct Running {
    std::mutex mutex;
    std::condition_variable idle;
    int count = 0;
};

Running& running() {
    // Never destroyed: detached workers may still end while the process exits.
    static Running* r = new Running();
    return *r;
}

}  // namespace

TransferCount::TransferCount() {
    std::lock_guard<std::mutex> lock(running().mutex);
    ++running().count;
}

TransferCount::~TransferCount() {
    std::lock_guard<std::mutex> lock(running().mutex);
    // Changed under the mutex the waiter tests the count with, so the last worker's wake-up cannot
    // fall between that test and the sleep.
    if (--running().count == 0) running().idle.notify_all();
}

bool waitForTransfers(int millis) {
    std::unique_lock<std::mutex> lock(running().mutex);
    // The predicate is tested before the first sleep and after each wake-up: with nothing running
    // this returns true at once, and a spurious wake-up does not end the wait.
    return running().idle.wait_for(lock, std::chrono::milliseconds(millis),
                                   [] { return running().count == 0; });
}

int runningTransfers() {
    std::lock_guard<std::mutex> lock(running().mutex);
    return running().count;
}

namespace {
std::atomic<bool> g_offline{false};
// A worker carries whether its request was made offline: the run may end (and the switch go back)
// before the worker gets to send, and a request made offline must never go out.
thread_local bool t_madeOffline = false;
}  // namespace

void setOffline(bool offline) { g_offline = offline; }
bool isOffline() { return g_offline || t_madeOffline; }
void setWorkerOffline(bool offline) { t_madeOffline = offline; }

bool postRequest(const std::string& url, const std::string& body, std::string& response, long* status) {
    if (isOffline()) {
        gx::log("offline: %s not sent", url.c_str());
        response.clear();
        if (status) *status = 0;
        return false;
    }
    gx::HttpRequest request;
    // The body alone picks the method, so a save with an empty body would go out as a GET.
    request.method = body.empty() ? gx::HttpMethod::Get : gx::HttpMethod::Post;
    request.url = url;
    request.body = body;
    request.tag = "service";
    request.connectTimeoutMillis = kConnectSeconds * 1000;
    request.readTimeoutMillis = kTotalSeconds * 1000;
    request.lowSpeedSeconds = kLowSpeedSeconds;
    request.maxBodyBytes = kMaxAnswerBytes;
    if (!body.empty()) request.headers.push_back("Content-Type: application/x-www-form-urlencoded");
    gx::HttpResponse answer = gx::HttpClient::perform(request);
    response = std::move(answer.body);
    if (status) *status = answer.statusCode;
    // A 404 or a 500 still returns true here; callers that care about the status must look at it
    // themselves.
    return answer.completed;
}

// `resultLog` is kept as a bare pointer and used as a format string on the worker, so it must
// outlive the load (a literal does) and hold a single %s.
void startLoad(std::shared_ptr<PendingLoad> load, const char* resultLog) {
    // Counted before the thread exists, so a wait begun right after this call already sees the
    // load. The worker's share goes only after `done` is set, so a count of zero also means the
    // result is ready.
    auto count = std::make_shared<TransferCount>();
    std::thread([load, resultLog, count, offline = isOffline()] {
        t_madeOffline = offline;
        for (int attempt = 1; attempt <= kAttempts; ++attempt) {
            std::string response;
            long status = 0;
            if (postRequest(load->url, load->body, response, &status)) {
                gx::log(resultLog, response.c_str());
                load->result = std::move(response);
                load->status = status;
                load->completed = true;
                break;
            }
        }
        // Set after failed attempts too, otherwise the poller would wait forever; `completed`
        // tells the two endings apart.
        load->done.store(true, std::memory_order_release);
    }).detach();
}

void UploadQueue::push(const std::string& key, const std::string& url, const std::string& body) {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    bool replaced = false;
    if (m_shared->newestOnly) {
        // The item being sent has already left the deque, so only saves not yet begun are
        // replaced. A replaced save keeps its place in the queue and takes the offline state of
        // the newer call.
        for (Item& waiting : m_shared->waiting) {
            if (waiting.key == key) {
                waiting.url = url;
                waiting.body = body;
                waiting.offline = isOffline();
                replaced = true;
            }
        }
    }
    if (!replaced) m_shared->waiting.push_back({key, url, body, isOffline()});
    // The worker in progress takes the new item on its next round; a second one would break the
    // order of the saves.
    if (m_shared->running) return;
    m_shared->running = true;
    auto count = std::make_shared<TransferCount>();
    std::thread([shared = m_shared, count] { drain(shared); }).detach();
}

void UploadQueue::drain(std::shared_ptr<Shared> shared) {
    for (;;) {
        Item item;
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            if (shared->waiting.empty()) {
                // Cleared under the same lock as the empty test: a push either comes before it and
                // its item is found, or comes after it and starts a new worker. Apart, a save
                // could be left waiting with no worker.
                shared->running = false;
                return;
            }
            item = std::move(shared->waiting.front());
            shared->waiting.pop_front();
        }
        // Set for each item, since one worker may send saves made online and offline in turn.
        t_madeOffline = item.offline;
        for (int attempt = 1; attempt <= kAttempts; ++attempt) {
            std::string response;
            long status = 0;
            bool completed = postRequest(item.url, item.body, response, &status);
            // A 5xx is the service failing to store, not refusing: worth another attempt.
            if (completed && status < 500) break;
            gx::log("save to %s not taken (attempt %d: %s)", item.url.c_str(), attempt,
                    completed ? ("HTTP " + std::to_string(status)).c_str() : "no answer");
        }
    }
}

}  // namespace online
