// Requests are built and logged on the main thread; only copies go to the workers.
#include "online/RequestUtil.h"

#include "engine/base/Log.h"
#include "online/FormBody.h"
#include "online/Md5.h"
#include "online/ResultChecker.h"

namespace {

std::unique_ptr<RequestUtil>& instanceSlot() {
    static std::unique_ptr<RequestUtil> slot;
    return slot;
}

}  // namespace

RequestUtil* RequestUtil::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new RequestUtil());
    return slot.get();
}

void RequestUtil::resetInstance() { instanceSlot().reset(); }

RequestUtil::RequestUtil() = default;

RequestUtil::~RequestUtil() {
    // The checker's callbacks capture `this`, so it must stop before the object goes; the release
    // pairs with the retain in loadData.
    if (m_checker) {
        m_checker->stop();
        m_checker->release();
    }
}

void RequestUtil::init(const std::string& baseUrl, const std::string& key) {
    // An empty URL keeps the address set before, while the key is always replaced, even by an
    // empty one.
    if (!baseUrl.empty()) m_baseUrl = baseUrl;
    m_key = key;
    if (m_key.empty()) gx::log("RequestUtil: no service key; the service will refuse the cloud saves");
}

bool RequestUtil::postRequest(const std::string& url, const std::string& body, std::string& response) {
    return online::postRequest(url, body, response);
}

std::string RequestUtil::genVerifyString(const std::string& facebookId, const std::string& payload) const {
    // Both loads and saves name the game by m_gameId, and a save's hash must use that same id and
    // the unencoded document.
    return md5(payload + "#" + m_gameId + "#" + facebookId + "#" + m_key);
}

void RequestUtil::loadData(const std::string& facebookId) {
    // Cleared at once, so isDataLoaded() tells about the newest request; the text of an earlier
    // answer stays until a new one arrives.
    m_dataLoaded = false;
    auto load = std::make_shared<online::PendingLoad>();
    load->url = m_baseUrl + "loaddata.php";
    load->body = formBody({{"game", m_gameId}, {"facebookid", facebookId}});
    gx::log("url: %s, params: %s", load->url.c_str(), load->body.c_str());
    // One checker serves all loads of this object.
    if (!m_checker) {
        m_checker = ResultChecker2::create();
        m_checker->retain();
        m_checker->setClient([this](int) { return loadFinished(); }, [this](int) { deliver(); });
    }
    // A newer load replaces the one still running: its answer is no longer wanted.
    m_load = load;
    // Started after m_load is set, because loadFinished() reports true when there is no load.
    m_checker->start(ResultChecker2::CloudData);
    online::startLoad(load, "data result: %s");
}

// The acquire read pairs with the worker's release store: once it gives true, `result` and
// `completed` may be read.
bool RequestUtil::loadFinished() const { return !m_load || m_load->done.load(std::memory_order_acquire); }

void RequestUtil::deliver() {
    // Emptied before the listener runs, so a listener that starts another load does not lose it.
    std::shared_ptr<online::PendingLoad> load = std::move(m_load);
    m_load.reset();
    // Three failed attempts: nothing is stored and no listener runs; the game keeps its data.
    if (!load || !load->completed) return;
    m_loadDataResult = load->result;
    // Result and flag are stored first, so the listener already sees both through this object.
    m_dataLoaded = true;
    if (m_listener) m_listener(m_loadDataResult);
}

bool RequestUtil::isDataLoaded() const { return m_dataLoaded; }

void RequestUtil::saveData(const std::string& facebookId, const std::string& document) {
    const std::string url = m_baseUrl + "savedata.php";
    const std::string body = formBody({{"game", m_gameId},
                                       {"facebookid", facebookId},
                                       {"data", document},
                                       {"verify", genVerifyString(facebookId, document)}});
    gx::log("url: %s, params: %s", url.c_str(), body.c_str());
    // The player id is the queue key, so a waiting save can never be replaced by another player's.
    m_uploads.push(facebookId, url, body);
}
