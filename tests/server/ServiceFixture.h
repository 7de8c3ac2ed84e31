// A fresh glim-server process for each test, on SQLite or on a database of its own in the one
// PostgreSQL cluster that the test program starts at its first PostgreSQL test and stops at its end.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "testkit/PgCluster.h"
#include "testkit/ServiceProcess.h"

namespace servicetest {

enum class Backend { Sqlite, Postgres };
std::string backendName(const ::testing::TestParamInfo<Backend>& info);

// The test program's cluster (started on first use; the test fails when it cannot start).
svc::testkit::PgCluster* sharedCluster();

// A fresh, empty database for `backend`: "sqlite:glim.db" in the service's folder, or a new
// PostgreSQL database. "" when the cluster could not start.
std::string freshDatabase(Backend backend);

constexpr const char* kGame = "com.game.glim";

// True once `done` holds, false when it still does not after `within`.
bool eventually(const std::function<bool()>& done,
                std::chrono::milliseconds within = std::chrono::seconds(10));

// player -> level -> best score, from a loadscore.php answer.
std::map<std::string, std::map<int, int>> parseScores(const std::string& answer);

// How often `text` is in the file at `path`.
size_t timesIn(const std::string& path, const std::string& text);

class ServiceFixture : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts (or restarts) the service on the test's folder and database.
    void startService(bool keepSettings = false);
    svc::testkit::ServiceConfig config() const;

    httplib::Result post(const std::string& request, const std::string& body);
    httplib::Result get(const std::string& pathAndQuery);

    std::string m_folder;
    std::string m_db;
    std::string m_key;
    std::string m_token;
    svc::testkit::ServiceProcess m_service;
    std::unique_ptr<httplib::Client> m_client;
};

}  // namespace servicetest
