// Two installs of the game meet through the web service: the first logs in through the sandbox,
// buys leaves, owns tools and wins a level; a second one with an empty folder logs in with the same
// player and finds the leaves, the tools and the totals restored. Each install is a glim-scenario
// process of its own, against a glim-server the test starts. Runs that only repeat plays (a
// script without online commands, a replayed recording with its launch) reach nothing.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <thread>

#include "Digest.h"
#include "testkit/ServiceProcess.h"
#include "testkit/Subprocess.h"

namespace {

using namespace svc::testkit;

TEST(CloudInstalls, ASecondInstallFindsTheFirstOnesProgress) {
    const std::string work = makeTempDir("glim-installs");
    const std::string key = svc::randomAlphanumeric(32);
    ServiceConfig config;
    config.binary = GLIM_SERVER_BINARY;
    config.folder = work + "/service";
    config.key = key;
    ServiceProcess service;
    std::string error;
    ASSERT_TRUE(service.start(config, error)) << error;

    // Both installs are built for this service: its base URL and key are their deployment settings.
    const std::string settings = work + "/settings.json";
    ASSERT_TRUE(
        writeFile(settings, "{\"serviceUrl\":\"" + service.baseUrl() + "\",\"serviceKey\":\"" + key + "\"}"));
    setenv("GLIM_SETTINGS", settings.c_str(), 1);

    const std::string scripts = GLIM_ONLINE_TESTS;
    int first = run({GLIM_SCENARIO_BINARY, "--data", work + "/first/", scripts + "/cloud_first_install.scn"},
                    work + "/first.log");
    EXPECT_EQ(first, 0) << readFile(work + "/first.log");
    int second =
        run({GLIM_SCENARIO_BINARY, "--data", work + "/second/", scripts + "/cloud_second_install.scn"},
            work + "/second.log");
    EXPECT_EQ(second, 0) << readFile(work + "/second.log");
    // A run without online commands on the first folder (whose record holds the player's id) wins
    // again and reaches nothing: replayed plays never overwrite a cloud copy.
    // The service writes its request lines at least every 200 ms.
    auto requests = [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const std::string log = readFile(service.logPath());
        size_t n = 0;
        for (size_t at = log.find("/commonserver/service/"); at != std::string::npos;
             at = log.find("/commonserver/service/", at + 1))
            ++n;
        return n;
    };
    const size_t requestsBefore = requests();
    EXPECT_GE(requestsBefore, 6u) << "the two installs' loads and saves reached the service";
    int offline = run({GLIM_SCENARIO_BINARY, "--data", work + "/first/", scripts + "/offline_run.scn"},
                      work + "/offline.log");
    EXPECT_EQ(offline, 0) << readFile(work + "/offline.log");
    EXPECT_EQ(requests(), requestsBefore) << "an offline run sent a request";
    // A replayed recording launches the game as the player did, in a folder of its own, offline.
    int replay = run({GLIM_SCENARIO_BINARY, scripts + "/replayed_launch.scn"}, work + "/replay.log");
    EXPECT_EQ(replay, 0) << readFile(work + "/replay.log");
    unsetenv("GLIM_SETTINGS");
    EXPECT_EQ(requests(), requestsBefore) << "a replayed launch sent a request";

    EXPECT_EQ(service.stop(), 0);
    std::string log = readFile(service.logPath());
    EXPECT_NE(log.find("POST /commonserver/service/savedata.php 200"), std::string::npos) << log;
    EXPECT_EQ(log.find("savedata.php 403"), std::string::npos) << "a save was refused: " << log;
    if (!::testing::Test::HasFailure()) removeTree(work);
}

}  // namespace
