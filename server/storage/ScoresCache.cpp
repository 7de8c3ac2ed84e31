// A write bumps its shard's generation, so a reader that looked at the database before that write
// was committed cannot put the older value back after the writer has stored the newer one.
#include "storage/ScoresCache.h"

namespace svc {

std::optional<std::string> ScoresCache::find(const std::string& key, uint64_t& generation) {
    Shard& s = shardOf(key);
    std::lock_guard<std::mutex> lock(s.mutex);
    generation = s.generation;
    auto it = s.entries.find(key);
    if (it == s.entries.end()) return std::nullopt;
    return it->second;
}

void ScoresCache::fill(const std::string& key, const std::string& scores, uint64_t generation) {
    Shard& s = shardOf(key);
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.generation != generation) return;
    keepBounded(s);
    s.entries.emplace(key, scores);
}

void ScoresCache::store(const std::string& key, const std::string& scores) {
    Shard& s = shardOf(key);
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.generation;
    keepBounded(s);
    s.entries[key] = scores;
}

void ScoresCache::storeIfCurrent(const std::string& key, const std::string& scores, uint64_t generation) {
    Shard& s = shardOf(key);
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.generation++ != generation) {
        s.entries.erase(key);
        return;
    }
    keepBounded(s);
    s.entries[key] = scores;
}

uint64_t ScoresCache::generation(const std::string& key) {
    Shard& s = shardOf(key);
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.generation;
}

void ScoresCache::drop(const std::string& key) {
    Shard& s = shardOf(key);
    std::lock_guard<std::mutex> lock(s.mutex);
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

void ScoresCache::keepBounded(Shard& shard) {
    if (shard.entries.size() >= m_shardCapacity) shard.entries.clear();
}

}  // namespace svc
