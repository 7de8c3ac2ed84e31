// Two installs of one account race each other through the real web service: round after round one
// of them (a glim-scenario process on its own folder) logs in or stays offline, buys leaves,
// collects presents, spends leaves on lives and tools and wins levels, and some rounds are killed
// with SIGKILL at a random moment or at a given step (a save, a load, an upload). After every round
// nothing the install or the service holds went down; at the end both installs and the service
// agree on the leaves, which are exactly the leaves bought and earned minus those spent.
//
// A new fault is one line of kFaults (a debug line to kill at, or a random moment); a new action one
// line of kActions (the script lines and the leaves it changes when it goes through). `--long` runs
// many more seeds and rounds; GLIM_RACE_VERBOSE=1 prints each round's leaves after every step, and
// GLIM_RACE_SEED=N plays seed N alone.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "Digest.h"
#include "Json.h"
#include "testkit/GameForms.h"
#include "testkit/ServiceProcess.h"
#include "testkit/Subprocess.h"

namespace {

using namespace svc::testkit;

bool g_long = false;
constexpr const char* kPlayer = "100000000000001";  // the sandbox's player

// What a round does, one step after the other; each step is followed by a dump (and, online, by
// waiting for the service first). `leaves` is the change of the leaves when the step goes through;
// it may also not (too few leaves, a kill), which the dumps tell.
struct Action {
    const char* name;
    const char* lines;  // "%d" stands for a level of the run's stages
    int leaves;
};
const Action kActions[] = {
    {"buy 200 leaves", "purchase coconut1\nwait 2\n", 200},
    {"collect a present of 50 leaves",
     "record dailyCount 3\nrecord hasDailyReward 1\nmap\npress daily.reward\nwait 0.5\n", 50},
    {"buy a refill for 50 leaves",
     "lives 0\nrecord hasDailyReward 0\nmap\npress map.refill\nwait 0.5\npress refill.buy\nwait 0.5\n", -50},
    {"buy three hammers for 60 leaves",
     "stock 0 3 3 3\nlevel 45\nstart\nwait 1\ntool hammer\nwait 0.5\npress toolbuy.ok\nwait 0.5\n", -60},
    {"win a level", "level %d\nstart\nwait 1\nlink 0,0 0,1\nwait 2\n", 0},
    {"win a level with moves left to pay out", "level 46\nstart\nwait 1\nlink 0,0 0,1\nwait 6\n", 0},
};

// How a round may end early. `marker` is a debug line the run is killed at (its k-th showing, k
// drawn from 1 to 3), or null for a moment drawn from the round's first 150 ms.
struct Fault {
    const char* name;
    const char* marker;
};
const Fault kFaults[] = {
    {"killed at a random moment", nullptr},
    {"killed while saving the record", "saveData: "},
    {"killed while loading the cloud copy", "loaddata.php, params"},
    {"killed while uploading", "savedata.php, params"},
    {"killed while a purchase is credited", "verifyPurchase: "},
    {"killed while a win's best score is sent", "savescore.php, params"},
    {"killed during a win's payout", "moves left to pay out"},
};

// Levels 40 to 46 share one board won with the first link; 45 is only opened for its tool bar, and
// 46 leaves three moves to pay out after the win.
std::string stages() {
    std::string s = "seed 1\n";
    for (int level = 40; level <= 46; ++level) {
        s += "stage " + std::to_string(level) + "\nmoves " +
             (level == 45   ? "20"
              : level == 46 ? "4"
                            : "1") +
             "\ntarget green 2\nstars 100 250 1000\nspawn yellow 25 orange 25 pink 25 blue 25\ngrid\n"
             "  Y O P Y\n  O P Y O\n  P Y O P\n  G G P Y\nend\nendstage\n";
    }
    return s;
}

struct Dump {
    int leaves = 0;
    int stage = 0;
    int totalStars = 0;
};

std::vector<Dump> readDumps(const std::string& out) {
    std::vector<Dump> dumps;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        rapidjson::Document d;
        d.Parse<rapidjson::kParseIterativeFlag>(line.c_str());
        if (d.HasParseError() || !d.IsObject() || !d.HasMember("save")) continue;
        dumps.push_back({d["save"]["leaves"].GetInt(), d["progress"]["curStageID"].GetInt(),
                         d["progress"]["totalStars"].GetInt()});
    }
    return dumps;
}

