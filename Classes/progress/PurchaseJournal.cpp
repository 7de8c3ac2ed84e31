// Which store answers are new purchases, and the journal's member of the save document:
// {"next":N,"open":[{"id":N,"product":"..."}],"credited":["order", ...],"movesCredit":N}.
#include "progress/PurchaseJournal.h"

#include <algorithm>
#include <cstdint>

#include "engine/base/Log.h"
#include "shell/JSONHelper.h"

namespace {

// Matches store answers to requests by product and turns the journal into JSON and back. A request
// enters at the back of m_open and leaves when an answer settles it, a cancel or drop takes it
// out, or newer ones push it off the front. Credited order ids go into m_settledOrders, which
// settle consults before it looks at the open requests. Both lists run oldest first and are
// bounded, and read applies the same bounds as the live calls.
constexpr const char* kDocument = "gamedata purchases";  // names the member in log lines
// Product and order ids are short tokens; anything longer in a file is damage, not a purchase.
constexpr size_t kMaxIdLength = 256;
constexpr int kMaxMovesCredit = 1000;

using J = JSONHelper;

bool isToken(const rapidjson::Value& v) {
    return v.IsString() && v.GetStringLength() > 0 && v.GetStringLength() <= kMaxIdLength;
}

}  // namespace

// Makes room before adding, so the deque never grows past kMaxOpen: with 20 open, the front goes
// and the new request becomes the 20th.
int64_t PurchaseJournal::open(const std::string& product) {
    if (m_open.size() >= kMaxOpen) {
        gx::log("store: %zu purchases unanswered; the oldest (%s, request %lld) is no longer waited for",
                m_open.size(), m_open.front().product.c_str(), static_cast<long long>(m_open.front().id));
        m_open.pop_front();
    }
    const int64_t id = m_nextId;
    // The counter stops at INT64_MAX, since incrementing past it would be signed overflow.
    if (m_nextId < INT64_MAX) ++m_nextId;
    m_open.push_back({id, product});
    return id;
}

// Matches by id, not product, so an older request for the same product keeps waiting. An unknown
// id changes nothing.
void PurchaseJournal::drop(int64_t id) {
    m_open.erase(std::remove_if(m_open.begin(), m_open.end(), [id](const Request& r) { return r.id == id; }),
                 m_open.end());
}

PurchaseJournal::Answer PurchaseJournal::settle(const std::string& product, const std::string& orderId) {
    // This check must come before the search by product. With requests 5 and 6 open for one
    // product, order A settles 5; when A is reported again it stops here, and 6 still waits for
    // its own answer.
    if (!orderId.empty() &&
        std::find(m_settledOrders.begin(), m_settledOrders.end(), orderId) != m_settledOrders.end()) {
        gx::log("store: %s order %s reported again; credited once already", product.c_str(), orderId.c_str());
        return Answer::Repeat;
    }
    // Requests are stored oldest first, so the first match is the longest-waiting one.
    auto it =
        std::find_if(m_open.begin(), m_open.end(), [&](const Request& r) { return r.product == product; });
    if (it == m_open.end()) {
        if (m_lost && !orderId.empty() && orderId.size() <= kMaxIdLength) {
            gx::log(
                "store: %s order %s settles no request of this journal, which was lost with the "
                "save files; credited by its order id",
                product.c_str(), orderId.c_str());
            m_settledOrders.push_back(orderId);
            if (m_settledOrders.size() > kMaxSettledOrders) m_settledOrders.pop_front();
            return Answer::Credit;
        }
        gx::log(
            "store: %s reported with no purchase of it waiting; a repeat or a purchase never asked for, "
            "not credited",
            product.c_str());
        return Answer::Repeat;
    }
    // Logged before the erase, which invalidates the iterator.
    gx::log("store: %s settles request %lld%s%s", product.c_str(), static_cast<long long>(it->id),
            orderId.empty() ? "" : ", order ", orderId.c_str());
    m_open.erase(it);
    // An id longer than kMaxIdLength is not remembered; read would skip it as damage anyway.
    if (!orderId.empty() && orderId.size() <= kMaxIdLength) {
        m_settledOrders.push_back(orderId);
        if (m_settledOrders.size() > kMaxSettledOrders) m_settledOrders.pop_front();
    }
    return Answer::Credit;
}

