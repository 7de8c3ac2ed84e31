// A store's memory of players' best scores, so that a read of a player and all their friends mostly
// never reaches the database. SQLite's is right because one process owns the file: every write
// passes this process's writer, which updates the cache after each commit and before the write is
// answered. PostgreSQL's is kept right across processes by dropping the players other processes'
// commits name (PgScoresListener), and bounded in age by `maxAge`: an entry is not answered once
// the database state it was read from is older than that, whatever notices were lost.
// Bounded in size too: a full shard is emptied and fills again from the database.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "storage/Store.h"

namespace svc {

class ScoresCache {
public:
    using Clock = std::chrono::steady_clock;

    // `maxAge` zero: entries never grow too old (one process owns every write).
    explicit ScoresCache(size_t capacity, Clock::duration maxAge = Clock::duration::zero())
        : m_shardCapacity(capacity / kShards + 1), m_maxAge(maxAge) {}

    // The player's scores object, "" for a player known to have none; nothing when not cached or
    // too old. `generation` is what a reader hands back to fill() after reading the database.
    std::optional<std::string> find(const std::string& key, uint64_t& generation);
    // A reader's database result, true as of `asOf`, kept only when no write came in between.
    void fill(const std::string& key, const std::string& scores, uint64_t generation, Clock::time_point asOf);
    // The writer's committed value.
    void store(const std::string& key, const std::string& scores);
    // A committed value from one of several writers: kept when nothing touched the key's shard since
    // `generation` (taken before the write began), else the key is forgotten, since a newer commit
    // may have been stored or dropped in between. `asOf`: when the write's statement was sent.
    void storeIfCurrent(const std::string& key, const std::string& scores, uint64_t generation,
                        Clock::time_point asOf);
    uint64_t generation(const std::string& key);
    // Forgets one player, or every player; a read under way cannot put back what it read before.
    void drop(const std::string& key);
    void clear();

    // Stored scores objects by player, as a database read of some players answers them.
    using Rows = std::unordered_map<std::string, std::string>;
    // Reads the players not in memory; `asOf` comes in as the moment the read began and may be
    // moved earlier by a reader whose database lags (a replica).
    using ReadMissing = std::function<bool(const std::vector<std::string>&, Rows&, Clock::time_point& asOf)>;
    // The best scores of `players` in request order, players without any left out: from memory
    // where it has them, the others through one `readMissing` (the players not in memory), whose
    // answers are then kept unless a write came in between. False when `readMissing` fails.
    bool readThrough(const std::string& game, const std::vector<std::string>& players,
                     const ReadMissing& readMissing, std::vector<PlayerScores>& scores);

    static std::string key(const std::string& game, const std::string& player) {
        return game + '\0' + player;
    }

private:
    static constexpr size_t kShards = 64;
    struct Entry {
        std::string scores;
        Clock::time_point asOf;
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Entry> entries;
        uint64_t generation = 0;
    };
    Shard& shardOf(const std::string& key) { return m_shards[std::hash<std::string>{}(key) % kShards]; }
    void keepBounded(Shard& shard);

    size_t m_shardCapacity;
    Clock::duration m_maxAge;
    std::array<Shard, kShards> m_shards;
};

}  // namespace svc
