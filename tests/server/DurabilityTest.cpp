// What the service promises about acknowledged writes: several service processes writing to one
// PostgreSQL database lose nothing and see each other's scores despite the scores they keep in
// memory, and a service killed with SIGKILL while under load has kept every write it had answered
// with 200, on SQLite and on PostgreSQL.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <random>
#include <thread>

#include "Digest.h"
#include "ServiceFixture.h"
#include "testkit/GameForms.h"
#include "testkit/Subprocess.h"

namespace servicetest {
namespace {

using svc::testkit::loadDataForm;
using svc::testkit::loadScoresForm;
using svc::testkit::saveDataForm;
using svc::testkit::saveScoresForm;

std::string documentOf(const std::string& player, int counter) {
    return "{\"" + player + "\":{\"yezi\":" + std::to_string(counter) + ",\"note\":\"a&b+c%d\"}}";
}

// The counter in a stored document, -1 when there is none.
int counterIn(const std::string& answer, const std::string& player) {
    rapidjson::Document doc;
    doc.Parse(answer.c_str());
    if (!doc.IsObject() || !doc.HasMember(player.c_str())) return -1;
    return doc[player.c_str()]["yezi"].GetInt();
}

size_t timesLogged(const svc::testkit::ServiceProcess& service, const std::string& text) {
    return timesIn(service.logPath(), text);
}

constexpr const char* kListening = "listening for score changes";

class PostgresProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        m_db = freshDatabase(Backend::Postgres);
        ASSERT_FALSE(m_db.empty());
        m_key = svc::randomAlphanumeric(32);
    }
    void TearDown() override {
        for (auto& s : m_services) EXPECT_EQ(s->stop(), 0) << "a service did not end cleanly on SIGTERM";
        for (const auto& f : m_folders) svc::testkit::removeTree(f);
    }
    // Launched together, so that they create the schema at the same moment.
    void startServices(int count) {
        std::string error;
        for (int p = 0; p < count; ++p) {
            m_folders.push_back(svc::testkit::makeTempDir("glim-service"));
            m_services.push_back(std::make_unique<svc::testkit::ServiceProcess>());
            svc::testkit::ServiceConfig c;
            c.binary = GLIM_SERVER_BINARY;
            c.folder = m_folders.back();
            c.key = m_key;
            c.db = m_db;
            c.extraSettings = m_extraSettings;
            ASSERT_TRUE(m_services.back()->launch(c, error)) << error;
        }
        for (auto& service : m_services) ASSERT_TRUE(service->waitUntilListening(error)) << error;
        ASSERT_TRUE(error.empty()) << error;
    }
    std::string m_db;
    std::string m_key;
    std::string m_extraSettings;
    std::vector<std::unique_ptr<svc::testkit::ServiceProcess>> m_services;
    std::vector<std::string> m_folders;
};

TEST_F(PostgresProcesses, SeveralServicesWritingToOneDatabaseLoseNothing) {
    const std::string& key = m_key;
    constexpr int kProcesses = 3, kWritersPerProcess = 4, kRounds = 60;
    ASSERT_NO_FATAL_FAILURE(startServices(kProcesses));

    // Each writer has a player of its own, and all of them also raise one shared player's level 1.
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kProcesses * kWritersPerProcess; ++w) {
        writers.emplace_back([&, w] {
            httplib::Client client(m_services[static_cast<size_t>(w % kProcesses)]->origin());
            const std::string player = "writer" + std::to_string(w);
            for (int round = 1; round <= kRounds; ++round) {
                std::string scores =
                    "{\"" + std::to_string(round % 100 + 1) + "\":" + std::to_string(round * 10) + "}";
                auto a = client.Post("/commonserver/service/savescore.php",
                                     saveScoresForm(kGame, player, scores, key),
                                     "application/x-www-form-urlencoded");
                std::string shared = "{\"1\":" + std::to_string(w * 1000 + round) + "}";
                auto b = client.Post("/commonserver/service/savescore.php",
                                     saveScoresForm(kGame, "shared", shared, key),
                                     "application/x-www-form-urlencoded");
                auto c = client.Post("/commonserver/service/savedata.php",
                                     saveDataForm(kGame, player, documentOf(player, round), key),
                                     "application/x-www-form-urlencoded");
                for (auto* r : {&a, &b, &c}) {
                    if (!*r || (*r)->status != 200) ++failures;
                }
            }
        });
    }
    for (auto& t : writers) t.join();
    EXPECT_EQ(failures.load(), 0);

    // Every process reads the same complete result, once the last commits' notifications are in.
    for (auto& service : m_services) {
        httplib::Client client(service->origin());
        std::string ids = "[\"shared\"";
        for (int w = 0; w < kProcesses * kWritersPerProcess; ++w)
            ids += ",\"writer" + std::to_string(w) + "\"";
        std::map<std::string, std::map<int, int>> scores;
        eventually([&] {
            auto r = client.Post("/commonserver/service/loadscore.php", loadScoresForm(kGame, ids + "]"),
                                 "application/x-www-form-urlencoded");
            scores = r ? parseScores(r->body) : decltype(scores){};
            return scores["shared"][1] == (kProcesses * kWritersPerProcess - 1) * 1000 + kRounds;
        });
        EXPECT_EQ(scores["shared"][1], (kProcesses * kWritersPerProcess - 1) * 1000 + kRounds);
        for (int w = 0; w < kProcesses * kWritersPerProcess; ++w) {
            auto& mine = scores["writer" + std::to_string(w)];
            ASSERT_EQ(mine.size(), static_cast<size_t>(kRounds)) << "writer " << w;
            for (int round = 1; round <= kRounds; ++round) EXPECT_EQ(mine[round % 100 + 1], round * 10);
            auto d = client.Post("/commonserver/service/loaddata.php",
                                 loadDataForm(kGame, "writer" + std::to_string(w)),
                                 "application/x-www-form-urlencoded");
            ASSERT_TRUE(d);
            EXPECT_EQ(counterIn(d->body, "writer" + std::to_string(w)), kRounds);
        }
    }
}

