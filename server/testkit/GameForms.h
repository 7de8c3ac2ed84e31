// The four form bodies the game sends, built the way a correct client builds them: every value
// percent-encoded, the verify string taken over the raw payload.
#pragma once

#include <string>

#include "Digest.h"
#include "FormFields.h"

namespace svc::testkit {

inline std::string loadDataForm(const std::string& game, const std::string& player) {
    return "game=" + formEncode(game) + "&facebookid=" + formEncode(player);
}

inline std::string saveDataForm(const std::string& game, const std::string& player,
                                const std::string& document, const std::string& key) {
    return "game=" + formEncode(game) + "&facebookid=" + formEncode(player) +
           "&data=" + formEncode(document) + "&verify=" + verifyString(document, game, player, key);
}

inline std::string loadScoresForm(const std::string& game, const std::string& idsJson) {
    return "game=" + formEncode(game) + "&facebookids=" + formEncode(idsJson);
}

inline std::string saveScoresForm(const std::string& game, const std::string& player,
                                  const std::string& scoresJson, const std::string& key) {
    return "game=" + formEncode(game) + "&facebookid=" + formEncode(player) +
           "&scores=" + formEncode(scoresJson) + "&verify=" + verifyString(scoresJson, game, player, key);
}

}  // namespace svc::testkit
