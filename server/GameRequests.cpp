// Checks in a fixed order: every field present once, then the verify string (403), then the payload
// (400), and only then the database (503 when it fails, so that the game tries again).
#include "GameRequests.h"

#include <ctime>

#include "Digest.h"
#include "Log.h"
#include "Payloads.h"

namespace svc {
namespace {

Answer refuse(int status, std::string_view why) { return {status, errorAnswer(why)}; }

Answer storageFailed() { return refuse(503, "storage unavailable"); }

// The field `name`, given exactly once; otherwise `refusal` says why not.
const std::string* field(const FormFields& form, const char* name, Answer& refusal) {
    // refusal is written only when null is returned; the pointer returned otherwise points into
    // form, which keeps ownership.
    size_t n = form.count(name);
    if (n == 1) return form.find(name);
    refusal = refuse(400, std::string(name) + (n == 0 ? " is missing" : " is given more than once"));
    return nullptr;
}

bool checkGame(const std::string& game, Answer& refusal) {
    if (isStorableText(game, kMaxGameBytes)) return true;
    refusal = refuse(400, "game is empty, too long or not UTF-8");
    return false;
}

bool checkPlayer(const std::string& player, Answer& refusal) {
    if (isStorableText(player, kMaxIdBytes)) return true;
    refusal = refuse(400, "facebookid is empty, too long or not UTF-8");
    return false;
}

}  // namespace

Answer GameRequests::switches(const FormFields& query) {
    Answer refusal;
    const std::string* game = field(query, "game", refusal);
    if (!game || !checkGame(*game, refusal)) return refusal;
    std::optional<Switches> stored;
    // A false return means the store failed; an empty stored means the game has no switches of its
    // own, and the settings' defaults answer for it.
    if (!m_store.loadSwitches(*game, stored)) return storageFailed();
    Switches s = stored.value_or(Switches{m_settings.defaultShowRate, m_settings.defaultShowAd});
    return {200, switchesAnswer(static_cast<int64_t>(::time(nullptr)), s)};
}

Answer GameRequests::loadData(const FormFields& form) {
    // Starts as a 200 with no body, so a path that returns it must first have had it filled by
    // field or one of the checks.
    Answer refusal;
    const std::string* game = field(form, "game", refusal);
    // After the first missing field the rest are not looked up, so the refusal names the earliest
    // one and a later lookup cannot overwrite it.
    const std::string* player = game ? field(form, "facebookid", refusal) : nullptr;
    // player is null whenever game is, so this one test covers both pointers before they are read.
    if (!player || !checkGame(*game, refusal) || !checkPlayer(*player, refusal)) return refusal;
    std::optional<std::string> document;
    if (!m_store.loadDocument(*game, *player, document)) return storageFailed();
    // A player the service has never seen gets an object without their entry: the game then keeps
    // its local record and its next upload creates the entry.
    return {200, document.value_or("{}")};
}

Answer GameRequests::saveData(const FormFields& form) {
    Answer refusal;
    const std::string* game = field(form, "game", refusal);
    const std::string* player = game ? field(form, "facebookid", refusal) : nullptr;
    const std::string* data = player ? field(form, "data", refusal) : nullptr;
    const std::string* verify = data ? field(form, "verify", refusal) : nullptr;
    if (!verify || !checkGame(*game, refusal) || !checkPlayer(*player, refusal)) return refusal;
    // The digest covers data exactly as it arrived, so it has to be compared before any count is
    // changed below.
    if (!equalConstantTime(verifyString(*data, *game, *player, m_settings.key), *verify)) {
        return refuse(403, "verify does not match");
    }
    // The verify string ties the text to the player field; this check ties the content of the
    // document to that same player.
    switch (checkCloudDocument(*data, *player)) {
        case DocumentCheck::Ok:
            break;
        case DocumentCheck::NotJson:
            return refuse(400, "data is not a JSON object holding the player's entry");
        case DocumentCheck::NotSenders:
            return refuse(400, "data is not the sender's document");
    }
    // The form is const, so the counts are changed in a copy, and it is this copy that gets
    // stored.
    std::string document = *data;
    switch (clampCloudCounts(document)) {
        case CountsCheck::Unchanged:
            break;
        // Counts out of range do not refuse the upload: -5 is stored as 0 and 3000000000 as
        // 2147483647, and the game still hears ok.
        case CountsCheck::Clamped:
            logLine("savedata.php: counts outside 0-2147483647 stored at the nearest end");
            break;
        // A count can grow longer when brought into range, as 1e10 has four characters and
        // 2147483647 has ten, so the length is judged after the change.
        case CountsCheck::TooLong:
            return refuse(400, "data is too long once its counts are brought into 0-2147483647");
        case CountsCheck::Unwritable:
            return refuse(400, "data cannot be written again with its counts brought into 0-2147483647");
    }
    if (!m_store.saveDocument(*game, *player, document, static_cast<int64_t>(::time(nullptr))))
        return storageFailed();
    return {200, "{\"result\":\"ok\"}"};
}

Answer GameRequests::loadScores(const FormFields& form) {
    Answer refusal;
    const std::string* game = field(form, "game", refusal);
    const std::string* ids = game ? field(form, "facebookids", refusal) : nullptr;
    if (!ids || !checkGame(*game, refusal)) return refusal;
    std::vector<std::string> players;
    std::string why;
    if (!readPlayerIds(*ids, players, why)) return refuse(400, why);
    std::vector<PlayerScores> scores;
    // When the ids come out as an empty list the store is not asked, and the answer is made from
    // no scores.
    if (!players.empty() && !m_store.loadScores(*game, players, scores)) return storageFailed();
    return {200, scoresAnswer(scores)};
}

Answer GameRequests::saveScores(const FormFields& form) {
    Answer refusal;
    const std::string* game = field(form, "game", refusal);
    const std::string* player = game ? field(form, "facebookid", refusal) : nullptr;
    const std::string* text = player ? field(form, "scores", refusal) : nullptr;
    const std::string* verify = text ? field(form, "verify", refusal) : nullptr;
    if (!verify || !checkGame(*game, refusal) || !checkPlayer(*player, refusal)) return refusal;
    // The scores text takes the place that data has in saveData, byte for byte as sent, and is
    // parsed only once the verify string matches.
    if (!equalConstantTime(verifyString(*text, *game, *player, m_settings.key), *verify)) {
        return refuse(403, "verify does not match");
    }
    std::vector<LevelScore> scores;
    std::string why;
    if (!readScores(*text, scores, why)) return refuse(400, why);
    // Having no scores to store counts as success, so the game gets ok without the database being
    // touched.
    if (!scores.empty() && !m_store.saveScores(*game, *player, scores)) return storageFailed();
    return {200, "{\"result\":\"ok\"}"};
}

}  // namespace svc
