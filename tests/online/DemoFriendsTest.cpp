// A fresh desktop play as `./glim play` sets it up: the local service started with the demo friends,
// the sandbox's default settings, one login. The friends' scores and portraits arrive with nothing
// to set up; starting the service again, or over players who already have scores, changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "OnlineFixture.h"
#include "app/Services.h"
#include "engine/platform/FileUtils.h"
#include "hosts/sandbox/SandboxHost.h"
#include "online/UsersManager.h"
#include "shell/DeploymentSettings.h"
#include "testkit/GameForms.h"
#include "testkit/ServiceProcess.h"

namespace onlinetest {
namespace {

constexpr const char* kGame = "com.game.glim";
const std::string kDemoFolder = std::string(GLIM_RESOURCE_DIR) + "/demo-friends";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DemoFriends : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        gx::FileUtils::getInstance().addSearchPath(GLIM_RESOURCE_DIR);
    }
    void TearDown() override {
        OnlineTest::TearDown();
        unsetenv("GLIM_SETTINGS");
        settings::reload();
        m_service.stop();
    }
    // Starts (or starts again) the service of this test's folder, with or without the demo friends.
    void startService(bool demo) {
        svc::testkit::ServiceConfig c;
        c.binary = GLIM_SERVER_BINARY;
        c.folder = m_folder + "/service";
        c.key = m_key;
        if (demo) c.extraArgs = {"--demo-friends", kDemoFolder};
        std::string error;
        m_service.stop();
        ASSERT_TRUE(m_service.start(c, error, true)) << error;
    }
    httplib::Result post(const std::string& request, const std::string& form) {
        httplib::Client client(m_service.origin());
        return client.Post("/commonserver/service/" + request, form, "application/x-www-form-urlencoded");
    }
    void saveScores(const std::string& id, const std::string& scores) {
        auto answer = post("savescore.php", svc::testkit::saveScoresForm(kGame, id, scores, m_key));
        ASSERT_TRUE(answer && answer->status == 200);
    }
    // Everybody the sandbox knows by default, as the service answers for them.
    std::string everybodysScores() {
        const SandboxSettings defaults;
        std::string ids = "[\"" + defaults.player.id + "\"";
        for (const auto& f : defaults.friends) ids += ",\"" + f.id + "\"";
        auto answer = post("loadscore.php", svc::testkit::loadScoresForm(kGame, ids + "]"));
        return answer && answer->status == 200 ? answer->body : "";
    }

    std::string m_key = "DemoFriendsKey0123456789abcdefAB";
    svc::testkit::ServiceProcess m_service;
};

TEST_F(DemoFriends, AFreshPlayShowsTheSandboxFriendsWithTheirPortraitsOnceThePlayerLogsIn) {
    startService(true);
    const std::string settingsPath = m_folder + "/settings.json";
    std::ofstream(settingsPath) << "{\"serviceUrl\": \"" << m_service.baseUrl() << "\", \"serviceKey\": \""
                                << m_key << "\"}";
    setenv("GLIM_SETTINGS", settingsPath.c_str(), 1);
    settings::reload();
    services::startAll();
    // What a first start writes as sandbox.json.
    SandboxHost host(m_folder + "/", SandboxSettings::load(m_folder + "/sandbox.json"));
    host.facebookLogin();
    host.pump(std::numeric_limits<int64_t>::max());
    deliver();

    UsersManager* users = UsersManager::getInstance();
    ASSERT_NE(users->getUser(), nullptr);
    const auto& friends = users->getFriends();
    ASSERT_EQ(friends.size(), 5u);
    std::map<std::string, int> levels;
    for (const auto& [id, user] : friends) {
        levels[user->getFacebookName()] = user->getUserLevelId();
        // Each portrait came through the picture download as a JPEG of its own.
        const std::string picture = readFile(user->getFacebookPicPath());
        EXPECT_EQ(picture.substr(0, 2), "\xFF\xD8") << user->getFacebookName();
    }
    EXPECT_EQ(levels,
              (std::map<std::string, int>{{"Alex", 3}, {"Jo", 6}, {"Kim", 3}, {"Robin", 3}, {"Sam", 2}}));
    EXPECT_NE(readFile(users->getUser()->getFacebookPicPath()).size(), 0u);

    std::vector<std::string> board;
    for (User* u : users->getLeaderboard(1)) board.push_back(u->getFacebookName());
    EXPECT_EQ(board, (std::vector<std::string>{"Jo", "Robin", "Kim", "Alex", "Sam"}));
    EXPECT_EQ(users->getLeaderboard(6).size(), 1u);
}

TEST_F(DemoFriends, SeedingLeavesPlayersWithScoresAloneAndAgainChangesNothing) {
    const SandboxSettings defaults;
    startService(false);
    // The player, and a real player who happens to hold a demo friend's id, have scores already.
    saveScores(defaults.player.id, "{\"1\":700}");
    saveScores(defaults.friends[1].id, "{\"1\":50}");
    const std::string before = everybodysScores();

    startService(true);
    const std::string seeded = everybodysScores();
    const std::string player = "\"" + defaults.player.id + "\":{\"1\":700}";
    const std::string kim = "\"" + defaults.friends[1].id + "\":{\"1\":50}";
    EXPECT_NE(seeded.find(player), std::string::npos) << seeded;
    EXPECT_NE(seeded.find(kim), std::string::npos) << seeded;
    EXPECT_NE(seeded.find("\"" + defaults.friends[0].id + "\":{\"1\":2400,"), std::string::npos) << seeded;
    EXPECT_NE(seeded, before);

    startService(true);
    EXPECT_EQ(everybodysScores(), seeded);
    EXPECT_NE(readFile(m_service.logPath()).find("0 seeded, 5 left as they were"), std::string::npos);

    // The portraits go out under demo/, and nothing else of the folder does.
    httplib::Client client(m_service.origin());
    auto robin = client.Get("/commonserver/service/demo/robin.jpg");
    ASSERT_TRUE(robin);
    EXPECT_EQ(robin->status, 200);
    EXPECT_EQ(robin->body, readFile(kDemoFolder + "/robin.jpg"));
    for (const char* path :
         {"/commonserver/service/demo/scores.json", "/commonserver/service/demo/nobody.jpg",
          "/commonserver/service/demo/..%2Fscores.jpg"}) {
        auto answer = client.Get(path);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 404) << path;
    }
}

TEST_F(DemoFriends, AServiceRefusesToStartOnADamagedDemoFile) {
    const std::string folder = m_folder + "/demo";
    std::filesystem::create_directories(folder);
    for (const char* text : {"[1,2]", "{\"7\":{\"101\":5}}", "{\"7\":[]}", "{\"\":{\"1\":5}}"}) {
        std::ofstream(folder + "/scores.json") << text;
        svc::testkit::ServiceConfig c;
        c.binary = GLIM_SERVER_BINARY;
        c.folder = m_folder + "/service";
        c.key = m_key;
        c.extraArgs = {"--demo-friends", folder};
        svc::testkit::ServiceProcess refused;
        std::string error;
        EXPECT_FALSE(refused.start(c, error)) << text;
    }
}

}  // namespace
}  // namespace onlinetest
