// Worker processes for the bot. The game keeps process-wide singletons (director, random
// sources, save record), so plays run side by side in forked processes, never in threads; each
// worker makes its own headless game after the fork and sends its results back over a pipe.
#include "PlayPool.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <type_traits>

#include "board/rules/ToolRules.h"
#include "hosts/headless/HeadlessGame.h"
#include "hosts/headless/Recording.h"
#include "progress/GameDataSaver.h"
#include "progress/ToolCounts.h"

namespace autoplay {

namespace {

// One finished play on its way to the parent. Both ends are the same program after a fork, so the
// byte layout agrees. The index puts the result in its job's place, whichever worker finishes
// first.
struct Record {
    int32_t index;
    TimedResult timed;
};
// A string or vector inside would send a pointer that means nothing in the parent's memory.
static_assert(std::is_trivially_copyable_v<Record>, "records go through a pipe as bytes");

// Loads the stage file of each level among the jobs once, however many plays the level has. An
// empty `dir` installs nothing.
bool installStages(scenario::HeadlessGame& game, const std::vector<PlayJob>& jobs, const std::string& dir,
                   std::string& error) {
    if (dir.empty()) return true;
    std::vector<int> done;
    for (const PlayJob& job : jobs) {
        if (std::find(done.begin(), done.end(), job.level) != done.end()) continue;
        done.push_back(job.level);
        std::ifstream in(dir + "/stage_" + std::to_string(job.level), std::ios::binary);
        // A level without a file of its own is skipped and is not an error.
        if (!in) continue;
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!game.setStage(job.level, bytes, error)) return false;
    }
    return true;
}

// Times the play alone, without the making of the game. The steady clock is not affected by
// changes to the system time.
TimedResult playTimed(scenario::HeadlessGame& game, const PlayJob& job, const PoolOptions& options) {
    auto t0 = std::chrono::steady_clock::now();
    TimedResult t;
    t.result = playOnce(game, job.level, options.policy, job.seed, options.toolStock, options.lessons);
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return t;
}

// A play written down as a recording: on a game of its own, freshly launched as its replay will
// be, so that the replay meets the state it ends in to the last life and second. The board and
// the result are those of the play unrecorded: a play depends on its seed alone.
TimedResult playRecorded(const PlayJob& job, const PoolOptions& options,
                         const std::function<void(const scenario::HeadlessGame&)>& after) {
    scenario::HeadlessGame game(options.frame);
    stopDrawing();
    char name[64];
    // Numbers are padded to three digits so that files sort by level and play: level 7, play 12
    // gives level-007-play-012.scn.
    std::snprintf(name, sizeof name, "level-%03d-play-%03d.scn", job.level, job.play);
    scenario::RecordingWriter writer;
    // When the file cannot be opened, the play still runs and returns its result; only the writing
    // is left out.
    const bool recording = writer.open((std::filesystem::path(options.recordDir) / name).string());
    if (recording) {
        writer.comment("glim-autoplay: level " + std::to_string(job.level) + ", play " +
                       std::to_string(job.play) + ", seed " + std::to_string(job.seed) + ", policy " +
                       policyName(options.policy));
        writer.comment("Replay it headless: ./glim scenario FILE; in a window: ./glim play --replay FILE");
        writer.command("framestep " + std::to_string(game.frameMicros()));
    }
    std::string error;
    if (!options.stagesDir.empty()) {
        std::error_code ec;
        // An absolute path, so that the recording can be replayed from another working directory.
        const std::filesystem::path stage =
            std::filesystem::absolute(options.stagesDir + "/stage_" + std::to_string(job.level), ec);
        if (!ec && std::filesystem::exists(stage) && recording)
            writer.command("stage " + std::to_string(job.level) + " " + stage.string());
        installStages(game, {job}, options.stagesDir, error);
    }
    // Switched on only now: the frame step and the stage were written straight to the file above,
    // and what the game records must come after them.
    if (recording) game.record(&writer);
    // A play with tools starts from a stock the player would have: written down as the save record
    // that holds it, then launched from, as the replay will do.
    if (options.toolStock >= 0) {
        // The counts are set on the saver only to get a record that holds them. That same text
        // goes into the recording and into this game's save file, so both launch from the same
        // record.
        GameDataSaver* saver = GameDataSaver::getInstance();
        for (int i = 0; i < rules::kToolCount; ++i) toolcounts::set(*saver, i, options.toolStock);
        const std::string record = saver->toJson();
        if (recording) writer.file(GameDataSaver::kFileName, "sealed", record);
        // The restart writes itself down: the recording is on.
        if ((!game.writeFile(GameDataSaver::kFileName, "sealed", record, error) || !game.restart(error)) &&
            recording)
            writer.comment("the stock of tools could not be set: " + error);
    }
    TimedResult t = playTimed(game, job, options);
    if (recording) {
        // Recording stops before the final state is written as the expectations that close the
        // file.
        game.record(nullptr);
        writer.dumpWithExpects(game.dumpState());
    }
    if (after) after(game);
    return t;
}

// A write to a pipe may take only part of the data or be interrupted by a signal, so it goes on
// until every byte is out. Returns false on any other error.
bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The body of worker w of n: plays jobs w, w + n, w + 2n, ... and writes one record each.
int runWorker(int w, int n, const std::vector<PlayJob>& jobs, const PoolOptions& options, int fd) {
    std::string error;
    if (!options.recordDir.empty()) {
        for (size_t i = static_cast<size_t>(w); i < jobs.size(); i += static_cast<size_t>(n)) {
            // The hook after a play is not run in workers; it works on a game in the caller's
            // process.
            Record rec{static_cast<int32_t>(i), playRecorded(jobs[i], options, nullptr)};
            if (!writeAll(fd, &rec, sizeof rec)) return 1;
        }
        return 0;
    }
    // One game serves all plays of this worker, whereas recorded plays get a new one each.
    scenario::HeadlessGame game(options.frame);
    stopDrawing();
    if (!installStages(game, jobs, options.stagesDir, error)) return 1;
    for (size_t i = static_cast<size_t>(w); i < jobs.size(); i += static_cast<size_t>(n)) {
        Record rec{static_cast<int32_t>(i), playTimed(game, jobs[i], options)};
        if (!writeAll(fd, &rec, sizeof rec)) return 1;
    }
    return 0;
}

}  // namespace

