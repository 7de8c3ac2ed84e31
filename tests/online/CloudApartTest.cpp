// Two installs of one account spend apart, then meet through the real web service: the leaves and
// tools come out as bought minus spent on both installs and on the service, even when the two spent
// the same leaves or the same tools and the balance went below zero; and a balance below zero buys
// nothing and shows as what it is. Each install is a glim-scenario process on a folder of its own.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <thread>

#include <sstream>

#include "Digest.h"
#include "Json.h"
#include "testkit/GameForms.h"
#include "testkit/ServiceProcess.h"
#include "testkit/Subprocess.h"

namespace {

using namespace svc::testkit;

constexpr const char* kPlayer = "100000000000001";  // the sandbox's player

// Level 45's board is won by no link soon: its tool bar (all four tools open from `reach 40`) is
// what these scripts need.
const char* const kStages =
    "seed 1\nstage 45\nmoves 20\ntarget green 30\nstars 100 250 1000\n"
    "spawn yellow 25 orange 25 pink 25 blue 25\ngrid\n"
    "  Y O P Y\n  O P Y O\n  P Y O P\n  G G P Y\nend\nendstage\n";
const char* const kOnline = "login\nwait 1\nonline\n";
const char* const kRefill =
    "lives 0\nrecord hasDailyReward 0\nmap\npress map.refill\nwait 0.5\npress refill.buy\nwait 0.5\n";
const char* const kHammer = "tool hammer\ntap 1,1\nwait 1\n";

class CloudApart : public ::testing::Test {
protected:
    void SetUp() override {
        m_work = makeTempDir("glim-apart");
        const std::string key = svc::randomAlphanumeric(32);
        ServiceConfig config;
        config.binary = GLIM_SERVER_BINARY;
        config.folder = m_work + "/service";
        config.key = key;
        std::string error;
        ASSERT_TRUE(m_service.start(config, error)) << error;
        const std::string settings = m_work + "/settings.json";
        ASSERT_TRUE(writeFile(
            settings, "{\"serviceUrl\":\"" + m_service.baseUrl() + "\",\"serviceKey\":\"" + key + "\"}"));
        setenv("GLIM_SETTINGS", settings.c_str(), 1);
    }

    void TearDown() override {
        unsetenv("GLIM_SETTINGS");
        m_service.stop();
        if (!HasFailure()) removeTree(m_work);
    }

    // Runs `script` (after the stages) on install `i`'s folder; its last dump.
    rapidjson::Document play(int i, const std::string& script) {
        const std::string file = m_work + "/run" + std::to_string(++m_runs) + ".scn";
        EXPECT_TRUE(writeFile(file, kStages + script + "dump\n"));
        const std::string log = m_work + "/run" + std::to_string(m_runs) + ".log";
        const std::string out = capture(
            {GLIM_SCENARIO_BINARY, "--data", m_work + "/install" + std::to_string(i) + "/", file}, log);
        rapidjson::Document last;
        std::istringstream lines(out);
        std::string line;
        while (std::getline(lines, line)) {
            rapidjson::Document d;
            d.Parse(line.c_str());
            if (!d.HasParseError() && d.IsObject() && d.HasMember("save")) last = std::move(d);
        }
        EXPECT_TRUE(last.IsObject()) << "install " << i << " printed no dump:\n" << readFile(log);
        return last;
    }

    // The service's copy of the player.
    rapidjson::Document served() {
        httplib::Client client(m_service.origin());
        auto answer =
            client.Post("/commonserver/service/loaddata.php", loadDataForm("com.game.glim", kPlayer),
                        "application/x-www-form-urlencoded");
        rapidjson::Document d;
        if (answer) d.Parse(answer->body.c_str());
        return d;
    }

    // Both installs online once more each, until they hold the same ledger.
    void meet() {
        for (int i : {0, 1, 0}) play(i, kOnline);
    }

