// What the service keeps: each player's cloud document, each player's best score per level, and
// each game's switches. Two backends behind one interface: SQLite (one machine, no set-up) and
// PostgreSQL (one database shared by service processes on several machines).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace svc {

struct LevelScore {
    int level = 0;
    int32_t score = 0;
};

// One player's best scores as the compact JSON object the game reads, levels ascending
// ({"1":900,"3":1200}). Kept as one text per player, so that answering a player and all their
// friends reads one row each instead of one row per level.
struct PlayerScores {
    std::string player;
    std::string scores;
};

struct Switches {
    bool showRate = false;
    int showAd = 2;
};

// The operator's figures for one level: how many players have a score, the best and the median.
struct LevelFigure {
    int level = 0;
    int64_t players = 0;
    int64_t best = 0;
    double median = 0;
};

// Every operation returns false when the database failed (after logging why); the caller answers
// 503 and the game tries again. A true return from a write means it is durable.
class Store {
public:
    virtual ~Store() = default;

    // What the log says the service stores in (never a password).
    virtual std::string describe() const = 0;

    virtual bool loadDocument(const std::string& game, const std::string& player,
                              std::optional<std::string>& document) = 0;
    virtual bool saveDocument(const std::string& game, const std::string& player, const std::string& document,
                              int64_t savedAt) = 0;
    // The players that have scores, in the order asked (each once); players without any are left out.
    virtual bool loadScores(const std::string& game, const std::vector<std::string>& players,
                            std::vector<PlayerScores>& scores) = 0;
    // Raises each level's best score to the given one; a lower or equal score changes nothing.
    // `scores` holds each level once, ascending. Writes of one player never interleave, in this
    // process or another.
    virtual bool saveScores(const std::string& game, const std::string& player,
                            const std::vector<LevelScore>& scores) = 0;
    virtual bool loadSwitches(const std::string& game, std::optional<Switches>& switches) = 0;
    virtual bool saveSwitches(const std::string& game, const Switches& switches) = 0;
    // Levels with at least one score, ascending.
    virtual bool levelFigures(const std::string& game, std::vector<LevelFigure>& figures) = 0;

    // The operator's sessions, by an id derived from the cookie (never the cookie itself), with the
    // Unix second they end at. Saving one also forgets those that ended before `now`.
    virtual bool saveSession(const std::string& id, int64_t expiresAt, int64_t now) = 0;
    virtual bool loadSession(const std::string& id, std::optional<int64_t>& expiresAt) = 0;
    virtual bool deleteSession(const std::string& id) = 0;
};

struct StoreOptions {
    // The folder a relative SQLite file lies in.
    std::string folder = ".";
    // Connections held at once (PostgreSQL; SQLite's readers).
    int connections = 16;
    // Players whose scores the store keeps in memory.
    size_t scoreCacheEntries = 100'000;
    // PostgreSQL: the oldest database state a kept score may come from; the bound on how old a
    // score another process raised can be when this one answers it.
    std::chrono::milliseconds scoreCacheMaxAge{2000};
    // PostgreSQL: a streaming replica that answers reads of best scores ("" for none).
    std::string readUrl;
};

// Opens "sqlite:FILE", "postgresql://..." or "postgres://..." and creates or migrates the schema.
// Null with `error` set when the URL is of no known kind, the database cannot be reached, or its
// schema is newer than this service knows.
std::unique_ptr<Store> openStore(const std::string& url, const StoreOptions& options, std::string& error);

}  // namespace svc
