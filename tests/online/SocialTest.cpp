// The social login through the game's whole start-up, as the host delivers it: the scores request,
// the merge with the level progress against the real service, the portraits, the leaderboards,
// and which logins load the cloud copy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "OnlineFixture.h"
#include "app/Services.h"
#include "engine/event/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "online/FacebookHelper.h"
#include "online/Md5.h"
#include "online/UserData.h"
#include "online/UsersManager.h"
#include "progress/LevelResults.h"
#include "progress/MapControl.h"
#include "shell/DeploymentSettings.h"
#include "shell/host/HostCallbacks.h"
#include "testkit/GameForms.h"
#include "testkit/ServiceProcess.h"
#include "testkit/Subprocess.h"

namespace onlinetest {
namespace {

// Drives a social login in the order the host delivers it and checks what reaches the score
// service, the map progress, the leaderboards and the notification center. The fixture records
// four notification names; startGame() points the game's settings at a server and starts the
// services, and login() then calls the host callbacks and delivers what is waiting. A test talks
// either to a RecordingServer, which keeps the requests it gets, or to the real service binary.
// With the real one, startRealService() has to run before seedScores() and startGame(), since both
// need its address.
constexpr const char* kPlayer = "100000000000001";
constexpr const char* kGame = "com.game.glim";

class Social : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        gx::FileUtils::getInstance().addSearchPath(GLIM_RESOURCE_DIR);
        m_key = "SocialTestKey0123456789abcdefABC";
        for (const char* name :
             {"onFacebookLogin", "OnFacebookLoginFailed", "OnFacebookScoreDownload", "onPicsDownloaded"}) {
            // The name is captured by value because the loop variable is gone by the time a
            // notification is posted. Each post appends its own name, so m_posted shows the order
            // as well as the count.
            gx::NotificationCenter::getInstance().addObserver(
                this, [this, name](void*) { m_posted.push_back(name); }, name);
        }
    }
    void TearDown() override {
        // The observers hold this fixture's address and the center outlives the test, so they are
        // removed before anything else is torn down.
        gx::NotificationCenter::getInstance().removeAllObservers(this);
        OnlineTest::TearDown();
        // The variable is cleared before the reload; the other way round the settings would be
        // read from this test's file again.
        unsetenv("GLIM_SETTINGS");
        settings::reload();
        m_service.stop();
    }
    // The game starts as a player's does, talking to the service at `baseUrl`.
    void startGame(const std::string& baseUrl) {
        const std::string path = m_folder + "/settings.json";
        // The temporary stream is destroyed at the end of the statement, which closes the file, so
        // the whole text is on disk before reload() reads it.
        std::ofstream(path) << "{\"serviceUrl\": \"" << baseUrl << "\", \"serviceKey\": \"" << m_key << "\"}";
        setenv("GLIM_SETTINGS", path.c_str(), 1);
        settings::reload();
        services::startAll();
    }
    void startRealService() {
        svc::testkit::ServiceConfig c;
        c.binary = GLIM_SERVER_BINARY;
        c.folder = m_folder + "/service";
        // The same key goes into the game's settings and into the forms seedScores() posts, so all
        // three sides agree on it.
        c.key = m_key;
        std::string error;
        ASSERT_TRUE(m_service.start(c, error)) << error;
    }
    void seedScores(const std::string& id, const std::string& scores) {
        httplib::Client client(m_service.origin());
        auto answer = client.Post("/commonserver/service/savescore.php",
                                  svc::testkit::saveScoresForm(kGame, id, scores, m_key),
                                  "application/x-www-form-urlencoded");
        // The httplib result is empty when no answer came, so it is tested before its status is
        // read.
        ASSERT_TRUE(answer && answer->status == 200);
    }
    std::string serviceScores(const std::string& idsJson) {
        httplib::Client client(m_service.origin());
        auto answer =
            client.Post("/commonserver/service/loadscore.php", svc::testkit::loadScoresForm(kGame, idsJson),
                        "application/x-www-form-urlencoded");
        // A request without an answer gives an empty string, which can never equal the JSON text a
        // test expects.
        return answer ? answer->body : "";
    }
    // The host's order: the player, the friends, then the result.
    void login(const std::string& name = "Sandbox Player", std::vector<std::string> ids = {},
               std::vector<std::string> names = {}, std::vector<std::string> pictures = {},
               const std::string& playerPicture = "") {
        // The three friend lists run in parallel: position i of ids, names and pictures describes
        // one friend. deliver() comes last because the tests read the results as soon as login()
        // returns.
        HostCallbacks& host = HostCallbacks::get();
        host.onFacebookToken("token");
        host.onFacebookUser(kPlayer, name, playerPicture);
        host.onFacebookFriends(ids, names, pictures);
        host.onFacebookLogin(true);
        deliver();
    }
    std::string m_key;
    svc::testkit::ServiceProcess m_service;
    std::vector<std::string> m_posted;
};

