// The embedded store: one SQLite file in WAL mode, owned by one service process (a second one is
// refused; several processes need PostgreSQL). Readers use a pool of connections and never wait for
// the writer; all writes go through one writer thread that commits whatever has queued up in one
// transaction (synchronous=FULL, so a commit is on disk before any of its requests is answered).
// Players' scores are also kept in memory, up to `cacheEntries` players.
#pragma once

#include <memory>
#include <string>

#include "storage/Store.h"

namespace svc {

std::unique_ptr<Store> openSqliteStore(const std::string& path, int readers, size_t cacheEntries,
                                       std::string& error);

}  // namespace svc
