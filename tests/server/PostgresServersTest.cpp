// The service against PostgreSQL servers that a test controls itself: a database that goes away
// under load and comes back, and a streaming replica that answers the reads of best scores while
// the player's own document comes from the primary.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <thread>

#include "Digest.h"
#include "ServiceFixture.h"
#include "testkit/GameForms.h"
#include "testkit/Subprocess.h"

namespace servicetest {
namespace {

using namespace std::chrono_literals;
using svc::testkit::loadDataForm;
using svc::testkit::loadScoresForm;
using svc::testkit::saveDataForm;
using svc::testkit::saveScoresForm;
using Clock = std::chrono::steady_clock;

// Runs `sql` on `url`; true when it succeeded.
bool execute(const std::string& url, const std::string& sql) {
    PGconn* c = PQconnectdb(url.c_str());
    PGresult* r = PQexec(c, sql.c_str());
    bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok) ADD_FAILURE() << sql << ": " << PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
    return ok;
}

class PostgresServers : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(m_primary.start(error)) << error;
        m_folder = svc::testkit::makeTempDir("glim-service");
        m_key = svc::randomAlphanumeric(32);
    }
    void TearDown() override {
        if (m_service.running()) {
            EXPECT_EQ(m_service.stop(), 0) << "the service did not end cleanly";
        }
        if (!HasFailure()) svc::testkit::removeTree(m_folder);
        else fprintf(stderr, "the service's folder and log stay in %s\n", m_folder.c_str());
    }
    void startService(const std::vector<std::string>& args = {}, const std::string& settings = "") {
        svc::testkit::ServiceConfig c;
        c.binary = GLIM_SERVER_BINARY;
        c.folder = m_folder;
        c.key = m_key;
        c.db = m_primary.url("postgres");
        c.extraArgs = args;
        c.extraSettings = settings;
        std::string error;
        ASSERT_TRUE(m_service.start(c, error)) << error;
    }
    httplib::Result post(httplib::Client& client, const std::string& request, const std::string& body) {
        return client.Post(("/commonserver/service/" + request).c_str(), body,
                           "application/x-www-form-urlencoded");
    }
    size_t logged(const std::string& text) const { return timesIn(m_service.logPath(), text); }

    svc::testkit::PgCluster m_primary;
    svc::testkit::ServiceProcess m_service;
    std::string m_folder;
    std::string m_key;
};

TEST_F(PostgresServers, WhileTheDatabaseIsAwayEveryRequestGets503AtOnceAndServingResumesByItself) {
    ASSERT_NO_FATAL_FAILURE(startService());
    // Four clients that keep saving and reading; each answer's status and how long it took.
    std::atomic<bool> running{true};
    std::mutex mutex;
    std::vector<std::pair<int, Clock::duration>> answers;
    std::atomic<int> phase{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < 4; ++t) {
        clients.emplace_back([&, t] {
            httplib::Client client(m_service.origin());
            client.set_read_timeout(60);
            const std::string player = "c" + std::to_string(t);
            for (int round = 1; running; ++round) {
                const auto sent = Clock::now();
                httplib::Result r = [&] {
                    switch (round % 3) {
                        case 0:
                            return post(client, "savescore.php",
                                        saveScoresForm(kGame, player, "{\"1\":" + std::to_string(round) + "}",
                                                       m_key));
                        case 1:
                            return post(client, "loadscore.php",
                                        loadScoresForm(kGame, "[\"" + player + "\",\"c0\"]"));
                        default:
                            return post(
                                client, "savedata.php",
                                saveDataForm(kGame, player, "{\"" + player + "\":{\"yezi\":1}}", m_key));
                    }
                }();
                std::lock_guard<std::mutex> lock(mutex);
                answers.emplace_back(r ? r->status + 1000 * phase : -1, Clock::now() - sent);
                std::this_thread::sleep_for(2ms);
            }
        });
    }
    auto count = [&](int status) {
        std::lock_guard<std::mutex> lock(mutex);
        size_t n = 0;
        for (const auto& a : answers) n += a.first == status;
        return n;
    };
    ASSERT_TRUE(eventually([&] { return count(200) >= 50; }));

    phase = 1;
    ASSERT_TRUE(m_primary.stopServer());
    std::this_thread::sleep_for(1500ms);
    phase = 2;
    std::string error;
    ASSERT_TRUE(m_primary.startServer(error)) << error;
    EXPECT_TRUE(eventually([&] { return count(2200) >= 50; }, 15s)) << "the service serves again by itself";
    running = false;
    for (auto& c : clients) c.join();

    // While it was away: 503 (a read from memory, or a request begun before the stop, may still
    // have been answered), each promptly; no request lost its answer.
    size_t unavailable = 0;
    for (const auto& [status, took] : answers) {
        EXPECT_NE(status, -1) << "a request got no answer";
        EXPECT_TRUE(status % 1000 == 200 || status % 1000 == 503) << status;
        EXPECT_LT(took, 8s) << "status " << status;
        unavailable += status == 1503;
    }
    EXPECT_GT(unavailable, 10u);
    m_service.stop();
    EXPECT_GE(logged("the database does not answer"), 1u);
    EXPECT_GE(logged("the database answers again"), 1u);
    EXPECT_GE(logged("savescore.php 503"), 1u);
}

