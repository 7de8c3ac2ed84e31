// The demo friends a local service can start with (glim-server --demo-friends DIR), so that a fresh
// desktop game has friends to look at once its player logs in: DIR/scores.json holds their best
// scores in the form of a scores answer ({"id":{"1":2400,...},...}) and their portraits lie beside it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Payloads.h"
#include "storage/Store.h"

namespace svc {

struct DemoFriends {
    std::string folder;
    std::vector<PlayerLevelScores> players;
};

// Reads FOLDER/scores.json; false with `error` set when it cannot be read or is not a scores answer.
bool loadDemoFriends(const std::string& folder, DemoFriends& demo, std::string& error);

// Stores the scores of every demo friend who has none in `game` yet. A player who has scores (a demo
// friend seeded by an earlier start, or a real player under that id) is left exactly as is, so that
// seeding again changes nothing. The number of players seeded, or -1 when the store failed.
int seedDemoFriends(Store& store, const std::string& game, const DemoFriends& demo);

// A portrait's name as the service hands it out: lowercase letters, digits and '-', then ".jpg".
bool isDemoPictureName(std::string_view name);

}  // namespace svc
