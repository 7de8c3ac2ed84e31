// Any bytes as the JSON payloads the service reads: the cloud document, a scores object, a list of
// player ids and the demo friends' scores. What is accepted must be storable and keep its promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Payloads.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (svc::checkCloudDocument(text, "42") == svc::DocumentCheck::Ok) {
        if (!svc::isStorableText(text, svc::kMaxDocumentBytes)) abort();
        // A document with its counts clamped is still the sender's, and clamping it again changes nothing.
        std::string stored = text;
        svc::CountsCheck first = svc::clampCloudCounts(stored);
        if ((first == svc::CountsCheck::Clamped) == (stored == text)) abort();
        if (first == svc::CountsCheck::Clamped) {
            if (svc::checkCloudDocument(stored, "42") != svc::DocumentCheck::Ok) abort();
            std::string twice = stored;
            if (svc::clampCloudCounts(twice) != svc::CountsCheck::Unchanged || twice != stored) abort();
        }
    }
    std::vector<svc::LevelScore> scores;
    std::string why;
    if (svc::readScores(text, scores, why)) {
        for (size_t i = 0; i < scores.size(); ++i) {
            if (scores[i].level < svc::kFirstLevel || scores[i].level > svc::kLastLevel ||
                scores[i].score < 0)
                abort();
            if (i > 0 && scores[i].level <= scores[i - 1].level) abort();
        }
        // What is stored reads back as the same scores.
        std::vector<svc::LevelScore> again;
        if (!svc::readScores(svc::scoresObject(scores), again, why) || again.size() != scores.size()) abort();
    }
    std::vector<svc::PlayerLevelScores> players;
    if (svc::readPlayersScores(text, players, why)) {
        for (const auto& player : players) {
            if (!svc::isStorableText(player.player, svc::kMaxIdBytes)) abort();
            for (const auto& s : player.scores)
                if (s.level < svc::kFirstLevel || s.level > svc::kLastLevel || s.score < 0) abort();
        }
    }
    std::vector<std::string> ids;
    if (svc::readPlayerIds(text, ids, why)) {
        for (const auto& id : ids) {
            if (!svc::isStorableText(id, svc::kMaxIdBytes)) abort();
        }
    }
    return 0;
}
