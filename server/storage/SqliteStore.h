// The embedded store: one SQLite file in WAL mode. Readers use a pool of connections and never wait
// for the writer; all writes go through one writer thread that commits whatever has queued up in one
// transaction (synchronous=FULL, so a commit is on disk before any of its requests is answered).
#pragma once

#include <memory>
#include <string>

#include "storage/Store.h"

namespace svc {

std::unique_ptr<Store> openSqliteStore(const std::string& path, int readers, std::string& error);

}  // namespace svc