// The service's copy, for the checks that nothing on it went down.
struct Served {
    bool present = false;
    int yezi = 0;
    std::vector<int> numbers;  // maxlevel and the nine totals
    std::vector<std::pair<bool, bool>> achievements;
    std::vector<int> scores;
    bool purchased = false, rated = false;
};

struct Outcome {
    int exitStatus = 0;
    bool killed = false;
    std::string out, err;
};

class Race {
public:
    explicit Race(uint32_t seed) : m_rng(seed), m_seed(seed) {}

    void SetUp() {
        m_work = makeTempDir("glim-race");
        m_key = svc::randomAlphanumeric(32);
        ServiceConfig config;
        config.binary = GLIM_SERVER_BINARY;
        config.folder = m_work + "/service";
        config.key = m_key;
        config.threads = 4;
        std::string error;
        ASSERT_TRUE(m_service.start(config, error)) << error;
        m_online = m_work + "/online.json";
        ASSERT_TRUE(writeFile(
            m_online, "{\"serviceUrl\":\"" + m_service.baseUrl() + "\",\"serviceKey\":\"" + m_key + "\"}"));
        // A run without online commands must reach nothing: its settings name a trap that counts.
        m_trap.Get(".*",
                   [this](const httplib::Request&, httplib::Response& r) { ++m_trapped, r.status = 200; });
        m_trap.Post(".*",
                    [this](const httplib::Request&, httplib::Response& r) { ++m_trapped, r.status = 200; });
        const int port = m_trap.bind_to_any_port("127.0.0.1");
        m_trapThread = std::thread([this] { m_trap.listen_after_bind(); });
        waitForPort(port, 5);
        m_offline = m_work + "/offline.json";
        ASSERT_TRUE(writeFile(m_offline, "{\"serviceUrl\":\"http://127.0.0.1:" + std::to_string(port) +
                                             "/commonserver/service/\",\"serviceKey\":\"" + m_key + "\"}"));
        for (int i = 0; i < 2; ++i) m_installs[i].folder = m_work + "/install" + std::to_string(i) + "/";
    }

    void TearDown() {
        m_trap.stop();
        if (m_trapThread.joinable()) m_trapThread.join();
        m_service.stop();
        if (!::testing::Test::HasFailure()) removeTree(m_work);
    }

    void play(int rounds) {
        for (int r = 0; r < rounds && !::testing::Test::HasFailure(); ++r) round(r);
        if (!::testing::Test::HasFailure()) settle();
    }

private:
    struct Install {
        std::string folder;
        bool started = false;
        Dump last;
    };

    std::string where(int round, int i) const {
        return "seed " + std::to_string(m_seed) + ", round " + std::to_string(round) + ", install " +
               std::to_string(i) + " (" + m_work + ")";
    }

    void round(int r) {
        const int i = static_cast<int>(m_rng() % 2);
        Install& in = m_installs[i];
        const bool online = m_rng() % 4 != 0;
        std::string script = stages();
        if (!in.started) script += "reach 40\n";
        if (online) script += "login\nwait 1\nonline\n";
        script += "dump\n";
        std::vector<const Action*> steps;
        const int count = 1 + static_cast<int>(m_rng() % 4);
        for (int s = 0; s < count; ++s) {
            const Action& a = kActions[m_rng() % std::size(kActions)];
            char lines[512];
            snprintf(lines, sizeof lines, a.lines, 40 + static_cast<int>(m_rng() % 5));
            script += lines;
            if (online) script += "online\n";
            script += "dump\n";
            steps.push_back(&a);
        }
        const Fault* fault = m_rng() % 3 == 0 ? &kFaults[m_rng() % std::size(kFaults)] : nullptr;
        const std::string file = m_work + "/round" + std::to_string(r) + ".scn";
        ASSERT_TRUE(writeFile(file, script));
        const size_t trappedBefore = m_trapped;
        Outcome o = runGame(in.folder, file, online, fault);
        const std::string at = where(r, i) + (fault ? std::string(", ") + fault->name : "") +
                               (online ? ", online" : ", offline");
        ASSERT_TRUE(o.killed || o.exitStatus == 0)
            << at << ": the round failed\n"
            << o.err.substr(o.err.size() > 4000 ? o.err.size() - 4000 : 0);
        std::vector<Dump> dumps = readDumps(o.out);
        if (o.killed && dumps.size() < steps.size() + 1) {
            // What the killed run left in its folder, read by a run that sends nothing.
            const std::string probe = m_work + "/probe.scn";
            ASSERT_TRUE(writeFile(probe, "dump\n"));
            Outcome p = runGame(in.folder, probe, false, nullptr);
            ASSERT_EQ(p.exitStatus, 0) << at << ": the probe failed\n" << p.err;
            std::vector<Dump> left = readDumps(p.out);
            ASSERT_EQ(left.size(), 1u) << at;
            // Killed before the first dump: no step had begun, only the merge at the start.
            if (dumps.empty()) {
                checkInstall(in, left[0], at + ", after the kill");
                in.last = left[0];
            } else {
                dumps.push_back(left[0]);
            }
        }
        // The install is under way once its files show the reach: a run killed before that reaches again.
        if ((!dumps.empty() ? dumps.back().stage : in.last.stage) >= 40) in.started = true;
        EXPECT_EQ(m_trapped, trappedBefore) << at << ": a run without online commands sent a request";
        if (getenv("GLIM_RACE_VERBOSE")) {
            fprintf(stderr, "%s%s:", at.c_str(), o.killed ? " (killed)" : "");
            for (size_t d = 0; d < dumps.size(); ++d)
                fprintf(stderr, " %s%d", d ? steps[d - 1]->name : "start ", dumps[d].leaves);
            fprintf(stderr, "\n");
        }
        for (size_t d = 0; d < dumps.size(); ++d) {
            const std::string step =
                at + (d == 0 ? ", at the start" : std::string(", after ") + steps[d - 1]->name);
            checkInstall(in, dumps[d], step);
            if (d > 0) {
                const int change = dumps[d].leaves - dumps[d - 1].leaves;
                const int expected = steps[d - 1]->leaves;
                EXPECT_TRUE(change == 0 || change == expected)
                    << step << ": the leaves changed by " << change << " where the step changes them by "
                    << expected << " or not at all";
                (change > 0 ? m_earned : m_spent) += std::abs(change);
            }
            in.last = dumps[d];
        }
        checkService(at);
    }

