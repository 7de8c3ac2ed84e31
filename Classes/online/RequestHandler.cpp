// Scores and pictures. The picture worker works on its own copy of the users; the paths it found
// are handed back on the main thread.
#include "online/RequestHandler.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/AppInfo.h"
#include "online/FormBody.h"
#include "online/Md5.h"
#include "online/RequestUtil.h"
#include "online/ResultChecker.h"

namespace {

// Loads and saves scores and fetches profile pictures for the game, keeping network work off the
// main thread. A load or picture batch is a shared object: the worker fills it and sets its `done`
// flag, the poller asks finished() once a frame, and deliver() then moves it out, updates the
// handler's fields and calls the listener. Saves go through the upload queue and report nothing
// back. init() has to come before the requests, since they are built from the base URL, key, game
// id and folder it sets.
std::unique_ptr<RequestHandler>& instanceSlot() {
    static std::unique_ptr<RequestHandler> slot;
    return slot;
}

}  // namespace

RequestHandler* RequestHandler::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new RequestHandlerAndroid());
    return slot.get();
}

// The next getInstance() builds a fresh handler with the default base URL, no key and no
// listeners, so init() and the setters are needed again.
void RequestHandler::resetInstance() { instanceSlot().reset(); }

RequestHandler::RequestHandler() : m_baseUrl(RequestUtil::kDefaultBaseUrl) {}

RequestHandler::~RequestHandler() {
    if (m_checker) {
        // The poller's callbacks capture `this`, so it must leave the scheduler before the handler
        // is gone. Workers still running hold only their own shared batch or load.
        m_checker->stop();
        m_checker->release();
    }
}

void RequestHandler::init(const std::string& baseUrl, const std::string& key, const std::string& picFolder) {
    if (!baseUrl.empty()) m_baseUrl = baseUrl;
    m_key = key;
    m_picFolder = picFolder;
    // File paths are made by plain concatenation, so the folder must end in a slash: "pics"
    // becomes "pics/".
    if (!m_picFolder.empty() && m_picFolder.back() != '/') m_picFolder += '/';
    // An existing folder is the normal case after the first run. Other failures are only logged,
    // and only the last path component is created.
    if (!m_picFolder.empty() && ::mkdir(m_picFolder.c_str(), 0750) != 0 && errno != EEXIST) {
        gx::log("RequestHandler: cannot create %s: %s", m_picFolder.c_str(), strerror(errno));
    }
}

void RequestHandlerAndroid::init(const std::string& baseUrl, const std::string& key,
                                 const std::string& picFolder) {
    RequestHandler::init(baseUrl, key, picFolder);
    const std::string& package = gx::AppInfo::getPackageName();
    // The game id goes into the form bodies and the verify string alike; an empty package name
    // keeps the built-in one.
    if (!package.empty()) m_gameId = package;
}

bool RequestHandler::postRequest(const std::string& url, const std::string& body, std::string& response) {
    return online::postRequest(url, body, response);
}

std::string RequestHandler::genVerifyString(const std::string& facebookId, const std::string& payload) const {
    // For payload {"1":500}, game com.game.glim, player 42 and key k, the hashed text is
    // {"1":500}#com.game.glim#42#k. The payload must be the very text sent in the form.
    return md5(payload + "#" + m_gameId + "#" + facebookId + "#" + m_key);
}

ResultChecker* RequestHandler::checker() {
    if (!m_checker) {
        m_checker = ResultChecker::create();
        // create() returns an autoreleased node that no scene holds; without this reference it
        // would be freed while the handler still points to it.
        m_checker->retain();
        m_checker->setClient([this](int kind) { return finished(kind); },
                             [this](int kind) { deliver(kind); });
    }
    return m_checker;
}

void RequestHandler::loadScores(const std::string& facebookIds) {
    // Only the flag is cleared: getLoadScoresResult() keeps returning the previous answer until a
    // new one is delivered.
    m_scoresLoaded = false;
    auto load = std::make_shared<online::PendingLoad>();
    load->url = m_baseUrl + "loadscore.php";
    load->body = formBody({{"game", m_gameId}, {"facebookids", facebookIds}});
    gx::log("url: %s, params: %s", load->url.c_str(), load->body.c_str());
    // Replaces any load still running; its worker finishes on its own object, which nobody reads
    // any more.
    m_scores = load;
    checker()->start(ResultChecker::Scores);
    online::startLoad(load, "result: %s");
}