TEST_F(Social, TheScoresRequestNamesThePlayerThenEachFriendOnceInIdOrder) {
    RecordingServer server;
    startGame(server.baseUrl());
    // Friend 300 is given twice under two names. It must be asked for once, and the first name,
    // Kim, must stay.
    login("Sandbox Player", {"300", "200", "300"}, {"Kim", "Robin", "Kim again"}, {"", "", ""});
    std::vector<std::string> bodies;
    for (const auto& r : server.received())
        if (r.path.find("loadscore.php") != std::string::npos) bodies.push_back(r.body);
    ASSERT_EQ(bodies.size(), 1u);
    // The friends arrive as 300, 200, 300 and are sent as 200, 300, behind the player.
    EXPECT_EQ(bodies[0],
              svc::testkit::loadScoresForm(kGame, std::string("[\"") + kPlayer + "\",\"200\",\"300\"]"));
    ASSERT_EQ(UsersManager::getInstance()->getFriends().size(), 2u);
    EXPECT_EQ(UsersManager::getInstance()->getFriends().at("300")->getFacebookName(), "Kim");
}

TEST_F(Social, TheMergeKeepsTheHigherScoreOnEachSideAndFriendsFillTheLeaderboards) {
    startRealService();
    // Level 1 is better on the service (5000 against 100 on the map) and level 2 is better on the
    // map (900 against 10), so one login tests the merge in both directions.
    seedScores(kPlayer, "{\"1\":5000,\"2\":10}");
    seedScores("200", "{\"1\":300,\"2\":0}");
    seedScores("300", "{\"2\":700}");
    RecordingServer pictures([](const httplib::Request&, httplib::Response& res, int) {
        res.set_content("portrait bytes", "image/png");
    });
    startGame(m_service.baseUrl());
    MapControl* map = MapControl::getInstance();
    // The map's lists count from 0 and the service's levels from 1, so entry 0 here is level 1.
    map->getHighScores()[0] = 100;
    map->getHighScores()[1] = 900;
    map->getComplete()[0] = map->getComplete()[1] = true;
    map->getStar()[0] = 1;
    map->setCurStageID(3);
    const std::string robinPicture = pictures.origin() + "/robin.png";
    login("Sandbox Player", {"200", "300"}, {"Robin", "Kim"}, {robinPicture, ""});

    EXPECT_EQ(map->getHighScores()[0], 5000);  // the service's higher best came down
    // The stars follow the score that came down: the level had 1, and 5000 points must raise it to
    // at least 2.
    EXPECT_GE(map->getStar()[0], 2);
    EXPECT_EQ(map->getHighScores()[1], 900);  // a lower one leaves the local best
    // Level 2 shows that the login also sent the local 900 up, over the seeded 10.
    EXPECT_EQ(serviceScores(std::string("[\"") + kPlayer + "\"]"),
              std::string("{\"") + kPlayer + "\":{\"1\":5000,\"2\":900}}");

    std::vector<std::string> board;
    for (User* u : UsersManager::getInstance()->getLeaderboard(2)) board.push_back(u->getFacebookId());
    // The player's 900 stands before Kim's 700, best first.
    EXPECT_EQ(board, (std::vector<std::string>{kPlayer, "300"}));  // Robin's 0 keeps him off
    EXPECT_TRUE(UsersManager::getInstance()->getLeaderboard(3).empty());

    // The portrait's file name is the MD5 of its address, so the expected path can be worked out
    // without asking the game.
    const std::string path = m_folder + "/.facebook/" + md5(robinPicture);
    EXPECT_EQ(UsersManager::getInstance()->getFriends().at("200")->getFacebookPicPath(), path);
    EXPECT_TRUE(std::ifstream(path).good());
    EXPECT_EQ(UsersManager::getInstance()->getFriends().at("300")->getFacebookPicPath(), "");
    EXPECT_EQ(m_posted,
              (std::vector<std::string>{"onFacebookLogin", "OnFacebookScoreDownload", "onPicsDownloaded"}));

    // A win sends the level's new best; an open level with 0 sends nothing.
    map->getHighScores()[2] = 1234;
    uploadBestScore(3);
    uploadBestScore(4);
    deliver();
    EXPECT_EQ(serviceScores(std::string("[\"") + kPlayer + "\"]"),
              std::string("{\"") + kPlayer + "\":{\"1\":5000,\"2\":900,\"3\":1234}}");
}

