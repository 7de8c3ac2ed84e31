// A process killed at random moments while it saves a growing count of records must leave both
// save files loadable, each holding the record being written or the one finished before it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <sstream>

#include "ProgressFixture.h"
#include "hosts/headless/CountingRecord.h"
#include "hosts/sandbox/SandboxHost.h"

namespace {

using Clock = std::chrono::steady_clock;

// What a saving process said before it died: the last record it started and the last it finished.
struct Reported {
    int started = -1;
    int finished = -1;
};

// Reads the "saving K" / "saved K" lines from `fd` until `until` (the child keeps writing, so
// the pipe must not fill up), or to the end when `until` is unset; with `firstSave`, only until
// a first save is finished.
void readReports(int fd, std::string& pending, Reported& seen, std::optional<Clock::time_point> until,
                 bool firstSave = false) {
    char buffer[4096];
    while (!firstSave || seen.finished < 0) {
        int timeout = -1;
        if (until) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*until - Clock::now()).count();
            if (left <= 0) return;
            timeout = static_cast<int>(left);
        }
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, timeout) <= 0) continue;
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return;
        pending.append(buffer, static_cast<size_t>(n));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::istringstream line(pending.substr(0, end));
            pending.erase(0, end + 1);
            std::string word;
            int k = -1;
            line >> word >> k;
            if (word == "saving") seen.started = k;
            if (word == "saved") seen.finished = k;
        }
    }
}

class SaveCrashTest : public ProgressTest {
protected:
    // Loads both files afresh through the game's readers and checks that each holds the record
    // the process was writing or the one it finished before (a save in flight may have reached one
    // file and not the other); never an older one, never a mix of two.
    // Counts in `inFlight` the rounds where a file still held the record before the one started.
    void expectLatestSaves(const Reported& seen, const std::string& round, int& inFlight) {
        ASSERT_GE(seen.started, 0) << round;
        ASSERT_TRUE(seen.finished == seen.started || seen.finished == seen.started - 1) << round;
        GameDataSaver::resetInstance();
        MapControl::resetInstance();
        MapControl::getInstance()->init();
        GameDataSaver::getInstance()->init();
        std::string why;
        int inSave = scenario::countingRecordOfSave(why);
        ASSERT_GE(inSave, 0) << why << " " << round;
        int inProgress = scenario::countingRecordOfProgress(why);
        ASSERT_GE(inProgress, 0) << why << " " << round;
        for (int k : {inSave, inProgress}) {
            EXPECT_LE(k, seen.started) << round;
            EXPECT_GE(k, std::max(seen.finished, seen.started - 1)) << "a stale save after " << round;
        }
        if (std::min(inSave, inProgress) < seen.started) ++inFlight;
    }

    // Kills `child` after it has finished its first save and a random moment more, and returns
    // what it reported having done.
    Reported killWhileSaving(pid_t child, int out, std::mt19937& random, int maxMillis) {
        std::string pending;
        Reported seen;
        while (seen.finished < 0) {
            Reported before = seen;
            readReports(out, pending, seen, Clock::now() + std::chrono::milliseconds(50), true);
            if (seen.started == before.started && seen.started < 0 &&
                waitpid(child, nullptr, WNOHANG) == child) {
                ADD_FAILURE() << "the saving process ended before its first save";
                return seen;
            }
        }
        auto delay =
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, maxMillis * 1000)(random));
        readReports(out, pending, seen, Clock::now() + delay);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status));
        readReports(out, pending, seen, std::nullopt);
        close(out);
        return seen;
    }
};

TEST_F(SaveCrashTest, AForkedProcessKilledMidSaveLeavesTheLatestOrThePreviousRecord) {
    SandboxHost sandbox(folder.string() + "/", SandboxSettings{});
    GameHost::install(&sandbox);
    MapControl::getInstance()->init();
    GameDataSaver::getInstance()->init();
    scenario::setCountingRecord(0);
    GameDataSaver::getInstance()->saveData();
    MapControl::saveLevelData();

    std::mt19937 random(20261223);
    Reported last{0, 0};
    int inFlight = 0;
    const int rounds = 150;
    for (int round = 0; round < rounds; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        // The child goes on from the record the files hold, so the count grows over the rounds.
        int next = GameDataSaver::getInstance()->getCurYezi() + 1;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            dup2(pipeFds[1], STDOUT_FILENO);
            scenario::saveCountingRecords(next, 1LL << 40, std::cout);
            _exit(0);
        }
        close(pipeFds[1]);
        Reported seen = killWhileSaving(child, pipeFds[0], random, 3);
        expectLatestSaves(seen, "kill " + std::to_string(round), inFlight);
        if (HasFatalFailure()) return;
        EXPECT_GE(seen.started, last.started) << "a run goes on from the record the files hold";
        last = seen;
    }
    // Both kinds of moment were hit: during a save, and between two.
    EXPECT_GT(inFlight, 0);
    EXPECT_LT(inFlight, rounds);
    GameHost::install(&host);
}

#ifdef GLIM_SCENARIO_BINARY
TEST_F(SaveCrashTest, TheGameKilledMidSaveLeavesTheLatestOrThePreviousRecord) {
    // The real game binary saving in a loop (the scenario runner's saveloop) in this folder.
    const std::string script = path("saveloop.scn");
    writeFile("saveloop.scn", "saveloop 1000000000\n");
    const std::string data = path("data");
    SandboxHost sandbox(data + "/", SandboxSettings{});

    std::mt19937 random(7);
    Reported last;
    int inFlight = 0;
    for (int round = 0; round < 12; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            dup2(pipeFds[1], STDOUT_FILENO);
            close(pipeFds[0]);
            close(pipeFds[1]);
            execl(GLIM_SCENARIO_BINARY, GLIM_SCENARIO_BINARY, "--data", data.c_str(), script.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeFds[1]);
        Reported seen = killWhileSaving(child, pipeFds[0], random, 30);
        gx::FileUtils::getInstance().setWritablePath(data);
        GameHost::install(&sandbox);
        expectLatestSaves(seen, "game kill " + std::to_string(round), inFlight);
        GameHost::install(&host);
        if (HasFatalFailure()) return;
        EXPECT_GE(seen.started, last.started) << "each run goes on from the files the last one left";
        last = seen;
    }
}
#endif

}  // namespace
