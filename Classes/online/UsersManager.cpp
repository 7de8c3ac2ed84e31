/*
 * Holds the player and friends as owned User objects and moves their scores and portraits between
 * them and RequestHandler. Requests are built from the current users; answers come back through
 * listeners, are matched by id through find, and end in the registered callbacks. setUser has to
 * come before loading or saving scores and before asking for a leaderboard, which otherwise do
 * nothing or come back empty.
 */
#include "online/UsersManager.h"

#include <algorithm>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "online/RequestHandler.h"

namespace {
std::string written(const rapidjson::Document& doc) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::unique_ptr<UsersManager>& slot() {
    static std::unique_ptr<UsersManager> instance;
    return instance;
}
}  // namespace

UsersManager* UsersManager::getInstance() {
    if (!slot()) slot().reset(new UsersManager());
    return slot().get();
}

void UsersManager::resetInstance() { slot().reset(); }

void UsersManager::setUser(const std::string& id, const std::string& name, const std::string& picUrl) {
    // The previous User is destroyed with its scores, so a pointer taken from getUser or
    // getLeaderboard must not be kept across this call.
    m_user = std::make_unique<User>(id, name, picUrl);
}

void UsersManager::setFriends(const std::vector<std::string>& ids, const std::vector<std::string>& names,
                              const std::vector<std::string>& picUrls) {
    m_friends.clear();
    const size_t n = std::min({ids.size(), names.size(), picUrls.size()});
    if (n != ids.size() || n != names.size() || n != picUrls.size()) {
        gx::log("setFriends: lists of unequal length (%zu, %zu, %zu); using %zu", ids.size(), names.size(),
                picUrls.size(), n);
    }
    for (size_t i = 0; i < n; ++i) {
        if (m_friends.count(ids[i])) continue;
        m_friends.emplace(ids[i], std::make_unique<User>(ids[i], names[i], picUrls[i]));
    }
}

User* UsersManager::find(const std::string& id) const {
    // The player is looked up first, so a friend entry with the same id receives neither scores
    // nor a picture path.
    if (m_user && m_user->getFacebookId() == id) return m_user.get();
    auto it = m_friends.find(id);
    return it == m_friends.end() ? nullptr : it->second.get();
}

std::string UsersManager::facebookIdsJson() const {
    rapidjson::Document doc(rapidjson::kArrayType);
    auto& alloc = doc.GetAllocator();
    if (m_user) doc.PushBack(rapidjson::Value(m_user->getFacebookId().c_str(), alloc), alloc);
    // The map yields ids in string order: player "9" with friends "2" and "10" gives
    // ["9","10","2"].
    for (const auto& [id, user] : m_friends) doc.PushBack(rapidjson::Value(id.c_str(), alloc), alloc);
    return written(doc);
}

std::string UsersManager::scoresJson(const std::map<int, int>& scores) {
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& alloc = doc.GetAllocator();
    for (const auto& [level, score] : scores) {
        // JSON member names must be strings, so level 7 with score 300 is written as {"7":300}.
        doc.AddMember(rapidjson::Value(std::to_string(level).c_str(), alloc), rapidjson::Value(score), alloc);
    }
    return written(doc);
}

void UsersManager::loadScores() {
    if (!m_user) return;
    // The listener captures no pointer and fetches the instance when the answer arrives, so a
    // resetInstance in between leaves nothing dangling.
    RequestHandler* handler = RequestHandler::getInstance();
    // Each load hands its own answer; the newest one reaches the listener.
    handler->setScoresListener(
        [](const std::string& result) { UsersManager::getInstance()->onScoresLoaded(result); });
    handler->loadScores(facebookIdsJson());
}

void UsersManager::onScoresLoaded(const std::string& result) {
    rapidjson::Document doc;
    if (!gx::parseJson(result, doc) || !doc.IsObject()) {
        gx::log("loadscore: the answer is not a JSON object; ignored");
        return;
    }
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        if (!it->value.IsObject()) continue;
        // parse keeps levels already held, so an answer arriving after saveScore does not
        // overwrite the score stored here.
        if (User* user = find(it->name.GetString())) user->parse(it->value);
    }
    if (m_scoresLoaded) m_scoresLoaded();
}

void UsersManager::saveScore(int level, int score) { saveScores({{level, score}}); }

void UsersManager::saveScores(const std::map<int, int>& scores) {
    if (!m_user) return;
    std::map<int, int> sent;
    for (const auto& [level, score] : scores) {
        if (score <= 0 || level < User::kFirstLevel || level > User::kLastLevel) continue;
        // Stored before sending, so the leaderboard shows it without waiting for the service.
        // setHighScore does not compare: 300 passed after 500 leaves 300.
        m_user->setHighScore(level, score);
        sent[level] = score;
    }
    if (sent.empty()) return;
    RequestHandler::getInstance()->saveScores(m_user->getFacebookId(), scoresJson(sent));
}

void UsersManager::downloadPics() {
    std::vector<RequestHandler::Picture> list;
    if (m_user) list.push_back({m_user->getFacebookId(), m_user->getFacebookPicUrl(), ""});
    for (const auto& [id, user] : m_friends) list.push_back({id, user->getFacebookPicUrl(), ""});
    RequestHandler* handler = RequestHandler::getInstance();
    handler->setPicturesListener([](const std::vector<RequestHandler::Picture>& pictures) {
        std::vector<std::pair<std::string, std::string>> paths;
        for (const auto& p : pictures) paths.emplace_back(p.facebookId, p.path);
        UsersManager::getInstance()->onPicsDownloaded(paths);
    });
    handler->downloadPics(std::move(list));
}

void UsersManager::onPicsDownloaded(const std::vector<std::pair<std::string, std::string>>& paths) {
    for (const auto& [id, path] : paths) {
        // The lists may have been replaced while the batch ran; ids that no longer match a user
        // are passed over.
        if (User* user = find(id)) user->setFacebookPicPath(path);
    }
    if (m_picsDownloaded) m_picsDownloaded();
}

bool UsersManager::compareUsersForLeaderboard(const User* a, const User* b, int level) {
    // The comparison must stay strict, since std::stable_sort requires that equal elements compare
    // false both ways. Neither pointer may be null.
    return a->getHighScore(level) > b->getHighScore(level);
}

// The pointers remain owned by this manager and hold until setUser, setFriends, clearFriends or
// resetInstance removes their users.
std::vector<User*> UsersManager::getLeaderboard(int level) const {
    std::vector<User*> board;
    if (!m_user) return board;
    if (m_user->getHighScore(level) > 0) board.push_back(m_user.get());
    for (const auto& [id, user] : m_friends) {
        if (user->getHighScore(level) > 0) board.push_back(user.get());
    }
    // Stability settles ties by insertion order, player first, then friends by id: player 300,
    // friend "a" 500 and friend "b" 300 come out as "a", player, "b".
    std::stable_sort(board.begin(), board.end(), [level](const User* a, const User* b) {
        return compareUsersForLeaderboard(a, b, level);
    });
    return board;
}
