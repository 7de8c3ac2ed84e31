// A store's memory of players' best scores, so that a read of a player and all their friends mostly
// never reaches the database. SQLite's is right because one process owns the file: every write
// passes this process's writer, which updates the cache after each commit and before the write is
// answered. PostgreSQL's is kept right across processes by dropping the players other processes'
// commits name (PgScoresListener). Bounded: a full shard is emptied and fills again from the database.
#pragma once

#include <array>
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
    explicit ScoresCache(size_t capacity) : m_shardCapacity(capacity / kShards + 1) {}

    // The player's scores object, "" for a player known to have none; nothing when not cached.
    // `generation` is what a reader hands back to fill() after reading the database.
    std::optional<std::string> find(const std::string& key, uint64_t& generation);
    // A reader's database result, kept only when no write came in between.
    void fill(const std::string& key, const std::string& scores, uint64_t generation);
    // The writer's committed value.
    void store(const std::string& key, const std::string& scores);
    // A committed value from one of several writers: kept when nothing touched the key's shard since
    // `generation` (taken before the write began), else the key is forgotten, since a newer commit
    // may have been stored or dropped in between.
    void storeIfCurrent(const std::string& key, const std::string& scores, uint64_t generation);
    uint64_t generation(const std::string& key);
    // Forgets one player, or every player; a read under way cannot put back what it read before.
    void drop(const std::string& key);
    void clear();

    // Stored scores objects by player, as a database read of some players answers them.
    using Rows = std::unordered_map<std::string, std::string>;
    // The best scores of `players` in request order, players without any left out: from memory
    // where it has them, the others through one `readMissing` (the players not in memory), whose
    // answers are then kept unless a write came in between. False when `readMissing` fails.
    bool readThrough(const std::string& game, const std::vector<std::string>& players,
                     const std::function<bool(const std::vector<std::string>&, Rows&)>& readMissing,
                     std::vector<PlayerScores>& scores);

    static std::string key(const std::string& game, const std::string& player) {
        return game + '\0' + player;
    }

private:
    static constexpr size_t kShards = 64;
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, std::string> entries;
        uint64_t generation = 0;
    };
    Shard& shardOf(const std::string& key) { return m_shards[std::hash<std::string>{}(key) % kShards]; }
    void keepBounded(Shard& shard);

    size_t m_shardCapacity;
    std::array<Shard, kShards> m_shards;
};

}  // namespace svc
