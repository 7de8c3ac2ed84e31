// What the two service clients share: one attempt of a transfer, the three attempts of a load on a
// worker of its own with a result of its own, and the upload queue that keeps saves in order.
// Workers hold only shared state, so a client that is gone is never touched.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace online {

constexpr int kAttempts = 3;
constexpr int kConnectSeconds = 20;
// A transfer that stays below 1 byte per second this long is given up.
constexpr int kLowSpeedSeconds = 20;
// And none runs longer than this, however slowly the bytes come.
constexpr int kTotalSeconds = 60;
constexpr size_t kMaxAnswerBytes = 4u << 20;
constexpr size_t kMaxPictureBytes = 4u << 20;

// Offline, every attempt fails at once without sending anything (runs that repeat a play). A
// request made offline stays so on its worker, even if the switch is turned back before it runs.
void setOffline(bool offline);
// Offline now, or on a worker whose request was made offline.
bool isOffline();
// For a worker of the caller's own: the request it runs was made offline (see isOffline).
void setWorkerOffline(bool offline);

// One attempt: POST `body` to `url` (a GET when the body is empty). True when the transfer
// completed, whatever the HTTP status; `response` holds the answer's body, `status` its status.
bool postRequest(const std::string& url, const std::string& body, std::string& response,
                 long* status = nullptr);

// One load, shared by the client that asked and the worker that runs it. The worker writes the
// result, then sets `done` (release); the poller reads `done` (acquire), then the result.
struct PendingLoad {
    std::string url;
    std::string body;
    std::string result;
    long status = 0;  // the completed transfer's HTTP status
    bool completed = false;
    std::atomic<bool> done{false};
};

// Starts a detached worker that tries `load` up to three times, one attempt after the other; on
// success it logs `resultLog` ("data result: %s") with the answer.
void startLoad(std::shared_ptr<PendingLoad> load, const char* resultLog);

// Saves of one client, sent one at a time by one worker in the order they were made. With
// `newestOnly`, a save still waiting is replaced by a newer one of the same key (a whole document
// makes the one before it worthless); otherwise every save is sent. A save that does not complete,
// or is answered with a 5xx status, is tried again, three attempts in all.
class UploadQueue {
public:
    explicit UploadQueue(bool newestOnly) : m_shared(std::make_shared<Shared>()) {
        m_shared->newestOnly = newestOnly;
    }
    void push(const std::string& key, const std::string& url, const std::string& body);

private:
    struct Item {
        std::string key, url, body;
        bool offline = false;  // made while offline: never sent
    };
    struct Shared {
        std::mutex mutex;
        std::deque<Item> waiting;
        bool running = false;
        bool newestOnly = false;
    };
    static void drain(std::shared_ptr<Shared> shared);
    std::shared_ptr<Shared> m_shared;
};

// Transfers of the service clients still running (loads, saves, pictures), for tests and the
// scenario runner: waits until none runs or `millis` pass; true when none runs.
bool waitForTransfers(int millis);
int runningTransfers();

// Counts one running transfer for as long as it lives.
class TransferCount {
public:
    TransferCount();
    ~TransferCount();
    TransferCount(const TransferCount&) = delete;
    TransferCount& operator=(const TransferCount&) = delete;
};

}  // namespace online