TEST_F(Social, OnlyAChangedIdentityLoadsTheCloudCopyAndSetsTheFirstLoginRule) {
    RecordingServer server;
    startGame(server.baseUrl());
    // The stored id and name match what the first login brings, so that login changes nothing
    // about the identity.
    UserData::getInstance()->setFacebookId(kPlayer);
    UserData::getInstance()->setFacebookName("Sandbox Player");
    // The server keeps every request of the test, so these counts add up over both logins.
    const auto count = [&](const char* name) {
        size_t n = 0;
        for (const auto& r : server.received()) n += r.path.find(name) != std::string::npos;
        return n;
    };
    login("Sandbox Player");
    EXPECT_EQ(count("loaddata.php"), 0u);
    EXPECT_EQ(count("loadscore.php"), 1u);
    EXPECT_FALSE(MapControl::getInstance()->getFirstLogin());
    // The id is the same and only the name differs, which is enough to count as a changed
    // identity. The scores are requested at both logins, the cloud copy only at this one.
    login("Sandbox Player Renamed");
    EXPECT_EQ(count("loaddata.php"), 1u);
    EXPECT_EQ(count("loadscore.php"), 2u);
    EXPECT_TRUE(MapControl::getInstance()->getFirstLogin());
    EXPECT_EQ(UserData::getInstance()->getFacebookName(), "Sandbox Player Renamed");
}

TEST_F(Social, AFailedLoginOrOneWithoutAPlayerPostsOnlyTheFailure) {
    RecordingServer server;
    startGame(server.baseUrl());
    HostCallbacks::get().onFacebookLogin(false);
    HostCallbacks::get().onFacebookLogin(true);  // no player was delivered
    deliver();
    EXPECT_EQ(m_posted, (std::vector<std::string>{"OnFacebookLoginFailed", "OnFacebookLoginFailed"}));
    // The path is cut after "load" so that it matches any service script whose name starts that
    // way, loadscore.php among them.
    for (const auto& r : server.received())
        EXPECT_EQ(r.path.find("/commonserver/service/load"), std::string::npos) << r.path;
    EXPECT_FALSE(MapControl::getInstance()->getFirstLogin());
}

TEST_F(Social, ServiceAnswersOutsideTheLevelsOrNotObjectsAreSkipped) {
    UsersManager* users = UsersManager::getInstance();
    users->setUser(kPlayer, "P", "");
    int loaded = 0;
    users->registerOnScoresLoadedListener([&] { ++loaded; });
    users->onScoresLoaded("[1,2]");
    // Only levels 100 and 6 survive. The others fail on the level (too large, 0, 101, or "7x",
    // which is not wholly a number) or on the score (negative, a string, a fraction).
    users->onScoresLoaded(
        "{\"100000000000001\":{\"2147483647\":5,\"0\":5,\"101\":5,\"7x\":5,\"3\":-4,\"4\":\"9\","
        "\"5\":2.5,\"100\":8,\"6\":60}}");
    // The array answer does not reach the listener; the object does, even though most of its
    // entries are dropped.
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(users->getUser()->getHighScores(), (std::map<int, int>{{6, 60}, {100, 8}}));
    // The user's level is the highest level kept, not the one with the highest score: 100 with 8
    // points, not 6 with 60.
    EXPECT_EQ(users->getUser()->getUserLevelId(), 100);
}

}  // namespace
}  // namespace onlinetest
