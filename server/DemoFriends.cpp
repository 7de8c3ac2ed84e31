// Seeding the demo friends: only players the store has no scores for, so never a real one.
#include "DemoFriends.h"

#include <fstream>
#include <sstream>

#include "Log.h"

namespace svc {

// The text is parsed straight into demo.players, and demo.folder is set last, so a failed load
// leaves the folder as it was.
bool loadDemoFriends(const std::string& folder, DemoFriends& demo, std::string& error) {
    const std::string path = folder + "/scores.json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string why;
    if (!readPlayersScores(text.str(), demo.players, why)) {
        error = path + ": " + why;
        return false;
    }
    demo.folder = folder;
    return true;
}

// Players are asked for one at a time, so a non-empty `stored` speaks for that player alone. After
// -1 the friends saved so far stay stored, and a later run skips them.
int seedDemoFriends(Store& store, const std::string& game, const DemoFriends& demo) {
    int seeded = 0;
    for (const PlayerLevelScores& friendScores : demo.players) {
        std::vector<PlayerScores> stored;
        if (!store.loadScores(game, {friendScores.player}, stored)) return -1;
        if (!stored.empty() || friendScores.scores.empty()) continue;
        if (!store.saveScores(game, friendScores.player, friendScores.scores)) return -1;
        ++seeded;
    }
    return seeded;
}

bool isDemoPictureName(std::string_view name) {
    constexpr std::string_view kSuffix = ".jpg";
    // The length counts the suffix: a bare ".jpg" fails and 64 characters pass. With no dot or
    // slash allowed before the suffix, "../a.jpg" is refused and the name can't lead out of the
    // folder.
    if (name.size() <= kSuffix.size() || name.size() > 64 ||
        name.substr(name.size() - kSuffix.size()) != kSuffix)
        return false;
    for (char c : name.substr(0, name.size() - kSuffix.size())) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    }
    return true;
}

}  // namespace svc