    // Levels and stars on an install never go down.
    void checkInstall(const Install& in, const Dump& now, const std::string& at) {
        EXPECT_GE(now.stage, in.last.stage) << at << ": the install's highest level went down";
        EXPECT_GE(now.totalStars, in.last.totalStars) << at << ": the install's star total went down";
    }

    Served served() {
        httplib::Client client(m_service.origin());
        auto answer =
            client.Post("/commonserver/service/loaddata.php", loadDataForm("com.game.glim", kPlayer),
                        "application/x-www-form-urlencoded");
        Served s;
        if (!answer) return s;
        rapidjson::Document d;
        d.Parse<rapidjson::kParseIterativeFlag>(answer->body.c_str());
        if (d.HasParseError() || !d.IsObject() || !d.HasMember(kPlayer)) return s;
        const auto& e = d[kPlayer];
        s.present = true;
        s.yezi = e["yezi"].GetInt();
        for (const char* k : {"maxlevel", "totalcircles", "totalbombs", "totalstars", "totalfishes",
                              "totalices", "totalhammers", "totalscissors", "totalmagic", "totaltoolbombs"})
            s.numbers.push_back(e[k].GetInt());
        for (const auto& a : e["achievements"].GetArray())
            s.achievements.push_back({a["achieve"].GetBool(), a["reward"].GetBool()});
        for (const auto& v : e["scores"].GetArray()) s.scores.push_back(v.GetInt());
        s.purchased = e["haspurchased"].GetBool();
        s.rated = e["hasrated"].GetBool();
        return s;
    }

    // Nothing on the service goes down: level, totals, scores, achievements, flags.
    void checkService(const std::string& at) {
        Served now = served();
        if (m_served.present) {
            ASSERT_TRUE(now.present) << at << ": the service lost the player's entry";
            for (size_t k = 0; k < now.numbers.size(); ++k)
                EXPECT_GE(now.numbers[k], m_served.numbers[k])
                    << at << ": the service's number " << k << " went down";
            ASSERT_GE(now.achievements.size(), m_served.achievements.size()) << at;
            for (size_t k = 0; k < m_served.achievements.size(); ++k) {
                EXPECT_TRUE(now.achievements[k].first || !m_served.achievements[k].first)
                    << at << ": achievement " << k;
                EXPECT_TRUE(now.achievements[k].second || !m_served.achievements[k].second)
                    << at << ": reward " << k;
            }
            ASSERT_GE(now.scores.size(), m_served.scores.size()) << at;
            for (size_t k = 0; k < m_served.scores.size(); ++k)
                EXPECT_GE(now.scores[k], m_served.scores[k])
                    << at << ": the service's score of level " << k + 1;
            EXPECT_TRUE(now.purchased || !m_served.purchased) << at;
            EXPECT_TRUE(now.rated || !m_served.rated) << at;
        }
        m_served = now;
    }

