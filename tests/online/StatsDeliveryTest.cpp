// Play statistics reach the game's own service once each: reports made while the service is away
// stay in the install's queue and arrive at the next start; a batch sent again after its answer was
// lost (the queue file as it stood before) is counted once. Each run is a glim-scenario process
// against a glim-server the test starts; the figures are read from the service's database.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "Digest.h"
#include "testkit/ServiceProcess.h"
#include "testkit/Subprocess.h"

namespace {

using namespace svc::testkit;

// One number from the service's SQLite file (-1 when the query fails).
long long figure(const std::string& db, const std::string& sql) {
    sqlite3* conn = nullptr;
    long long value = -1;
    if (sqlite3_open_v2(db.c_str(), &conn, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(conn, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            value = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(conn);
    return value;
}

TEST(StatsDelivery, ReportsMadeWhileTheServiceIsAwayArriveOnceAtTheNextStart) {
    const std::string work = makeTempDir("glim-stats");
    const std::string key = svc::randomAlphanumeric(32);
    ServiceConfig config;
    config.binary = GLIM_SERVER_BINARY;
    config.folder = work + "/service";
    config.key = key;
    ServiceProcess service;
    std::string error;
    ASSERT_TRUE(service.start(config, error)) << error;
    const std::string settings = work + "/settings.json";
    auto pointAt = [&](const std::string& url) {
        ASSERT_TRUE(writeFile(settings, "{\"serviceUrl\":\"" + url + "\",\"serviceKey\":\"" + key + "\"}"));
    };
    setenv("GLIM_SETTINGS", settings.c_str(), 1);
    const std::string db = config.folder + "/glim.db";
    const std::string starts = "SELECT COALESCE(SUM(starts), 0) FROM stats_levels WHERE level = 40";
    const std::string wins = "SELECT COALESCE(SUM(wins), 0) FROM stats_levels WHERE level = 40";
    const std::string scripts = GLIM_ONLINE_TESTS;
    const std::string install = work + "/install/";

    // The service is away: the level is played, its reports stay queued in the install's folder.
    const std::string away = service.baseUrl();
    service.stop();
    pointAt(away);
    EXPECT_EQ(run({GLIM_SCENARIO_BINARY, "--data", install, scripts + "/stats_level.scn"}, work + "/a.log"),
              0)
        << readFile(work + "/a.log");
    const std::string queued = readFile(install + "stats-queue.json");
    EXPECT_NE(queued.find("\"ID40\""), std::string::npos) << queued;

    // Back: the next start sends them.
    ASSERT_TRUE(service.start(config, error, true)) << error;
    pointAt(service.baseUrl());
    EXPECT_EQ(run({GLIM_SCENARIO_BINARY, "--data", install, scripts + "/stats_later.scn"}, work + "/b.log"),
              0)
        << readFile(work + "/b.log");
    EXPECT_EQ(figure(db, starts), 1);
    EXPECT_EQ(figure(db, wins), 1);
    EXPECT_EQ(readFile(install + "stats-queue.json").find("\"ID40\""), std::string::npos);

    // The answer lost: the install still holds the batch it had sent, and sends it again.
    ASSERT_TRUE(writeFile(install + "stats-queue.json", queued));
    EXPECT_EQ(run({GLIM_SCENARIO_BINARY, "--data", install, scripts + "/stats_later.scn"}, work + "/c.log"),
              0)
        << readFile(work + "/c.log");
    EXPECT_EQ(figure(db, starts), 1);
    EXPECT_EQ(figure(db, wins), 1);
    service.stop();
    std::filesystem::remove_all(work);
}

}  // namespace
