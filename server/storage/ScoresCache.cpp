// A write bumps its shard's generation, so a reader that looked at the database before that write
// was committed cannot put the older value back after the writer has stored the newer one.
#include "storage/ScoresCache.h"

namespace svc {

// Keeps scores in memory in shards, each with its own mutex, entries and generation counter. A
// reader gets the generation along with its miss from find(), queries the database without holding
// a shard's lock, then passes that number to fill(), which gives up if the shard has moved on. The
// counter covers a whole shard, so a write for one player can also turn away a fill for another,
// at the cost of another read later.
std::optional<std::string> ScoresCache::find(const std::string& key, uint64_t& generation) {
    Shard& s = shardOf(key);
    std::lock_guard<std::mutex> lock(s.mutex);
    generation = s.generation;
    auto it = s.entries.find(key);
    if (it == s.entries.end()) return std::nullopt;
    // A zero maximum age turns expiry off.
    if (m_maxAge != Clock::duration::zero() && Clock::now() - it->second.asOf > m_maxAge) {
        s.entries.erase(it);
        return std::nullopt;
    }
    return it->second.scores;
}

// missing and generations run in parallel: for players a, b, c with only b cached, missing is {0,
// 2}. A failed read returns false with scores untouched and nothing cached.
bool ScoresCache::readThrough(const std::string& game, const std::vector<std::string>& players,
                              const ReadMissing& readMissing, std::vector<PlayerScores>& scores) {
    std::vector<std::optional<std::string>> slots(players.size());
    std::vector<size_t> missing;
    std::vector<uint64_t> generations;
    for (size_t i = 0; i < players.size(); ++i) {
        uint64_t generation = 0;
        slots[i] = find(key(game, players[i]), generation);
        if (!slots[i]) {
            missing.push_back(i);
            generations.push_back(generation);
        }
    }
    if (!missing.empty()) {
        std::vector<std::string> ids;
        ids.reserve(missing.size());
        for (size_t i : missing) ids.push_back(players[i]);
        Rows rows;
        // Taken before the read, so the time the query takes counts towards the entry's age.
        Clock::time_point asOf = Clock::now();
        if (!readMissing(ids, rows, asOf)) return false;
        for (size_t k = 0; k < missing.size(); ++k) {
            auto it = rows.find(players[missing[k]]);
            // A player without a row is cached as "", so the next lookup is a hit too.
            slots[missing[k]] = it == rows.end() ? std::string() : std::move(it->second);
            fill(key(game, players[missing[k]]), *slots[missing[k]], generations[k], asOf);
        }
    }
    scores.clear();
    for (size_t i = 0; i < players.size(); ++i) {
        // "" is a player without scores, "{}" one whose scores were never raised.
        if (!slots[i]->empty() && *slots[i] != "{}") scores.push_back({players[i], std::move(*slots[i])});
    }
    return true;
}

void ScoresCache::fill(const std::string& key, const std::string& scores, uint64_t generation,
                       Clock::time_point asOf) {
    Shard& s = shardOf(key);
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.generation != generation) return;
    keepBounded(s);
    // emplace keeps an entry that another reader filled in under the same generation.
    s.entries.emplace(key, Entry{scores, asOf});
}

void ScoresCache::store(const std::string& key, const std::string& scores) {
    Shard& s = shardOf(key);
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.generation;
    keepBounded(s);
    s.entries[key] = Entry{scores, Clock::now()};
}

void ScoresCache::storeIfCurrent(const std::string& key, const std::string& scores, uint64_t generation,
                                 Clock::time_point asOf) {
    Shard& s = shardOf(key);
    std::lock_guard<std::mutex> lock(s.mutex);
    // The generation advances on both paths. If two writers both hold 7, the first stores and
    // leaves 8; the second finds 8, erases the entry and leaves 9, so the next find() misses.
    if (s.generation++ != generation) {
        s.entries.erase(key);
        return;
    }
    keepBounded(s);
    s.entries[key] = Entry{scores, asOf};
}

uint64_t ScoresCache::generation(const std::string& key) {
    Shard& s = shardOf(key);
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.generation;
}

void ScoresCache::drop(const std::string& key) {
    Shard& s = shardOf(key);
    std::lock_guard<std::mutex> lock(s.mutex);
    // Advances even when no entry exists, since a read under way could still fill one.
    ++s.generation;
    s.entries.erase(key);
}

void ScoresCache::clear() {
    for (Shard& s : m_shards) {
        std::lock_guard<std::mutex> lock(s.mutex);
        ++s.generation;
        s.entries.clear();
    }
}

// The caller holds the shard's lock. A full shard is emptied whole; the generation stays, as no
// score has changed.
void ScoresCache::keepBounded(Shard& shard) {
    if (shard.entries.size() >= m_shardCapacity) shard.entries.clear();
}

}  // namespace svc