    // Both installs meet through the service until they agree: bought and earned minus spent.
    void settle() {
        const std::string script = m_work + "/settle.scn";
        ASSERT_TRUE(writeFile(script, "login\nwait 1\nonline\ndump\n"));
        for (int i : {0, 1, 0, 1}) {
            if (!m_installs[i].started) continue;
            Outcome o = runGame(m_installs[i].folder, script, true, nullptr);
            ASSERT_EQ(o.exitStatus, 0) << where(-1, i) << o.err;
            std::vector<Dump> d = readDumps(o.out);
            ASSERT_EQ(d.size(), 1u);
            checkInstall(m_installs[i], d[0], where(-1, i));
            m_installs[i].last = d[0];
        }
        checkService("settled");
        const int64_t balance = m_earned - m_spent;
        for (int i : {0, 1}) {
            if (!m_installs[i].started) continue;
            EXPECT_EQ(m_installs[i].last.leaves, balance)
                << where(-1, i) << ": earned " << m_earned << ", spent " << m_spent;
        }
        if (m_served.present) {
            EXPECT_EQ(m_served.yezi, balance) << "the service's leaves, seed " << m_seed;
        }
    }

    // Runs glim-scenario on `folder` with `script`; with a fault, kills it as the fault says.
    Outcome runGame(const std::string& folder, const std::string& script, bool online, const Fault* fault) {
        const std::string out = m_work + "/run.out", err = m_work + "/run.err";
        ::unlink(out.c_str());
        ::unlink(err.c_str());
        const std::string settings = online ? m_online : m_offline;
        pid_t pid = fork();
        if (pid == 0) {
            setenv("GLIM_SETTINGS", settings.c_str(), 1);
            int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(o, 1);
            dup2(e, 2);
            execl(GLIM_SCENARIO_BINARY, GLIM_SCENARIO_BINARY, "--log", "--data", folder.c_str(),
                  script.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        Outcome o;
        const auto start = std::chrono::steady_clock::now();
        const auto killAt = start + std::chrono::microseconds(m_rng() % 150000);
        const int showing = 1 + static_cast<int>(m_rng() % 3);
        int status = 0;
        for (;;) {
            if (waitpid(pid, &status, WNOHANG) == pid) break;
            if (fault && !o.killed) {
                bool now = false;
                if (!fault->marker) {
                    now = std::chrono::steady_clock::now() >= killAt;
                } else {
                    const std::string log = readFile(err);
                    int seen = 0;
                    for (size_t at = log.find(fault->marker); at != std::string::npos;
                         at = log.find(fault->marker, at + 1))
                        ++seen;
                    now = seen >= showing;
                }
                if (now) {
                    ::kill(pid, SIGKILL);
                    o.killed = true;
                }
            }
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) {
                ::kill(pid, SIGKILL);
                ADD_FAILURE() << "a run took more than 60 s: " << script;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        o.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        o.killed = o.killed && WIFSIGNALED(status);
        o.out = readFile(out);
        o.err = readFile(err);
        return o;
    }

    std::mt19937 m_rng;
    uint32_t m_seed;
    std::string m_work, m_key, m_online, m_offline;
    ServiceProcess m_service;
    httplib::Server m_trap;
    std::thread m_trapThread;
    std::atomic<size_t> m_trapped{0};
    Install m_installs[2];
    Served m_served;
    int64_t m_earned = 0, m_spent = 0;
};

TEST(CloudRace, TwoInstallsOfOneAccountNeverLoseProgressOrCountALeafTwice) {
    const int seeds = g_long ? 200 : 6;
    const int rounds = g_long ? 40 : 10;
    // GLIM_RACE_SEED=N plays that seed alone, to replay a failure the long run found.
    const char* only = getenv("GLIM_RACE_SEED");
    const int from = only ? std::atoi(only) : 1;
    for (int seed = from; seed <= (only ? from : seeds) && !HasFailure(); ++seed) {
        Race race(static_cast<uint32_t>(seed));
        race.SetUp();
        if (HasFailure()) return;
        race.play(rounds);
        race.TearDown();
    }
}

}  // namespace

// --long: many more seeds and rounds than the normal run's.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) g_long = g_long || std::string(argv[i]) == "--long";
    return RUN_ALL_TESTS();
}
