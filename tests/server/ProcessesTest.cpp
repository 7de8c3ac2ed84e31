// Several service processes on one port (--processes): all of them serve, one killed is replaced
// while the others go on, SIGTERM stops them all, a second service cannot take the same port, and
// SQLite, whose service must be its file's one writer, refuses more than one process.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "Digest.h"
#include "ServiceFixture.h"
#include "testkit/GameForms.h"
#include "testkit/Subprocess.h"

namespace servicetest {
namespace {

using namespace std::chrono_literals;

// The ids of the service processes that said they serve, in the order they did.
std::vector<pid_t> servingProcesses(const svc::testkit::ServiceProcess& service) {
    const std::string marker = "service process ";
    std::string log = svc::testkit::readFile(service.logPath());
    std::vector<pid_t> pids;
    for (size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at + 1)) {
        const char* number = log.c_str() + at + marker.size();
        char* end = nullptr;
        long pid = strtol(number, &end, 10);
        if (end != number && strncmp(end, " storing in ", 12) == 0) pids.push_back(static_cast<pid_t>(pid));
    }
    return pids;
}

template <class Check>
bool within(std::chrono::seconds limit, Check done) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

svc::testkit::ServiceConfig configFor(const std::string& folder, const std::string& db, int processes) {
    svc::testkit::ServiceConfig c;
    c.binary = GLIM_SERVER_BINARY;
    c.folder = folder;
    c.key = svc::randomAlphanumeric(32);
    c.db = db;
    c.extraArgs = {"--processes", std::to_string(processes)};
    return c;
}

TEST(Processes, SeveralServeOnePortAndADeadOneIsReplaced) {
    const std::string db = freshDatabase(Backend::Postgres);
    ASSERT_FALSE(db.empty());
    const std::string folder = svc::testkit::makeTempDir("glim-processes");
    svc::testkit::ServiceConfig c = configFor(folder, db, 3);
    svc::testkit::ServiceProcess service;
    std::string error;
    ASSERT_TRUE(service.start(c, error)) << error;
    std::vector<pid_t> pids = servingProcesses(service);
    ASSERT_EQ(pids.size(), 3u) << svc::testkit::readFile(service.logPath());

    // A new connection a request, as the game makes them: every one answered.
    auto saveAndRead = [&](const std::string& player, int score) {
        httplib::Client client(service.origin());
        client.set_read_timeout(10);
        auto saved = client.Post(
            "/commonserver/service/savescore.php",
            svc::testkit::saveScoresForm(kGame, player, "{\"1\":" + std::to_string(score) + "}", c.key),
            "application/x-www-form-urlencoded");
        return saved && saved->status == 200;
    };
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(saveAndRead("p" + std::to_string(i), i));

    ASSERT_EQ(::kill(pids[1], SIGKILL), 0);
    ASSERT_TRUE(within(20s, [&] { return servingProcesses(service).size() == 4; }))
        << svc::testkit::readFile(service.logPath());
    EXPECT_NE(svc::testkit::readFile(service.logPath()).find("ended (signal"), std::string::npos);
    int answered = 0;
    for (int i = 0; i < 30; ++i) answered += saveAndRead("q" + std::to_string(i), i) ? 1 : 0;
    EXPECT_EQ(answered, 30);

    // Each process reads the database itself; every save above is there.
    httplib::Client reader(service.origin());
    std::string ids = "[";
    for (int i = 0; i < 30; ++i) ids += std::string(i ? "," : "") + "\"q" + std::to_string(i) + "\"";
    auto read =
        reader.Post("/commonserver/service/loadscore.php", svc::testkit::loadScoresForm(kGame, ids + "]"),
                    "application/x-www-form-urlencoded");
    ASSERT_TRUE(read);
    EXPECT_NE(read->body.find("\"q29\":{\"1\":29}"), std::string::npos) << read->body;

    // A second service may not share the port.
    svc::testkit::ServiceProcess intruder;
    svc::testkit::ServiceConfig other = configFor(svc::testkit::makeTempDir("glim-processes"), db, 2);
    other.extraArgs.insert(other.extraArgs.end(), {"--port", std::to_string(service.port())});
    EXPECT_FALSE(intruder.start(other, error));
    EXPECT_NE(error.find("cannot listen"), std::string::npos) << error;
    svc::testkit::removeTree(other.folder);

    EXPECT_EQ(service.stop(), 0);
    for (pid_t pid : servingProcesses(service))
        EXPECT_NE(::kill(pid, 0), 0) << "process " << pid << " outlived its supervisor";
    if (!::testing::Test::HasFailure()) svc::testkit::removeTree(folder);
}

TEST(Processes, SqliteServesFromOneProcessOnly) {
    const std::string folder = svc::testkit::makeTempDir("glim-processes");
    svc::testkit::ServiceProcess service;
    std::string error;
    EXPECT_FALSE(service.start(configFor(folder, "sqlite:glim.db", 2), error));
    EXPECT_NE(error.find("--processes above 1 needs PostgreSQL"), std::string::npos) << error;
    svc::testkit::removeTree(folder);
}

}  // namespace
}  // namespace servicetest
