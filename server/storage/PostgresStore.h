// The distributed store: PostgreSQL through libpq, so that several service processes on several
// machines share one database. Each process holds a pool of connections with every statement
// prepared on it; the schema is created or migrated under an advisory lock, so processes starting
// together migrate once. Players' best scores are kept in memory, coherent across processes
// through PgScoresNotifier and PgScoresListener and never older than the age bound; reads of them
// may go to a streaming replica (PgReadReplica).
#pragma once

#include <memory>
#include <string>

#include "storage/Store.h"

namespace svc {

std::unique_ptr<Store> openPostgresStore(const std::string& url, const StoreOptions& options,
                                         std::string& error);

// The URL with its password left out, for logs.
std::string describePostgresUrl(const std::string& url);

}  // namespace svc
