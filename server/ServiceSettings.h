// The service's settings file (settings.json in its folder): the key shared with the game, the
// operator's token, where it listens and what it stores in. A missing file is created with a fresh
// key and token, readable by the service's own user only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace svc {

struct ServiceSettings {
    // Mixed into every verify string; 32 characters A-Z a-z 0-9, the same value as the game's.
    std::string key;
    // Opens the operator page; empty turns the page off.
    std::string operatorToken;
    std::string listen = "127.0.0.1";
    int port = 8080;
    // "sqlite:FILE" (relative to the service's folder) or a postgresql:// URL.
    std::string db = "sqlite:glim.db";
    // A PostgreSQL streaming replica of `db` that answers reads of best scores ("" for none).
    std::string dbRead;
    // Handler threads: the requests answered at once (a handler may wait for the database).
    int threads = 128;
    // Threads that hold the connections (reading, writing, deadlines).
    int ioThreads = 4;
    // Open connections past which a new one gets a short 503 and is closed.
    int maxConnections = 16'384;
    // A request's line and headers, together.
    int maxHeaderBytes = 16 * 1024;
    // From a request's first byte to the end of its head.
    int headerTimeoutSeconds = 10;
    // A connection waiting for its first or next request.
    int idleTimeoutSeconds = 60;
    // Reading a request's body, or writing an answer.
    int bodyTimeoutSeconds = 30;
    // PostgreSQL connections held by this process.
    int dbConnections = 16;
    size_t maxBodyBytes = 1 << 20;
    // Players whose best scores the service keeps in memory (about 0.5 KB each).
    int scoreCacheEntries = 100'000;
    // PostgreSQL: a best score kept in memory comes from a database state at most this old, so a
    // score raised through another process is answered here within this bound.
    int scoreCacheMillis = 2000;
    // The switch document of a game whose switches no operator has set yet.
    bool defaultShowRate = false;
    int defaultShowAd = 2;
    // The games the operator page lists.
    std::vector<std::string> games = {"com.game.glim"};
};

// Reads `path` into `settings`; a missing file is first created with a new key and operator token.
// False with `error` set when the file cannot be read or created, is no JSON object, or holds a
// member of the wrong type or range; unknown members are logged and ignored.
bool loadServiceSettings(const std::string& path, ServiceSettings& settings, std::string& error);

// Whether `key` may serve as the service key: 32 characters of A-Z a-z 0-9.
bool isServiceKey(const std::string& key);

}  // namespace svc