TEST_F(PostgresProcesses, AScoreSavedThroughOneServiceIsReadThroughAnotherWithinTheBound) {
    constexpr auto kBound = std::chrono::milliseconds(1500);
    m_extraSettings = ",\"scoreCacheMillis\":1500";
    ASSERT_NO_FATAL_FAILURE(startServices(2));
    for (auto& service : m_services)
        ASSERT_TRUE(eventually([&] { return timesLogged(*service, kListening) == 1; }));
    httplib::Client a(m_services[0]->origin()), b(m_services[1]->origin());
    auto save = [&](int score) {
        auto r = a.Post("/commonserver/service/savescore.php",
                        saveScoresForm(kGame, "p", "{\"1\":" + std::to_string(score) + "}", m_key),
                        "application/x-www-form-urlencoded");
        return r && r->status == 200;
    };
    auto readThroughB = [&] {
        auto r = b.Post("/commonserver/service/loadscore.php", loadScoresForm(kGame, "[\"p\"]"),
                        "application/x-www-form-urlencoded");
        return r && r->status == 200 ? parseScores(r->body)["p"][1] : -1;
    };
    // The notice of A's commit reaches B well within the bound, however long B has kept p.
    auto readsThroughB = [&](int score) {
        return eventually([&] { return readThroughB() == score; }, kBound);
    };
    ASSERT_TRUE(save(100));
    ASSERT_TRUE(readsThroughB(100));
    ASSERT_TRUE(save(200));
    EXPECT_TRUE(readsThroughB(200));

    // With the listeners cut off, a notification sent before they are back is lost to them: B must
    // read the database until then and forget what it kept once it listens again.
    PGconn* admin = PQconnectdb(m_db.c_str());
    PGresult* cut = PQexec(admin,
                           "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = "
                           "'glim-scores-listener' AND datname = current_database()");
    EXPECT_EQ(PQntuples(cut), 2) << PQerrorMessage(admin);
    PQclear(cut);
    ASSERT_TRUE(save(300));
    EXPECT_TRUE(readsThroughB(300));
    for (auto& service : m_services)
        EXPECT_TRUE(eventually([&] { return timesLogged(*service, kListening) == 2; }));
    ASSERT_TRUE(save(400));
    EXPECT_TRUE(readsThroughB(400));

    // A commit whose notice never comes (its process killed between the two): B keeps answering what
    // it holds, but no longer than the bound. (The notice of the last save has arrived by then.)
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(readThroughB(), 400);
    const auto raised = std::chrono::steady_clock::now();
    PGresult* behind = PQexec(admin, "UPDATE player_scores SET scores = '{\"1\":900}' WHERE player = 'p'");
    EXPECT_EQ(PQresultStatus(behind), PGRES_COMMAND_OK) << PQerrorMessage(admin);
    PQclear(behind);
    const int right = readThroughB();
    if (std::chrono::steady_clock::now() - raised < kBound / 2) {
        EXPECT_EQ(right, 400) << "B answers p from memory";
    }
    EXPECT_TRUE(eventually([&] { return readThroughB() == 900; }, kBound + std::chrono::milliseconds(500)));
    PQfinish(admin);
}

