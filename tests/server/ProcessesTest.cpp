// Several service processes on one port (--processes): all of them serve, one killed is replaced
// while the others go on, SIGTERM stops them all, a second service cannot take the same port, and
// SQLite, whose service must be its file's one writer, refuses more than one process; with
// --pin-cpus each process keeps to CPUs of its own.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>

#include <chrono>
#include <cstring>
#include <set>
#include <thread>

#include "Cpus.h"
#include "Digest.h"
#include "ServiceFixture.h"
#include "testkit/GameForms.h"
#include "testkit/Subprocess.h"

namespace servicetest {
namespace {

using namespace std::chrono_literals;

// The ids of the service processes that said they serve, in the order they did.
std::vector<pid_t> servingProcesses(const svc::testkit::ServiceProcess& service) {
    // The marker alone is not enough: text counts only when a number follows it and " storing in "
    // comes right after the number. The log is read from its start at each call and ids are never
    // dropped, so a process that has died is still listed and its replacement is appended after
    // it.
    const std::string marker = "service process ";
    std::string log = svc::testkit::readFile(service.logPath());
    std::vector<pid_t> pids;
    for (size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at + 1)) {
        const char* number = log.c_str() + at + marker.size();
        char* end = nullptr;
        long pid = strtol(number, &end, 10);
        // strtol leaves end at number when there are no digits, which rejects a marker without an
        // id. The 12 is the length of " storing in ", both spaces included.
        if (end != number && strncmp(end, " storing in ", 12) == 0) pids.push_back(static_cast<pid_t>(pid));
    }
    return pids;
}

// Asks done() at least once, even with a limit of zero, and looks at the clock only after a "no".
// The steady clock keeps a change of the system time from shortening or stretching the wait.
template <class Check>
bool within(std::chrono::seconds limit, Check done) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Each call draws a new key, so two configurations made here never sign alike except by chance.
// extraArgs is assigned here, so callers add their own options afterwards.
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
    // The count is checked without waiting, so this relies on start() returning only after all
    // three processes have logged that they serve.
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

    // SIGKILL cannot be caught, so the process gets no chance to close anything or to log its own
    // end. The "ended (signal" line looked for below has to come from a process that survived it.
    ASSERT_EQ(::kill(pids[1], SIGKILL), 0);
    // Four, not three: the log still holds the line of the killed process, so the three first ids
    // and the replacement's make 4.
    ASSERT_TRUE(within(20s, [&] { return servingProcesses(service).size() == 4; }))
        << svc::testkit::readFile(service.logPath());
    EXPECT_NE(svc::testkit::readFile(service.logPath()).find("ended (signal"), std::string::npos);
    // These saves use players "q0" to "q29", not the "p" ones, so what is read back below was
    // written after the replacement had begun to serve.
    int answered = 0;
    for (int i = 0; i < 30; ++i) answered += saveAndRead("q" + std::to_string(i), i) ? 1 : 0;
    EXPECT_EQ(answered, 30);

    // Each process reads the database itself; every save above is there.
    httplib::Client reader(service.origin());
    std::string ids = "[";
    // The comma goes before every id but the first, giving ["q0","q1",...] once the closing
    // bracket is added in the call.
    for (int i = 0; i < 30; ++i) ids += std::string(i ? "," : "") + "\"q" + std::to_string(i) + "\"";
    auto read =
        reader.Post("/commonserver/service/loadscore.php", svc::testkit::loadScoresForm(kGame, ids + "]"),
                    "application/x-www-form-urlencoded");
    ASSERT_TRUE(read);
    EXPECT_NE(read->body.find("\"q29\":{\"1\":29}"), std::string::npos) << read->body;

    // A second service may not share the port.
    svc::testkit::ServiceProcess intruder;
    // It has a folder of its own but the same database, and the port is added after the process
    // count. The text of the error shows that the start failed over the port and not over
    // something else.
    svc::testkit::ServiceConfig other = configFor(svc::testkit::makeTempDir("glim-processes"), db, 2);
    other.extraArgs.insert(other.extraArgs.end(), {"--port", std::to_string(service.port())});
    EXPECT_FALSE(intruder.start(other, error));
    EXPECT_NE(error.find("cannot listen"), std::string::npos) << error;
    svc::testkit::removeTree(other.folder);

    // Signal 0 delivers nothing and only asks whether the process exists. An ended process that
    // nobody has waited for still exists in that sense, so the loop also requires each one to have
    // been reaped. The list includes the process killed earlier.
    EXPECT_EQ(service.stop(), 0);
    for (pid_t pid : servingProcesses(service))
        EXPECT_NE(::kill(pid, 0), 0) << "process " << pid << " outlived its supervisor";
    // After a failure the folder stays, so that what the service left there can be looked at.
    if (!::testing::Test::HasFailure()) svc::testkit::removeTree(folder);
}

