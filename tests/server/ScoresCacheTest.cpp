// The PostgreSQL store's memory of best scores, without a database: its age bound, its guard
// against a read that started before a write, and the notices that name changed players.
#include <gtest/gtest.h>

#include <thread>

#include "storage/PgScoresNotifier.h"
#include "storage/ScoresCache.h"

namespace {

using svc::PgScoresNotifier;
using svc::ScoresCache;

// A database of one player whose reads the test counts.
struct FakeDatabase {
    std::string scores = R"({"1":100})";
    int reads = 0;
    ScoresCache::ReadMissing reader() {
        return [this](const std::vector<std::string>& ids, ScoresCache::Rows& rows,
                      ScoresCache::Clock::time_point&) {
            ++reads;
            for (const auto& id : ids) rows[id] = scores;
            return true;
        };
    }
};

std::string readP(ScoresCache& cache, FakeDatabase& db) {
    std::vector<svc::PlayerScores> out;
    EXPECT_TRUE(cache.readThrough("g", {"p"}, db.reader(), out));
    return out.empty() ? "" : out[0].scores;
}

TEST(ScoresCache, AnEntryIsNotAnsweredOnceItsReadIsOlderThanTheBound) {
    ScoresCache cache(1000, std::chrono::milliseconds(50));
    FakeDatabase db;
    EXPECT_EQ(readP(cache, db), R"({"1":100})");
    db.scores = R"({"1":900})";  // raised behind the cache's back: its notice was lost
    EXPECT_EQ(readP(cache, db), R"({"1":100})");
    EXPECT_EQ(db.reads, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(readP(cache, db), R"({"1":900})");
    EXPECT_EQ(db.reads, 2);
}

TEST(ScoresCache, AReaderThatLagsCountsFromWhenItsDataWasCurrent) {
    ScoresCache cache(1000, std::chrono::milliseconds(200));
    FakeDatabase db;
    std::vector<svc::PlayerScores> out;
    // A replica that holds the primary's state of 300 ms ago: what it answers is already too old to keep.
    auto lagging = [&](const std::vector<std::string>& ids, ScoresCache::Rows& rows,
                       ScoresCache::Clock::time_point& asOf) {
        asOf -= std::chrono::milliseconds(300);
        return db.reader()(ids, rows, asOf);
    };
    ASSERT_TRUE(cache.readThrough("g", {"p"}, lagging, out));
    ASSERT_TRUE(cache.readThrough("g", {"p"}, lagging, out));
    EXPECT_EQ(db.reads, 2);
}

TEST(ScoresCache, AWriteBetweenAReadAndItsFillWins) {
    ScoresCache cache(1000);
    FakeDatabase db;
    const std::string key = ScoresCache::key("g", "p");
    std::vector<svc::PlayerScores> out;
    // The read saw the old value; a write commits and is stored before the read fills the cache.
    auto slow = [&](const std::vector<std::string>& ids, ScoresCache::Rows& rows,
                    ScoresCache::Clock::time_point& asOf) {
        bool ok = db.reader()(ids, rows, asOf);
        cache.store(key, R"({"1":500})");
        return ok;
    };
    ASSERT_TRUE(cache.readThrough("g", {"p"}, slow, out));
    EXPECT_EQ(readP(cache, db), R"({"1":500})");
    // A write whose generation was overtaken is forgotten rather than kept.
    uint64_t before = cache.generation(key);
    cache.drop(key);
    cache.storeIfCurrent(key, R"({"1":1})", before, ScoresCache::Clock::now());
    db.scores = R"({"1":700})";
    EXPECT_EQ(readP(cache, db), R"({"1":700})");
}

TEST(ScoreNotices, NameEveryPlayerInPayloadsBelowTheLimit) {
    std::vector<std::pair<std::string, std::string>> changes;
    for (int i = 0; i < 500; ++i) changes.emplace_back("com.game.glim", "1000000" + std::to_string(i) + ":x");
    changes.emplace_back("g:1", "");
    auto payloads = PgScoresNotifier::payloads(changes);
    ASSERT_GT(payloads.size(), 1u);
    std::vector<std::string> all, keys;
    for (const auto& p : payloads) {
        EXPECT_LT(p.size(), 8000u);
        ASSERT_TRUE(PgScoresNotifier::keysOf(p, keys)) << p;
        all.insert(all.end(), keys.begin(), keys.end());
    }
    ASSERT_EQ(all.size(), changes.size());
    for (size_t i = 0; i < changes.size(); ++i)
        EXPECT_EQ(all[i], ScoresCache::key(changes[i].first, changes[i].second));

    // Anything else is not ours to read (an earlier service's one-player notice among them).
    for (const char* other : {"", "v2;", "13:com.game.glimplayer", "v2;5:abc", "v2;3:abc", "v2;x:abc1:p"})
        EXPECT_FALSE(PgScoresNotifier::keysOf(other, keys)) << other;
}

}  // namespace
