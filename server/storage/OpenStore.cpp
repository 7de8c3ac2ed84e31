// Picks the backend by the URL's scheme.
#include <string_view>

#include "storage/PostgresStore.h"
#include "storage/SqliteStore.h"

namespace svc {

std::unique_ptr<Store> openStore(const std::string& url, const StoreOptions& options, std::string& error) {
    std::string_view u(url);
    if (u.rfind("postgresql://", 0) == 0 || u.rfind("postgres://", 0) == 0) {
        return openPostgresStore(url, options, error);
    }
    if (!options.readUrl.empty()) {
        error = "a read replica (--db-read) needs a postgresql:// database";
        return nullptr;
    }
    if (u.rfind("sqlite:", 0) == 0) {
        std::string path(u.substr(7));
        if (path.empty()) {
            error = "sqlite: needs a file name (sqlite:glim.db)";
            return nullptr;
        }
        if (path[0] != '/') path = options.folder + "/" + path;
        return openSqliteStore(path, options.connections, options.scoreCacheEntries, error);
    }
    error = "unknown database URL (use sqlite:FILE or postgresql://...)";
    return nullptr;
}

}  // namespace svc
