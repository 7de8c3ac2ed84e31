// The shared cluster lives in a gtest environment, so it is stopped even when tests fail.
#include "ServiceFixture.h"

#include <rapidjson/document.h>

#include <atomic>
#include <thread>

#include "Digest.h"
#include "testkit/Subprocess.h"

namespace servicetest {
namespace {

// Gives each server test a service process of its own, with a temporary folder, random secrets and
// a database, plus helpers to talk to it and read its answers and log. SetUp fills the folder,
// secrets and database name before startService(), because config() copies them into what the
// process starts with. PostgreSQL tests share one cluster, started by the first sharedCluster()
// call and held by a gtest environment, whose TearDown stops it after the last test.
class ClusterEnvironment : public ::testing::Environment {
public:
    void TearDown() override { cluster.reset(); }
    std::unique_ptr<svc::testkit::PgCluster> cluster;
    bool tried = false;
    std::string error;
};

ClusterEnvironment* environment() {
    // The static local registers the environment once, however often this is called. gtest owns
    // and deletes it, so the pointer must not be deleted here.
    static ClusterEnvironment* env =
        static_cast<ClusterEnvironment*>(::testing::AddGlobalTestEnvironment(new ClusterEnvironment));
    return env;
}

// Registered before main() runs the tests, so that its TearDown runs at the end.
[[maybe_unused]] const bool kRegistered = environment() != nullptr;

}  // namespace

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds within) {
    auto until = std::chrono::steady_clock::now() + within;
    // The condition is tested before the clock, so it runs at least once even when `within` is
    // zero.
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::map<std::string, std::map<int, int>> parseScores(const std::string& answer) {
    std::map<std::string, std::map<int, int>> out;
    rapidjson::Document doc;
    doc.Parse(answer.c_str());
    // Text that does not parse leaves the document null, so it gives an empty map, just like an
    // answer without players.
    if (!doc.IsObject()) return out;
    for (const auto& p : doc.GetObject()) {
        if (!p.value.IsObject()) continue;
        for (const auto& s : p.value.GetObject()) {
            // A player gets an entry only with a first integer score: {"p":{"3":50}} gives
            // out["p"][3] == 50, while {"p":{}} adds nothing.
            if (s.value.IsInt()) out[p.name.GetString()][atoi(s.name.GetString())] = s.value.GetInt();
        }
    }
    return out;
}

size_t timesIn(const std::string& path, const std::string& text) {
    std::string log = svc::testkit::readFile(path);
    size_t n = 0;
    // The search moves on by one character, so overlapping matches count: "aa" is twice in "aaa".
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
}

std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "SQLite" : "PostgreSQL";
}

svc::testkit::PgCluster* sharedCluster() {
    ClusterEnvironment* env = environment();
    if (!env->tried) {
        // Set before the start, so a cluster that failed is not tried again by every later test;
        // they report the kept error instead.
        env->tried = true;
        env->cluster = std::make_unique<svc::testkit::PgCluster>();
        if (!env->cluster->start(env->error)) env->cluster.reset();
    }
    // ADD_FAILURE does not leave the function, so callers still have to handle the null that
    // follows.
    if (!env->cluster) ADD_FAILURE() << "no PostgreSQL cluster: " << env->error;
    return env->cluster.get();
}

std::string freshDatabase(Backend backend) {
    if (backend == Backend::Sqlite) return "sqlite:glim.db";
    svc::testkit::PgCluster* cluster = sharedCluster();
    if (!cluster) return {};
    static std::atomic<int> counter{0};
    return cluster->createDatabase("test" + std::to_string(++counter));
}

void ServiceFixture::SetUp() {
    m_folder = svc::testkit::makeTempDir("glim-service");
    ASSERT_FALSE(m_folder.empty());
    m_key = svc::randomAlphanumeric(32);
    m_token = svc::randomAlphanumeric(40);
    m_db = freshDatabase(GetParam());
    ASSERT_FALSE(m_db.empty());
    startService();
}

void ServiceFixture::TearDown() {
    m_client.reset();
    // TearDown also runs after a SetUp that failed halfway, when there may be no process to stop.
    if (m_service.running()) {
        EXPECT_EQ(m_service.stop(), 0) << "the service did not end cleanly on SIGTERM";
    }
    // This includes a failed stop just above, so an unclean end keeps the log too.
    if (!HasFailure()) {
        svc::testkit::removeTree(m_folder);
    } else {
        fprintf(stderr, "the service's folder and log stay in %s\n", m_folder.c_str());
    }
}

svc::testkit::ServiceConfig ServiceFixture::config() const {
    svc::testkit::ServiceConfig c;
    c.binary = GLIM_SERVER_BINARY;
    c.folder = m_folder;
    c.key = m_key;
    c.operatorToken = m_token;
    c.db = m_db;
    return c;
}

void ServiceFixture::startService(bool keepSettings) {
    std::string error;
    // A failed ASSERT leaves only this function; the caller goes on, and m_client is not replaced.
    ASSERT_TRUE(m_service.start(config(), error, keepSettings)) << error;
    m_client = std::make_unique<httplib::Client>(m_service.origin());
    m_client->set_read_timeout(30);
}

httplib::Result ServiceFixture::post(const std::string& request, const std::string& body) {
    return m_client->Post(("/commonserver/service/" + request).c_str(), body,
                          "application/x-www-form-urlencoded");
}

httplib::Result ServiceFixture::get(const std::string& pathAndQuery) {
    return m_client->Get(pathAndQuery.c_str());
}

}  // namespace servicetest
