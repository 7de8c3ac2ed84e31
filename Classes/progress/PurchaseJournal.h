// The purchases asked of the host's store and not yet answered, the store's order ids already
// credited, and the five-moves credit; kept in the save document so that they outlive the process.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "engine/base/Json.h"

// A store may answer after the game was killed (it re-delivers what it has not seen acknowledged),
// report one purchase twice, or never answer a declined one. The journal is what decides whether
// an answer is a new purchase: each answer settles one request that is still open, and a store's
// order id is credited once however often it comes back. Main thread only; the owner saves it.
class PurchaseJournal {
public:
    struct Request {
        int64_t id = 0;
        std::string product;
    };

    enum class Answer {
        Credit,  // settles an open request: credit the purchase
        Repeat,  // an order already credited, or no request open for the product: credit nothing
    };

    // At most this many requests stay open; a new one beyond it lets the oldest go (logged).
    static constexpr size_t kMaxOpen = 20;
    // The order ids remembered as credited, newest kept.
    static constexpr size_t kMaxSettledOrders = 100;
    // The document member that holds the journal.
    static constexpr const char* kKey = "purchases";

    // Records a request for `product` and returns its id.
    int64_t open(const std::string& product);
    // Takes back a request that never reached the store (its journal could not be saved).
    void drop(int64_t id);
    // The store reported `product` as bought (`orderId` may be empty when the host gives none).
    Answer settle(const std::string& product, const std::string& orderId);
    // The store reported `product` as cancelled: its oldest open request is settled without a
    // credit. False when none was open.
    bool cancel(const std::string& product);
    int waiting(const std::string& product) const;
    const std::deque<Request>& openRequests() const { return m_open; }

    // Five moves that were paid for when no level could take them, kept for the next offer.
    int movesCredit() const { return m_movesCredit; }
    void addMovesCredit() { ++m_movesCredit; }
    // Uses one credit; false when there is none.
    bool takeMovesCredit();

    bool empty() const;
    void clear();

    // The record this run started from lost its journal (its file and the file's copy were both
    // unreadable): an answer carrying a store's order id that settles no open request may be one
    // the lost journal waited for, and is credited by its order id (once) instead of refused.
    void setLost(bool lost) { m_lost = lost; }

    // The member written into the save document (nothing when empty).
    void write(rapidjson::Writer<rapidjson::StringBuffer>& w) const;
    // Replaces the journal with the save document's member; a document without it has none. A
    // damaged member, or an entry of the wrong shape, is logged and skipped.
    void read(const rapidjson::Value& root);

private:
    std::deque<Request> m_open;
    std::deque<std::string> m_settledOrders;
    int64_t m_nextId = 1;
    int m_movesCredit = 0;
    bool m_lost = false;
};
