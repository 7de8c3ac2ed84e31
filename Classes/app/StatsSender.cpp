// Posting a batch of play statistics and reading what the service said of it.
#include "app/StatsSender.h"

#include <utility>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "online/FormBody.h"
#include "online/Md5.h"
#include "online/RequestFrame.h"

StatsSender::StatsSender(std::string baseUrl, std::string key, std::string gameId)
    : m_url(std::move(baseUrl) + "stats.php"), m_key(std::move(key)), m_gameId(std::move(gameId)) {}

bool StatsSender::ready() const { return !online::isOffline(); }

std::string StatsSender::body(const std::string& gameId, const std::string& key, const std::string& install,
                              const StatsBatch& batch) {
    const std::string data = statsReportsJson(batch.reports);
    return formBody({{"game", gameId},
                     {"install", install},
                     {"batch", batch.id},
                     {"data", data},
                     {"verify", md5(data + "#" + gameId + "#" + install + "#" + key)}});
}

void StatsSender::send(const std::string& install, const StatsBatch& batch) {
    m_batchId = batch.id;
    m_load = std::make_shared<online::PendingLoad>();
    m_load->url = m_url;
    m_load->body = body(m_gameId, m_key, install, batch);
    online::startLoad(m_load, "statistics result: %s");
}

StatsTransport::Result StatsSender::poll() {
    if (!m_load) return Result::Failed;
    if (!m_load->done.load(std::memory_order_acquire)) return Result::Pending;
    auto load = std::move(m_load);
    if (!load->completed) {
        gx::log("statistics: batch %s not delivered; it is sent again later", m_batchId.c_str());
        return Result::Failed;
    }
    // A refusal of the batch itself is final: sending it again would be refused again and hold
    // back every report behind it. Anything else (too slow, too many, the service busy or away)
    // passes, and the batch goes again later with its id.
    const bool refused = load->status == 400 || load->status == 403 || load->status == 404 ||
                         load->status == 405 || load->status == 413 || load->status == 415;
    if (refused) {
        gx::log("statistics: the service refused batch %s (status %ld); it is dropped", m_batchId.c_str(),
                load->status);
        return Result::Taken;
    }
    rapidjson::Document doc;
    if (load->status == 200 && gx::parseJson(load->result, doc) && doc.IsObject()) {
        auto batch = doc.FindMember("batch");
        if (batch != doc.MemberEnd() && batch->value.IsString() && m_batchId == batch->value.GetString())
            return Result::Taken;
    }
    gx::log("statistics: an answer to batch %s that does not name it; it is sent again later",
            m_batchId.c_str());
    return Result::Failed;
}
