// Checks in a fixed order: every field present once (400), a game this service serves (403), the
// verify string (403), the ids and the reports (400); only then the database (503, so that the game
// tries again). Every refusal is logged with its reason, never with the batch's content.
#include "StatsRequests.h"

#include <algorithm>

#include "Digest.h"
#include "Log.h"
#include "Payloads.h"

namespace svc {
namespace {

Answer refuse(int status, const std::string& why) {
    logLine("stats.php refused (%d): %s", status, why.c_str());
    return {status, errorAnswer(why)};
}

}  // namespace

Answer StatsRequests::save(const FormFields& form, int64_t now) {
    static const char* const kFields[] = {"game", "install", "batch", "data", "verify"};
    for (const char* name : kFields) {
        size_t n = form.count(name);
        if (n != 1)
            return refuse(400, std::string(name) + (n == 0 ? " is missing" : " is given more than once"));
    }
    const std::string& game = *form.find("game");
    const std::string& install = *form.find("install");
    const std::string& batch = *form.find("batch");
    const std::string& data = *form.find("data");
    if (!isStorableText(game, kMaxGameBytes)) return refuse(400, "game is empty, too long or not UTF-8");
    if (std::find(m_settings.games.begin(), m_settings.games.end(), game) == m_settings.games.end())
        return refuse(403, "game is not served here");
    if (!equalConstantTime(verifyString(data, game, install, m_settings.key), *form.find("verify")))
        return refuse(403, "verify does not match");
    if (!isInstallId(install)) return refuse(400, "install is not 32 lowercase hex digits");
    if (!isBatchId(batch, install)) return refuse(400, "batch is not the install's id, a dash and a number");

    StatsBatch b{game, install, batch, {}};
    std::string why;
    if (!readStatsReports(data, b.reports, why)) return refuse(400, why);
    bool duplicate = false;
    if (!m_store.storeBatch(b, now, duplicate)) return {503, errorAnswer("storage unavailable")};
    return {200, statsAnswer(batch, b.reports.size(), duplicate)};
}

}  // namespace svc