bool PurchaseJournal::cancel(const std::string& product) {
    auto it =
        std::find_if(m_open.begin(), m_open.end(), [&](const Request& r) { return r.product == product; });
    if (it == m_open.end()) {
        gx::log("store: %s cancelled with no purchase of it waiting", product.c_str());
        return false;
    }
    gx::log("store: %s cancelled; request %lld settled", product.c_str(), static_cast<long long>(it->id));
    m_open.erase(it);
    return true;
}

int PurchaseJournal::waiting(const std::string& product) const {
    return static_cast<int>(
        std::count_if(m_open.begin(), m_open.end(), [&](const Request& r) { return r.product == product; }));
}

bool PurchaseJournal::takeMovesCredit() {
    if (m_movesCredit <= 0) return false;
    --m_movesCredit;
    return true;
}

bool PurchaseJournal::empty() const {
    return m_open.empty() && m_settledOrders.empty() && m_movesCredit == 0;
}

// m_lost is carried across the reset because read starts with clear, and a flag set before loading
// must survive it.
void PurchaseJournal::clear() {
    const bool lost = m_lost;
    *this = PurchaseJournal();
    m_lost = lost;
}

void PurchaseJournal::write(rapidjson::Writer<rapidjson::StringBuffer>& w) const {
    // An empty journal leaves out its counter too, so ids start again from 1 after the next load.
    if (empty()) return;
    auto text = [&w](const std::string& s) {
        w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
    };
    w.Key(kKey);
    w.StartObject();
    w.Key("next");
    w.Int64(m_nextId);
    w.Key("open");
    w.StartArray();
    for (const Request& r : m_open) {
        w.StartObject();
        w.Key("id");
        w.Int64(r.id);
        w.Key("product");
        text(r.product);
        w.EndObject();
    }
    w.EndArray();
    w.Key("credited");
    w.StartArray();
    for (const std::string& order : m_settledOrders) text(order);
    w.EndArray();
    w.Key("movesCredit");
    w.Int(m_movesCredit);
    w.EndObject();
}

void PurchaseJournal::read(const rapidjson::Value& root) {
    // Clearing first means a document without the member leaves nothing of the earlier journal
    // behind.
    clear();
    const rapidjson::Value* member = J::optObject(root, kKey, kDocument);
    if (!member) return;
    int64_t highest = 0;
    if (const rapidjson::Value* list = J::optArray(*member, "open", kDocument)) {
        for (const auto& e : list->GetArray()) {
            const rapidjson::Value* id = J::member(e, "id");
            const rapidjson::Value* product = J::member(e, "product");
            if (!id || !id->IsInt64() || id->GetInt64() <= 0 || !product || !isToken(*product)) {
                gx::log("%s: an open request of the wrong shape; skipped", kDocument);
                continue;
            }
            // Dropping from the front keeps the newest entries: of 25 valid ones, the last 20
            // remain.
            if (m_open.size() >= kMaxOpen) m_open.pop_front();
            m_open.push_back({id->GetInt64(), std::string(product->GetString(), product->GetStringLength())});
            highest = std::max(highest, id->GetInt64());
        }
    }
    if (const rapidjson::Value* list = J::optArray(*member, "credited", kDocument)) {
        for (const auto& e : list->GetArray()) {
            if (!isToken(e)) {
                gx::log("%s: a credited order that is no id; skipped", kDocument);
                continue;
            }
            m_settledOrders.emplace_back(e.GetString(), e.GetStringLength());
            if (m_settledOrders.size() > kMaxSettledOrders) m_settledOrders.pop_front();
        }
    }
    const int64_t next = J::optInt64(*member, "next", 1, J::Numbers::WholeOnly, kDocument);
    // Ids only name requests in log lines (answers match by product), yet stay above every open one.
    m_nextId = std::max({next, highest < INT64_MAX ? highest + 1 : highest, int64_t{1}});
    // Values outside the range are pulled to its ends: -4 becomes 0 and 5000 becomes 1000.
    m_movesCredit = std::clamp(J::optInt(*member, "movesCredit", 0, J::Numbers::WholeOnly, kDocument), 0,
                               kMaxMovesCredit);
}