void RequestHandler::saveScores(const std::string& facebookId, const std::string& scores) {
    const std::string url = m_baseUrl + "savescore.php";
    const std::string body = formBody({{"game", m_gameId},
                                       {"facebookid", facebookId},
                                       {"scores", scores},
                                       {"verify", genVerifyString(facebookId, scores)}});
    gx::log("url: %s, params: %s", url.c_str(), body.c_str());
    // This queue is not newestOnly, so the key does not merge saves: two for the same player are
    // both sent.
    m_uploads.push(facebookId, url, body);
}

void RequestHandler::downloadPics(std::vector<Picture> users) {
    m_picsDownloaded = false;
    auto batch = std::make_shared<PendingPictures>();
    batch->users = std::move(users);
    m_pictures = batch;
    checker()->start(ResultChecker::Pictures);
    // Copied so that the worker never reads a member of the handler, which may be destroyed first.
    const std::string folder = m_picFolder;
    auto count = std::make_shared<online::TransferCount>();
    std::thread([batch, folder, count, offline = online::isOffline()] {
        // The thread-local flag starts out false on a new thread, so the caller's state has to be
        // carried over.
        online::setWorkerOffline(offline);
        for (Picture& user : batch->users) {
            user.path.clear();
            if (user.url.empty()) continue;
            const std::string path = folder + md5(user.url);
            // A file already there is used without a transfer, even offline, and users who share a
            // URL share the file. A picture gets one attempt; on failure the path stays empty.
            if (fileExist(path) || download(user.url, path)) user.path = path;
        }
        batch->done.store(true, std::memory_order_release);
    }).detach();
}

bool RequestHandler::finished(int kind) const {
    // A missing load counts as finished, so the poller drops the kind instead of asking forever;
    // deliver() then does nothing.
    if (kind == ResultChecker::Scores) return !m_scores || m_scores->done.load(std::memory_order_acquire);
    return !m_pictures || m_pictures->done.load(std::memory_order_acquire);
}

void RequestHandler::deliver(int kind) {
    if (kind == ResultChecker::Scores) {
        // Moved out before the listener runs, because the listener may call loadScores() again and
        // fill m_scores anew.
        std::shared_ptr<online::PendingLoad> load = std::move(m_scores);
        m_scores.reset();
        // After three failed attempts the listener is not called and isScoresLoaded() stays false.
        if (!load || !load->completed) return;
        m_loadScoresResult = load->result;
        m_scoresLoaded = true;
        if (m_scoresListener) m_scoresListener(m_loadScoresResult);
        return;
    }
    std::shared_ptr<PendingPictures> batch = std::move(m_pictures);
    m_pictures.reset();
    if (!batch) return;
    m_picsDownloaded = true;
    // Called even when no picture could be fetched; an empty path marks each user without one.
    if (m_picturesListener) m_picturesListener(batch->users);
}

bool RequestHandler::fileExist(const std::string& path) {
    struct stat info {};
    // An empty file counts as absent, so it is fetched again.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

bool RequestHandler::download(const std::string& url, const std::string& path) {
    gx::log("download url: %s, path: %s", url.c_str(), path.c_str());
    // This does not go through online::postRequest, so it needs its own offline test.
    if (online::isOffline()) return false;
    gx::HttpRequest request;
    request.url = url;
    request.tag = "picture";
    request.connectTimeoutMillis = online::kConnectSeconds * 1000;
    request.readTimeoutMillis = online::kTotalSeconds * 1000;
    request.lowSpeedSeconds = online::kLowSpeedSeconds;
    request.maxBodyBytes = online::kMaxPictureBytes;
    gx::HttpResponse answer = gx::HttpClient::perform(request);
    if (!answer.succeeded || answer.body.empty()) {
        gx::log("error number: %ld (%s)", answer.statusCode,
                answer.completed ? "no picture in the answer" : answer.error.c_str());
        return false;
    }
    // Written under another name and renamed when complete, so that fileExist() never finds a
    // half-written picture under the final one.
    const std::string temp = path + ".temp";
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) {
        gx::log("file open failed, error: %s", strerror(errno));
        return false;
    }
    bool written = std::fwrite(answer.body.data(), 1, answer.body.size(), file) == answer.body.size();
    // fclose comes first in the test so that the file is closed even after a short write; it also
    // flushes, and so can report a full disk that fwrite did not.
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temp.c_str(), path.c_str()) != 0) {
        gx::log("rename failed");
        std::remove(temp.c_str());
        return false;
    }
    gx::log("file downloaded");
    return true;
}