TEST(Processes, CpuSharesAreEvenAndCoverEveryCpu) {
    using V = std::vector<int>;
    // Each share is a run of neighbouring entries in the list, which need not be consecutive CPU
    // numbers. Seven CPUs for three processes are cut at positions 0, 2, 4 and 7, giving 2, 2 and
    // 3, so no process has more than one CPU above another.
    const struct {
        V cpus;
        int count;
        std::vector<V> shares;
    } cases[] = {
        {{0, 1, 2, 3}, 1, {{0, 1, 2, 3}}},
        {{0, 1, 2, 3, 4, 5, 6}, 3, {{0, 1}, {2, 3}, {4, 5, 6}}},
        {{1, 3, 5, 8}, 4, {{1}, {3}, {5}, {8}}},
        // Fewer CPUs than processes: one each, round the list.
        {{2, 6}, 5, {{2}, {6}, {2}, {6}, {2}}},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < c.count; ++i) EXPECT_EQ(svc::shareOf(c.cpus, i, c.count), c.shares[i]) << i;
    }
    // Indexes run from 0 to count - 1, so index 2 of 2 has no share, and an empty CPU list gives
    // an empty share instead of a division by its size.
    EXPECT_TRUE(svc::shareOf({0, 1}, 2, 2).empty());
    EXPECT_TRUE(svc::shareOf({}, 0, 1).empty());
}

// The CPUs every thread of `pid` may run on, as /proc lists them ("3", "0-2,7"), one entry a thread.
std::set<std::string> threadCpus(pid_t pid) {
    // A set keeps equal lists once, so a size of 1 means that every thread read here has the same
    // list. It stays empty when the process has no task directory.
    std::set<std::string> lists;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = ::opendir(tasks.c_str());
    if (!dir) return lists;
    while (dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        const std::string status = svc::testkit::readFile(tasks + "/" + e->d_name + "/status");
        const size_t at = status.find("Cpus_allowed_list:");
        if (at == std::string::npos) continue;
        // The 18 is the length of "Cpus_allowed_list:". The blanks after it are skipped and the
        // value is copied up to the end of its line, so "Cpus_allowed_list:\t0-2,7" gives "0-2,7".
        const size_t from = status.find_first_not_of(" \t", at + 18);
        lists.insert(status.substr(from, status.find('\n', from) - from));
    }
    ::closedir(dir);
    return lists;
}

TEST(Processes, PinnedProcessesKeepToCpusOfTheirOwn) {
    cpu_set_t allowed;
    // The CPUs come from the test's own affinity mask, since a container or a CPU set may not
    // allow CPU 0 or 1.
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE && cpus.size() < 2; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) cpus.push_back(cpu);
    }
    // The skip comes before the database and folder are made, so it leaves nothing to clean up.
    if (cpus.size() < 2) GTEST_SKIP() << "needs two CPUs";
    const std::string db = freshDatabase(Backend::Postgres);
    ASSERT_FALSE(db.empty());
    const std::string folder = svc::testkit::makeTempDir("glim-processes");
    svc::testkit::ServiceConfig c = configFor(folder, db, 2);
    c.extraArgs.push_back("--pin-cpus");
    c.cpus = std::to_string(cpus[0]) + "," + std::to_string(cpus[1]);
    svc::testkit::ServiceProcess service;
    std::string error;
    ASSERT_TRUE(service.start(c, error)) << error;
    const std::vector<pid_t> pids = servingProcesses(service);
    ASSERT_EQ(pids.size(), 2u) << svc::testkit::readFile(service.logPath());
    std::set<std::string> seen;
    for (pid_t pid : pids) {
        const std::set<std::string> lists = threadCpus(pid);
        ASSERT_EQ(lists.size(), 1u) << "every thread of process " << pid << " keeps to the same CPU";
        seen.insert(*lists.begin());
    }
    // A list of one CPU is a bare number, so CPUs 0 and 1 must give {"0","1"}. Two processes
    // pinned to the same CPU would leave one entry in the set, and unpinned ones a list such as
    // "0-1".
    EXPECT_EQ(seen, (std::set<std::string>{std::to_string(cpus[0]), std::to_string(cpus[1])}));
    // One CPU each: one I/O thread each.
    EXPECT_NE(svc::testkit::readFile(service.logPath())
                  .find("1 I/O threads (ioThreads is 4, but the process has a share of only 1 CPU)"),
              std::string::npos);
    EXPECT_EQ(service.stop(), 0);
    if (!::testing::Test::HasFailure()) svc::testkit::removeTree(folder);
}

TEST(Processes, SqliteServesFromOneProcessOnly) {
    const std::string folder = svc::testkit::makeTempDir("glim-processes");
    svc::testkit::ServiceProcess service;
    std::string error;
    // Two is the smallest count to be refused, and the start itself must fail with the reason in
    // error.
    EXPECT_FALSE(service.start(configFor(folder, "sqlite:glim.db", 2), error));
    EXPECT_NE(error.find("--processes above 1 needs PostgreSQL"), std::string::npos) << error;
    svc::testkit::removeTree(folder);
}

}  // namespace
}  // namespace servicetest
