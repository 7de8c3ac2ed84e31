// glim-stats-bench: one glim-server process taking play statistics from 1,000 simulated installs,
// each batch 100 reports, on SQLite and on PostgreSQL. First at the installs' own pace (each sends
// one batch a second: 1,000 batches and 100,000 reports a second, latency measured from when each
// batch was due, so that a service falling behind shows), then flat out for the ceiling.
//   glim-stats-bench [--seconds N] [--installs N] [--connections N] [--out FILE.md]
#include <httplib.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Digest.h"
#include "testkit/PgCluster.h"
#include "testkit/ServiceProcess.h"
#include "testkit/StatsForms.h"
#include "testkit/Subprocess.h"

namespace {

using namespace svc::testkit;
using Clock = std::chrono::steady_clock;

// Measures how the server's statistics endpoint holds up under concurrent clients. For each
// database, main starts a fresh service and calls drive twice, paced and then flat out, handing
// both runs the same per-install sequence counters so that batch ids carry on instead of
// repeating. Each client thread in drive builds its batches, posts them over its own connection
// and keeps its own tallies, which are merged into a Run at the end. Each Run becomes a table row,
// and an error or a duplicate in any of them makes the exit status 1.
constexpr const char* kGame = "com.game.glim";
constexpr int kReports = 100;

// Eight hex digits and 24 zero-padded decimal digits make a fixed 32 characters, which fit the
// buffer with the terminator. Install 5 becomes 5eed0005, then 23 zeros and a 5.
std::string installId(int n) {
    char id[40];
    snprintf(id, sizeof id, "%08x%024d", 0x5eed0000u + static_cast<unsigned>(n), n);
    return id;
}

// A play-like batch: levels started, failed and won, tools used, now and then a purchase.
std::string batchData(int install, int sequence, int64_t millis) {
    std::string data = "[";
    // The first level lies in 1 to 60; install 0 with sequence 1 begins at level 2. Each of the
    // ten levelFinish reports moves it on by one, so a batch beginning at 60 ends on level 69.
    int level = 1 + (install + sequence) % 60;
    for (int i = 0; i < kReports; ++i) {
        // Reports lie one second apart, so a batch spans 99 seconds. The caller moves millis by
        // 100,000 per sequence, which places an install's next batch one second after this one's
        // last report.
        const int64_t at = millis + i * 1000;
        std::string r;
        switch (i % 10) {
            case 0:
                // Only the first report of an install's first batch is a "start"; sequences count
                // from 1.
                r = statsReport(at, i == 0 && sequence == 1 ? "start" : "foreground", i == 0 ? "store" : "");
                break;
            case 1:
            case 4:
            case 7:
                r = statsReport(at, "levelStart", "ID" + std::to_string(level));
                break;
            case 2:
            case 5:
                r = statsReport(at, "levelFail", "ID" + std::to_string(level));
                break;
            case 3:
                // Here i is 3, 13, 23 and so on, so the argument alternates between 4 and 2.
                r = statsReport(at, "use", std::to_string(1 + i % 4), 1, "100.0");
                break;
            case 6:
                r = statsReport(at, "buy", "6", 1, "50.0");
                break;
            case 8:
                r = statsReport(at, "levelFinish", "ID" + std::to_string(level++));
                break;
            default:
                // Of the ten reports that land here, those at i = 9, 39, 69 and 99 are payments
                // and the other six are "background".
                r = (i % 30 == 9) ? statsReport(at, "pay", "1", 500, "4.99")
                                  : statsReport(at, "background", "");
        }
        data += (i ? "," : "") + r;
    }
    return data + "]";
}

struct Run {
    double seconds = 0;
    long batches = 0;
    long errors = 0;
    long duplicates = 0;
    std::vector<double> latencies;  // ms
    // Sorts latencies in place, then picks by rank: with 200 samples, p = 0.5 takes index 100. The
    // clamp keeps p = 1 inside the vector, and a run without samples gives 0.
    double percentile(double p) {
        if (latencies.empty()) return 0;
        std::sort(latencies.begin(), latencies.end());
        return latencies[std::min(latencies.size() - 1,
                                  static_cast<size_t>(p * static_cast<double>(latencies.size())))];
    }
};

// `connections` clients share the installs; with `paced`, each install sends one batch a second.
Run drive(const ServiceProcess& service, const std::string& key, int installs, int connections, int seconds,
          bool paced, std::vector<int>& sequences) {
    Run run;
    // Guards run alone. The sequences vector needs no lock, because each install belongs to
    // exactly one client and so each element has one writer.
    std::mutex merge;
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    const int64_t baseMillis = static_cast<int64_t>(time(nullptr)) * 1000;
    std::vector<std::thread> threads;
    for (int t = 0; t < connections; ++t) {
        threads.emplace_back([&, t] {
            httplib::Client c(service.origin());
            c.set_keep_alive(true);
            c.set_tcp_nodelay(true);
            c.set_read_timeout(30);
            std::vector<double> mine;
            long errors = 0, duplicates = 0;
            std::vector<int> own;
            // Deals the installs out in strides: with 1,000 installs and 64 connections, clients 0
            // to 39 get 16 each and the rest 15.
            for (int i = t; i < installs; i += connections) own.push_back(i);
            // With more connections than installs some clients have none, and the division and
            // modulo below need at least one.
            if (own.empty()) return;
            // Clients connect one after the other rather than all in one instant.
            if (!paced) std::this_thread::sleep_for(std::chrono::milliseconds(t));
            // Installs of this client are due evenly over each second.
            const double gap = 1.0 / static_cast<double>(own.size());
            for (long k = 0;; ++k) {
                const int install = own[static_cast<size_t>(k) % own.size()];
                // Due times are computed from start, not from the previous reply, so a slow answer
                // doesn't shift the schedule. The t / connections part staggers clients within one
                // gap: with 16 installs the gap is 62.5 ms, and client 32 of 64 has its request k
                // = 1 due at 93.75 ms.
                auto due =
                    start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                gap * (static_cast<double>(k) + static_cast<double>(t) / connections)));
                // Returns at once when due has already passed, so a late client sends back to back
                // until it catches up.
                if (paced) std::this_thread::sleep_until(due);
                auto sent = Clock::now();
                // Checked before the sequence number is taken, so no number is used up without a
                // request being sent.
                if (sent >= end) break;
                if (!paced) due = sent;
                const int sequence = ++sequences[static_cast<size_t>(install)];
                const std::string id = installId(install);
                const std::string body =
                    statsForm(kGame, id, id + "-" + std::to_string(sequence),
                              batchData(install, sequence, baseMillis + sequence * 100'000), key);
                auto r = c.Post("/commonserver/service/stats.php", body, "application/x-www-form-urlencoded");
                // Recorded before the result is checked, so failed requests count in the
                // percentiles and in run.batches too.
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - due).count());
                if (!r || r->status != 200) {
                    // Each client prints only its first error; later ones are just counted.
                    if (++errors == 1)
                        fprintf(stderr, "   first error after %.2f s (request %ld): %s\n",
                                std::chrono::duration<double>(Clock::now() - start).count(), k,
                                r ? (std::to_string(r->status) + " " + r->body).c_str()
                                  : httplib::to_string(r.error()).c_str());
                } else if (r->body.find("duplicate") != std::string::npos) ++duplicates;
            }
            // Taken once per client after its loop, so clients never wait for each other while
            // measuring.
            std::lock_guard<std::mutex> lock(merge);
            run.latencies.insert(run.latencies.end(), mine.begin(), mine.end());
            run.errors += errors;
            run.duplicates += duplicates;
        });
    }
    for (auto& th : threads) th.join();
    // Taken after the join, so it includes requests still in flight when the end time passed; the
    // rates divide by this rather than by the requested seconds.
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.batches = static_cast<long>(run.latencies.size());
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 10, installs = 1000, connections = 64;
    std::string outPath;
    // Arguments are read in pairs: a trailing flag without a value is ignored, and an unknown flag
    // is skipped with its value. Non-numeric counts become 0 in atoi and are raised to 1.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--seconds") seconds = std::max(1, atoi(argv[i + 1]));
        else if (a == "--installs") installs = std::max(1, atoi(argv[i + 1]));
        else if (a == "--connections") connections = std::max(1, atoi(argv[i + 1]));
        else if (a == "--out") outPath = argv[i + 1];
    }
    const std::string work = makeTempDir("glim-stats-bench");
    const std::string key = svc::randomAlphanumeric(32);
    PgCluster cluster;
    std::string error;
    if (!cluster.start(error)) {
        fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    struct Backend {
        const char* name;
        std::string db;
    };
    // Must follow cluster.start, since createDatabase needs the running cluster.
    const std::vector<Backend> backends = {{"SQLite", "sqlite:glim.db"},
                                           {"PostgreSQL", cluster.createDatabase("statsbench")}};
    std::string table =
        "| database | load | batches/s | reports/s | p50 | p99 | errors | duplicates |\n"
        "|---|---|---:|---:|---:|---:|---:|---:|\n";
    bool failed = false;
    for (const auto& backend : backends) {
        ServiceProcess service;
        ServiceConfig config;
        config.binary = GLIM_SERVER_BINARY;
        config.folder = work + "/service-" + backend.name;
        config.key = key;
        config.db = backend.db;
        config.threads = connections + 28;
        config.extraSettings = ",\"dbConnections\":32";
        if (!service.start(config, error)) {
            fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        // Starts again from zero for each backend, but outlives both of its runs.
        std::vector<int> sequences(static_cast<size_t>(installs), 0);
        for (bool paced : {true, false}) {
            Run r = drive(service, key, installs, connections, seconds, paced, sequences);
            char line[512];
            snprintf(line, sizeof line, "| %s | %s | %.0f | %.0f | %.2f ms | %.2f ms | %ld | %ld |\n",
                     backend.name, paced ? "1,000 installs, one batch a second each" : "flat out",
                     r.batches / r.seconds, r.batches * kReports / r.seconds, r.percentile(0.5),
                     r.percentile(0.99), r.errors, r.duplicates);
            fprintf(stderr, "%s", line);
            table += line;
            failed = failed || r.errors > 0 || r.duplicates > 0;
        }
        service.stop();
    }
    cluster.stop();
    char footer[256];
    snprintf(footer, sizeof footer, "\n%d installs over %d keep-alive connections, %d s per run, %u cores.\n",
             installs, connections, seconds, std::thread::hardware_concurrency());
    table += footer;
    printf("%s", table.c_str());
    if (!outPath.empty()) writeFile(outPath, table);
    if (failed) fprintf(stderr, "the services' folders and logs stay in %s\n", work.c_str());
    else removeTree(work);
    return failed ? 1 : 0;
}