// Depends on the job and never on the worker, so the split does not change a play's seed. Base 1,
// level 2, play 3 gives 1 + 23757 + 209458 = 233216. Unsigned arithmetic wraps on overflow.
uint32_t playSeed(uint32_t base, int level, int play) {
    return base + static_cast<uint32_t>(play) * 7919u + static_cast<uint32_t>(level) * 104729u;
}

// Fills `out` in job order. On false, `error` says why, and `out` may hold some results beside
// empty ones.
bool playAll(const std::vector<PlayJob>& jobs, const PoolOptions& options, std::vector<TimedResult>& out,
             std::string& error) {
    out.assign(jobs.size(), {});
    // Never more workers than jobs and never fewer than one: 8 workers for 3 jobs become 3, and an
    // empty job list gives 1.
    int workers = std::max(1, std::min<int>(options.workers, static_cast<int>(jobs.size())));
    if (workers == 1 && !options.recordDir.empty()) {
        for (size_t i = 0; i < jobs.size(); ++i) out[i] = playRecorded(jobs[i], options, options.afterPlay);
        return true;
    }
    // A single worker plays in this process without a fork, which is what lets afterPlay see the
    // game. With more workers no game is made here, so the children do not inherit one.
    if (workers == 1) {
        scenario::HeadlessGame game(options.frame);
        stopDrawing();
        if (!installStages(game, jobs, options.stagesDir, error)) return false;
        for (size_t i = 0; i < jobs.size(); ++i) {
            out[i] = playTimed(game, jobs[i], options);
            if (options.afterPlay) options.afterPlay(game);
        }
        return true;
    }

    struct Worker {
        pid_t pid = -1;
        int fd = -1;
        std::vector<char> pending;
    };
    // Slots start with pid and fd at -1. If starting stops early, the untouched slots are passed
    // over when reading and waiting, while the workers already running are still read to their
    // end.
    std::vector<Worker> pool(static_cast<size_t>(workers));
    for (int w = 0; w < workers; ++w) {
        int fds[2];
        if (::pipe(fds) != 0) {
            error = std::string("pipe: ") + std::strerror(errno);
            break;
        }
        pid_t pid = ::fork();
        if (pid < 0) {
            error = std::string("fork: ") + std::strerror(errno);
            ::close(fds[0]);
            ::close(fds[1]);
            break;
        }
        if (pid == 0) {
            ::close(fds[0]);
            // The child inherits the read ends of earlier workers' pipes. Held open here, they
            // would keep those workers from noticing that the parent has stopped reading.
            for (int v = 0; v < w; ++v) ::close(pool[static_cast<size_t>(v)].fd);
            // _exit: the parent's static state must not be torn down twice.
            ::_exit(runWorker(w, workers, jobs, options, fds[1]));
        }
        ::close(fds[1]);
        pool[static_cast<size_t>(w)].pid = pid;
        pool[static_cast<size_t>(w)].fd = fds[0];
    }

    std::vector<char> got(jobs.size(), 0);
    size_t open = 0;
    for (const Worker& wk : pool) open += wk.fd >= 0 ? 1 : 0;
    while (open > 0) {
        // Built anew each round because finished workers drop out; `which` leads from a poll entry
        // back to its worker.
        std::vector<pollfd> fds;
        std::vector<size_t> which;
        for (size_t w = 0; w < pool.size(); ++w)
            if (pool[w].fd >= 0) {
                fds.push_back({pool[w].fd, POLLIN, 0});
                which.push_back(w);
            }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            error = std::string("poll: ") + std::strerror(errno);
            break;
        }
        for (size_t k = 0; k < fds.size(); ++k) {
            // A hang-up is read as well: the pipe may still hold records written before the worker
            // ended.
            if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& wk = pool[which[k]];
            char buffer[64 * 1024];
            ssize_t n = ::read(wk.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            // A read of 0 means that no write end is left. This relies on the parent closing its
            // copy before the next fork, so that no later worker inherits it.
            if (n <= 0) {
                ::close(wk.fd);
                wk.fd = -1;
                --open;
                continue;
            }
            wk.pending.insert(wk.pending.end(), buffer, buffer + n);
            size_t used = 0;
            // A read may end in the middle of a record. Whole records are taken out and the rest
            // waits in `pending` for the next read.
            while (wk.pending.size() - used >= sizeof(Record)) {
                Record rec;
                // Copied out because the bytes in the buffer need not be aligned for a Record.
                std::memcpy(&rec, wk.pending.data() + used, sizeof rec);
                used += sizeof rec;
                if (rec.index >= 0 && static_cast<size_t>(rec.index) < jobs.size()) {
                    out[static_cast<size_t>(rec.index)] = rec.timed;
                    got[static_cast<size_t>(rec.index)] = 1;
                }
            }
            wk.pending.erase(wk.pending.begin(), wk.pending.begin() + static_cast<std::ptrdiff_t>(used));
        }
    }
    bool ok = error.empty();
    for (Worker& wk : pool) {
        // Closed before waiting: after a failed poll, a worker blocked on a full pipe would
        // otherwise never end, and waitpid would hang.
        if (wk.fd >= 0) ::close(wk.fd);
        if (wk.pid <= 0) continue;
        int status = 0;
        while (::waitpid(wk.pid, &status, 0) < 0 && errno == EINTR) {
        }
        // The first error is kept, though every worker is still waited for so that none stays a
        // zombie. The number shown is the raw wait status: exit code 1 appears as 256 on Linux.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            if (ok) error = "a worker process failed (status " + std::to_string(status) + ")";
            ok = false;
        }
    }
    // Catches a worker that exited with 0 but whose records did not all arrive.
    size_t missing = 0;
    for (char g : got) missing += g ? 0 : 1;
    if (ok && missing > 0) {
        error = std::to_string(missing) + " plays came back without a result";
        ok = false;
    }
    return ok;
}

}  // namespace autoplay