    std::string m_work;
    ServiceProcess m_service;
    int m_runs = 0;
};

int leaves(const rapidjson::Document& d) { return d["save"]["leaves"].GetInt(); }
int hammers(const rapidjson::Document& d) { return d["save"]["tools"]["hammer"].GetInt(); }

TEST_F(CloudApart, LeavesSpentTwiceAreADebtThatBuysNothing) {
    // 200 leaves bought on the first install reach the second; apart, each spends 150 of them.
    play(0, std::string("reach 40\n") + kOnline + "purchase coconut1\nwait 2\nonline\n");
    EXPECT_EQ(leaves(play(1, std::string("reach 40\n") + kOnline)), 200);
    for (int i : {0, 1}) EXPECT_EQ(leaves(play(i, std::string(kRefill) + kRefill + kRefill)), 50) << i;
    meet();
    for (int i : {0, 1}) EXPECT_EQ(leaves(play(i, "")), -100) << "install " << i;
    rapidjson::Document s = served();
    ASSERT_TRUE(s.IsObject() && s.HasMember(kPlayer));
    // The service stores a count below zero as the game reads it (0); the balance is its ledger's.
    EXPECT_EQ(s[kPlayer]["yezi"].GetInt(), 0);
    const rapidjson::Value& entries = s[kPlayer]["ledger"]["entries"];
    int64_t balance = 0;  // the starting stock holds no leaves
    for (const auto& e : entries.GetArray())
        if (e.HasMember("yezi")) balance += e["yezi"].GetInt64();
    EXPECT_EQ(balance, -100) << "the service's ledger holds the same balance";

    // The map shows the debt; the refill and three hammers are refused, and nothing changes.
    rapidjson::Document map = play(1, "record hasDailyReward 0\nmap\n");
    EXPECT_STREQ(map["map"]["leaves"].GetString(), "-100");
    rapidjson::Document refill = play(1, kRefill);
    EXPECT_EQ(refill["save"]["lives"].GetInt(), 0);
    EXPECT_EQ(leaves(refill), -100);
    rapidjson::Document tools = play(1,
                                     "stock 0 3 3 3\nlevel 45\nstart\nwait 1\ntool hammer\nwait 0.5\n"
                                     "press toolbuy.ok\nwait 0.5\n");
    EXPECT_EQ(hammers(tools), 0);
    EXPECT_EQ(leaves(tools), -100);
    // The next leaves pay the debt back, on both installs.
    play(0, "purchase coconut1\nwait 2\nonline\n");
    meet();
    for (int i : {0, 1}) EXPECT_EQ(leaves(play(i, "")), 100) << "install " << i;
}

TEST_F(CloudApart, ToolsSpentTwiceShowNoneAndAPurchasePaysTheDebtFirst) {
    // Both installs start with the three hammers of the starting stock and use them apart.
    play(0, std::string("reach 40\n") + kOnline + "purchase coconut1\nwait 2\nonline\n");
    play(1, std::string("reach 40\n") + kOnline);
    for (int i : {0, 1}) {
        EXPECT_EQ(hammers(play(i, std::string("level 45\nstart\nwait 1\n") + kHammer + kHammer + kHammer)), 0)
            << "install " << i;
    }
    meet();
    rapidjson::Document board = play(1, "level 45\nstart\nwait 1\n");
    EXPECT_EQ(hammers(board), -3) << "three hammers used twice";
    EXPECT_EQ(board["toolBar"]["hammer"]["count"].GetInt(), 0) << "a debt shows as none left";
    // Tapping the hammer asks to buy three, and buying them pays the three owed: none to use.
    rapidjson::Document bought = play(1,
                                      "level 45\nstart\nwait 1\ntool hammer\nwait 0.5\npress toolbuy.ok\n"
                                      "wait 0.5\n");
    EXPECT_EQ(leaves(bought), 140);
    EXPECT_EQ(hammers(bought), 0) << "a purchase over a debt gave hammers never paid for";
    EXPECT_EQ(bought["toolBar"]["armed"], "none");
    meet();
    for (int i : {0, 1}) {
        rapidjson::Document d = play(i, "");
        EXPECT_EQ(leaves(d), 140) << "install " << i;
        EXPECT_EQ(hammers(d), 0) << "install " << i;
    }
}

TEST_F(CloudApart, APurchaseAnsweredAtTheNextStartIsCountedOnceWhateverMetMeanwhile) {
    // The store answers the first install's purchase only at its next start; meanwhile the second
    // buys and uploads. The next start goes online before the answer, or after it offline.
    const std::string hold = "file sandbox.json raw eyJzdG9yZUhvbGRVbnRpbFJlc3RhcnQiOiB0cnVlfQo=\nrestart\n";
    int before = 0;  // the account's leaves from the rounds before
    for (bool onlineFirst : {true, false}) {
        SCOPED_TRACE(onlineFirst ? "online at the answer" : "offline at the answer");
        const int a = onlineFirst ? 2 : 4, b = a + 1;
        rapidjson::Document asked =
            play(a, hold + "reach 40\n" + kOnline + "purchase coconut1\nwait 2\nonline\n");
        EXPECT_EQ(leaves(asked), before);
        EXPECT_EQ(asked["store"]["waiting"].GetInt(), 1);
        EXPECT_EQ(
            leaves(play(b, std::string("reach 40\n") + kOnline + "purchase coconut2\nwait 2\nonline\n")),
            before + 550);
        rapidjson::Document answered =
            play(a, onlineFirst ? std::string(kOnline) + "wait 2\nonline\n" : "wait 2\n");
        EXPECT_EQ(answered["store"]["waiting"].GetInt(), 0);
        for (int i : {a, b, a}) play(i, kOnline);
        const int total = before + 750;
        for (int i : {a, b}) EXPECT_EQ(leaves(play(i, "")), total) << "install " << i;
        rapidjson::Document s = served();
        ASSERT_TRUE(s.IsObject() && s.HasMember(kPlayer));
        EXPECT_EQ(s[kPlayer]["yezi"].GetInt(), total);
        before = total;
    }
}

TEST_F(CloudApart, AWinKilledInItsPayoutReachesTheServiceAndTheOtherInstallAtTheNextStart) {
    play(0, std::string("reach 40\n") + kOnline);
    // Level 41 is won with the first link and eight moves left for the payout; the run (offline,
    // so that nothing of the win reached the service) is killed in the payout's middle.
    const std::string stage =
        "stage 41\nmoves 9\ntarget green 2\nstars 100 2000 3000\nspawn yellow 25 orange 25 pink 25 blue 25\n"
        "grid\n  Y O P Y\n  O P Y O\n  P Y O P\n  G G P Y\nend\nendstage\n";
    std::string payoutDumps;
    for (int i = 0; i < 30; ++i) payoutDumps += "wait 0.1\ndump\n";
    const std::string file = m_work + "/payout.scn";
    ASSERT_TRUE(writeFile(file, std::string(kStages) + stage +
                                    "seed 11\nlevel 41\nstart\nwait 1\ndrag 0,0 0,1\n" + payoutDumps +
                                    "wait 30\n"));
    const std::string log = m_work + "/payout.log";
    const pid_t pid = spawn({GLIM_SCENARIO_BINARY, "--data", m_work + "/install0/", file}, log);
    ASSERT_GT(pid, 0);
    bool passed = false;
    for (int i = 0; i < 3000 && !passed; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        passed = readFile(log).find("\"levelPassed\":true") != std::string::npos;
    }
    ::kill(pid, SIGKILL);
    waitFor(pid);
    ASSERT_TRUE(passed) << readFile(log);
    ASSERT_EQ(readFile(log).find("\"outcome\":\"won\""), std::string::npos) << "killed after the payout";

    rapidjson::Document first = play(0, std::string(kOnline) + "wait 1\nonline\n");
    EXPECT_EQ(first["progress"]["curStageID"].GetInt(), 42);
    rapidjson::Document s = served();
    ASSERT_TRUE(s.IsObject() && s.HasMember(kPlayer));
    EXPECT_EQ(s[kPlayer]["maxlevel"].GetInt(), 42);
    EXPECT_GE(s[kPlayer]["totalstars"].GetInt(), 39 + 1) << "the stars of reach 40 and of the win";
    ASSERT_GE(s[kPlayer]["scores"].Size(), 41u);
    EXPECT_GT(s[kPlayer]["scores"][40].GetInt(), 0);
    // The other install takes its won levels from the best scores (those `reach` made have none).
    rapidjson::Document second = play(1, std::string(kOnline) + "wait 1\nonline\nlevel 41\n");
    EXPECT_TRUE(second["progress"]["completed"].GetBool()) << "the other install has the level won";
    EXPECT_GT(second["progress"]["bestScore"].GetInt(), 0);
}

TEST_F(CloudApart, BothCopiesOfTheSaveDamagedTheServiceBringsTheLeavesBackAndLosesNothing) {
    play(0,
         std::string("reach 40\n") + kOnline + "purchase coconut1\nwait 2\nonline\nstock 5 3 3 3\nonline\n");
    for (const char* name : {"gamedata.json", "gamedata.json.last-good"})
        ASSERT_TRUE(writeFile(m_work + "/install0/" + name, "GS1:damaged"));
    rapidjson::Document offline = play(0, "");
    EXPECT_EQ(leaves(offline), 0) << "started from the defaults";
    rapidjson::Document back = play(0, std::string(kOnline) + "wait 1\nonline\n");
    EXPECT_EQ(leaves(back), 200);
    EXPECT_EQ(hammers(back), 5);
    rapidjson::Document s = served();
    ASSERT_TRUE(s.IsObject() && s.HasMember(kPlayer));
    EXPECT_EQ(s[kPlayer]["yezi"].GetInt(), 200) << "the defaults never lowered the service's copy";
    EXPECT_EQ(s[kPlayer]["hammer"].GetInt(), 5);
    // And the install goes on counting from there.
    play(0, std::string(kOnline) + kRefill + "online\n");
    EXPECT_EQ(served()[kPlayer]["yezi"].GetInt(), 150);
}

}  // namespace