class PostgresReplica : public PostgresServers {
protected:
    void SetUp() override {
        PostgresServers::SetUp();
        if (HasFatalFailure()) return;
        std::string error;
        // Every statement the replica runs is in its log: how the test knows who answered.
        ASSERT_TRUE(m_replica.startReplicaOf(m_primary, error, "-c log_statement=all")) << error;
    }
    // Waits until the replica has replayed everything the primary has written so far.
    bool replicaCaughtUp() {
        PGconn* p = PQconnectdb(m_primary.url("postgres").c_str());
        PGresult* r = PQexec(p, "SELECT pg_current_wal_lsn()::text");
        std::string lsn = PQntuples(r) == 1 ? PQgetvalue(r, 0, 0) : "";
        PQclear(r);
        PQfinish(p);
        PGconn* q = PQconnectdb(m_replica.url("postgres").c_str());
        bool done = eventually([&] {
            PGresult* s = PQexec(q, ("SELECT pg_last_wal_replay_lsn() >= '" + lsn + "'::pg_lsn").c_str());
            bool ok = PQntuples(s) == 1 && PQgetvalue(s, 0, 0)[0] == 't';
            PQclear(s);
            return ok;
        });
        PQfinish(q);
        return done;
    }
    size_t replicaRead(const std::string& what) const { return timesIn(m_replica.serverLog(), what); }

    svc::testkit::PgCluster m_replica;
};

TEST_F(PostgresReplica, FriendsScoresAreReadFromTheReplicaAndTheOwnDocumentFromThePrimary) {
    ASSERT_NO_FATAL_FAILURE(
        startService({"--db-read", m_replica.url("postgres")}, ",\"scoreCacheMillis\":400"));
    ASSERT_TRUE(eventually([&] { return logged("reads of best scores go to the replica") == 1; }));
    httplib::Client client(m_service.origin());

    // A friend's scores written through another process (here straight into the primary): this
    // service reads them from the replica.
    ASSERT_TRUE(post(client, "loadscore.php", loadScoresForm(kGame, "[]")));
    ASSERT_TRUE(execute(m_primary.url("postgres"),
                        "INSERT INTO player_scores VALUES ('com.game.glim', 'friend', '{\"3\":300}')"));
    ASSERT_TRUE(replicaCaughtUp());
    const size_t before = replicaRead("player_scores");
    auto r = post(client, "loadscore.php", loadScoresForm(kGame, "[\"friend\"]"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, R"({"friend":{"3":300}})");
    EXPECT_EQ(replicaRead("player_scores"), before + 1) << "the read went to the replica";

    // The player's own document and scores are written to the primary and read back at once.
    const std::string doc = R"({"me":{"yezi":7}})";
    ASSERT_EQ(post(client, "savedata.php", saveDataForm(kGame, "me", doc, m_key))->status, 200);
    EXPECT_EQ(post(client, "loaddata.php", loadDataForm(kGame, "me"))->body, doc);
    ASSERT_EQ(post(client, "savescore.php", saveScoresForm(kGame, "me", R"({"1":10})", m_key))->status, 200);
    EXPECT_EQ(post(client, "loadscore.php", loadScoresForm(kGame, "[\"me\"]"))->body, R"({"me":{"1":10}})");
    EXPECT_EQ(replicaRead("cloud_documents"), 0u) << "documents are never read from the replica";

    // A replica that stops replaying falls behind: once it is further behind than the bound allows,
    // reads go to the primary and answer what the replica does not have yet.
    ASSERT_TRUE(execute(m_replica.url("postgres"), "SELECT pg_wal_replay_pause()"));
    ASSERT_TRUE(execute(m_primary.url("postgres"),
                        "UPDATE player_scores SET scores = '{\"3\":900}' WHERE player = 'friend'"));
    EXPECT_TRUE(eventually([&] { return logged("go to the primary") == 1; }));
    EXPECT_TRUE(eventually([&] {
        auto a = post(client, "loadscore.php", loadScoresForm(kGame, "[\"friend\"]"));
        return a && a->body == R"({"friend":{"3":900}})";
    }));
    ASSERT_TRUE(execute(m_replica.url("postgres"), "SELECT pg_wal_replay_resume()"));
    EXPECT_TRUE(eventually([&] { return logged("reads of best scores go to the replica") == 2; }));

    m_service.stop();
    const std::string url = m_replica.url("postgres");
    const std::string password = url.substr(url.find(':', 13) + 1, url.find('@') - url.find(':', 13) - 1);
    EXPECT_EQ(logged(password), 0u) << "a database password is in the log";
    EXPECT_EQ(logged("replica glim@127.0.0.1:" + std::to_string(m_replica.port())), 1u);
}

}  // namespace
}  // namespace servicetest