TEST(SqliteOwner, ASecondServiceOnOneSqliteFileIsRefused) {
    // Several processes on one database is what PostgreSQL is for; the SQLite service keeps
    // players' scores in memory, which is only right while it is the file's one writer.
    const std::string folder = svc::testkit::makeTempDir("glim-service");
    svc::testkit::ServiceConfig c;
    c.binary = GLIM_SERVER_BINARY;
    c.folder = folder;
    c.key = svc::randomAlphanumeric(32);
    svc::testkit::ServiceProcess first, second;
    std::string error;
    ASSERT_TRUE(first.start(c, error)) << error;
    EXPECT_FALSE(second.start(c, error, true));
    EXPECT_NE(error.find("several service processes need PostgreSQL"), std::string::npos) << error;
    first.kill9();
    EXPECT_TRUE(second.start(c, error, true)) << "a killed owner leaves the file free: " << error;
    second.stop();
    svc::testkit::removeTree(folder);
}

// Writers that keep saving while the service is killed and restarted: each remembers the last
// document and scores the service acknowledged.
class KillUnderLoad : public ServiceFixture {};

TEST_P(KillUnderLoad, NoAcknowledgedWriteIsLost) {
    constexpr int kWriters = 8, kKills = 6;
    std::atomic<int> port{m_service.port()};
    std::atomic<bool> running{true};
    std::atomic<long> acknowledged{0};
    struct Progress {
        int lastAckedDocument = 0;
        int lastSentDocument = 0;
        std::map<int, int> ackedScores;  // level -> highest acknowledged score
    };
    std::vector<Progress> progress(kWriters);
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            const std::string player = "k" + std::to_string(w);
            int counter = 0;
            int clientPort = 0;
            std::unique_ptr<httplib::Client> client;
            while (running) {
                if (clientPort != port || !client) {
                    clientPort = port;
                    client = std::make_unique<httplib::Client>("127.0.0.1", clientPort);
                    client->set_connection_timeout(1);
                    client->set_read_timeout(10);
                }
                ++counter;
                progress[static_cast<size_t>(w)].lastSentDocument = counter;
                auto r = client->Post("/commonserver/service/savedata.php",
                                      saveDataForm(kGame, player, documentOf(player, counter), m_key),
                                      "application/x-www-form-urlencoded");
                if (r && r->status == 200) {
                    progress[static_cast<size_t>(w)].lastAckedDocument = counter;
                    ++acknowledged;
                }
                int level = counter % 100 + 1;
                auto s = client->Post(
                    "/commonserver/service/savescore.php",
                    saveScoresForm(kGame, player,
                                   "{\"" + std::to_string(level) + "\":" + std::to_string(counter) + "}",
                                   m_key),
                    "application/x-www-form-urlencoded");
                if (s && s->status == 200) {
                    progress[static_cast<size_t>(w)].ackedScores[level] = counter;
                    ++acknowledged;
                }
                if (!r || !s) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    std::mt19937 random(12345);
    int killsUnderLoad = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        long before = acknowledged;
        // Kill only once the service has taken a fair number of writes since it started. The bound
        // is generous: on a busy machine the writes come slowly, and what counts is that the kill
        // lands while writes are being acknowledged, not how fast they are.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (acknowledged < before + 200 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (acknowledged > before) ++killsUnderLoad;
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 150));
        m_service.kill9();
        startService(true);
        port = m_service.port();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    running = false;
    for (auto& t : writers) t.join();
    m_service.kill9();
    startService(true);
    EXPECT_EQ(killsUnderLoad, kKills) << "every kill lands after the restarted service acknowledged writes";

    std::string ids = "[";
    for (int w = 0; w < kWriters; ++w) ids += (w ? ",\"k" : "\"k") + std::to_string(w) + "\"";
    auto scores = parseScores(post("loadscore.php", loadScoresForm(kGame, ids + "]"))->body);
    for (int w = 0; w < kWriters; ++w) {
        const std::string player = "k" + std::to_string(w);
        const Progress& p = progress[static_cast<size_t>(w)];
        auto d = post("loaddata.php", loadDataForm(kGame, player));
        ASSERT_TRUE(d);
        // No document at all counts as 0: a writer whose saves were never answered may have none.
        int stored = std::max(0, counterIn(d->body, player));
        // The stored document is the last one acknowledged, or a later one that was written but not
        // answered before a kill.
        EXPECT_GE(stored, p.lastAckedDocument) << player;
        EXPECT_LE(stored, p.lastSentDocument) << player;
        for (const auto& [level, score] : p.ackedScores) {
            EXPECT_GE(scores[player][level], score) << player << " level " << level;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, KillUnderLoad, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         backendName);

}  // namespace
}  // namespace servicetest
