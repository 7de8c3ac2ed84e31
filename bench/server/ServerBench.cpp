// glim-server-bench: requests per second and p99 latency at 100 connections for loadscore.php
// (a read) and savedata.php (a write), on SQLite and on PostgreSQL, each beside the rate at which
// Debian's nginx serves a static file of the read's answer size in the same run.
// The machine is shared, so each pair (service, then nginx) runs --repeat times and the pair with
// the median ratio is reported, with the range of the ratios beside it.
//   glim-server-bench [--seconds N] [--connections N] [--repeat N] [--out FILE.md]
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "Digest.h"
#include "testkit/GameForms.h"
#include "testkit/PgCluster.h"
#include "testkit/ServiceProcess.h"
#include "testkit/Subprocess.h"

namespace {

using namespace svc::testkit;

constexpr const char* kGame = "com.game.glim";
// The seeding loop, friendsOf and the read bodies all take their player numbers from 0 to kPlayers
// - 1, so every player and friend a read asks for is one that seed tried to store scores for.
constexpr int kPlayers = 2000;
constexpr int kFriends = 20;

// The result of one wrk run. ok stays false until a request rate has been found in the output, so
// a run that failed to start shows as zeros with ok false rather than as a slow server.
struct Figures {
    double perSecond = 0;
    double p99Millis = 0;
    long errors = 0;
    bool ok = false;
};

double millis(const std::string& text) {
    double v = atof(text.c_str());
    if (text.find("us") != std::string::npos) return v / 1000;
    if (text.find("ms") != std::string::npos) return v;
    if (text.find('s') != std::string::npos) return v * 1000;
    return v;
}

// Runs wrk and reads its summary.
Figures runWrk(const std::string& url, const std::string& bodies, int seconds, int connections,
               const std::string& log) {
    // The four wrk threads share the connections, and wrk refuses to run with fewer connections
    // than threads, so --connections must be at least 4. Without --latency wrk prints no
    // percentiles and the p99 would stay 0.
    std::vector<std::string> args = {"wrk",
                                     "-t",
                                     "4",
                                     "-c",
                                     std::to_string(connections),
                                     "-d",
                                     std::to_string(seconds) + "s",
                                     "--latency",
                                     "--timeout",
                                     "10s"};
    // With a body file the Lua script makes the requests, and "--" ends wrk's own options so that
    // the file's path reaches the script as its argument. An empty name means plain GETs of the
    // URL, which is how nginx is measured.
    if (!bodies.empty()) {
        args.insert(args.end(), {"-s", GLIM_BENCH_LUA, url, "--", bodies});
    } else {
        args.push_back(url);
    }
    std::string out = capture(args, log);
    Figures f;
    size_t at = out.find("Requests/sec:");
    if (at != std::string::npos) {
        // 13 is the length of "Requests/sec:"; atof skips the blanks after it and stops at the end
        // of the number.
        f.perSecond = atof(out.c_str() + at + 13);
        f.ok = true;
    }
    at = out.find(" 99%");
    if (at != std::string::npos) {
        // Steps over the four characters of " 99%" and the padding, then takes the rest of the
        // line, so "  99%   12.34ms" hands "12.34ms" to millis.
        size_t start = out.find_first_not_of(' ', at + 4);
        f.p99Millis = millis(out.substr(start, out.find('\n', start) - start));
    }
    // wrk prints these lines only when something went wrong, so a missing marker adds nothing to
    // the count.
    for (const char* marker : {"Non-2xx or 3xx responses:", "Socket errors:"}) {
        at = out.find(marker);
        if (at == std::string::npos) continue;
        // "Socket errors: connect 0, read 0, write 0, timeout 0"
        std::string line = out.substr(at, out.find('\n', at) - at);
        for (size_t i = 0; i < line.size(); ++i) {
            if (isdigit(static_cast<unsigned char>(line[i])) && (i == 0 || line[i - 1] == ' '))
                f.errors += atol(line.c_str() + i);
        }
    }
    // Goes to stderr, as the progress lines do, because stdout carries only the finished table.
    if (!f.ok) fprintf(stderr, "wrk printed:\n%s\n", out.c_str());
    return f;
}

// Gives twelve-digit ids of equal length, such as "100000000007" for 7. Seeding, reads, writes and
// the static file all go through here, so they agree on who a player is.
std::string playerId(int n) { return std::to_string(100000000000LL + n); }

// A JSON array of the player followed by kFriends others, 97 apart and wrapping at kPlayers: for
// player 1990 the first friend is 2087 % 2000 = 87. As 97 and 2000 share no factor, the ids in a
// list are all different and none of the friends is the player.
std::string friendsOf(int n) {
    std::string ids = "[\"" + playerId(n) + "\"";
    for (int k = 1; k <= kFriends; ++k) ids += ",\"" + playerId((n + k * 97) % kPlayers) + "\"";
    return ids + "]";
}

// Builds one player's saved state as JSON under the player's id. n varies the balance and the top
// level, while the 30 achievements (every third one achieved) and the 100 scores (the first 40
// nonzero, from 500 up to 1943) are the same for everyone, so the bodies stay close to one size.
std::string cloudDocument(const std::string& player, int n) {
    std::string doc =
        "{\"" + player + "\":{\"yezi\":" + std::to_string(n % 5000) +
        ",\"hammer\":3,\"scissor\":3,\"magic\":3,\"bomb\":3,\"maxlevel\":" + std::to_string(n % 100 + 1) +
        ",\"totalcircles\":12,\"totalbombs\":4,\"totalstars\":60,\"totalfishes\":0,\"totalices\":9,"
        "\"totalhammers\":1,\"totalscissors\":0,\"totalmagic\":2,\"totaltoolbombs\":0,"
        "\"hasrated\":false,\"haspurchased\":false,\"achievements\":[";
    for (int a = 1; a <= 30; ++a) {
        doc += std::string(a > 1 ? "," : "") + "{\"id\":" + std::to_string(a) +
               ",\"achieve\":" + (a % 3 ? "false" : "true") + ",\"reward\":false}";
    }
    doc += "],\"scores\":[";
    for (int l = 0; l < 100; ++l)
        doc += std::string(l ? "," : "") + std::to_string(l < 40 ? 500 + l * 37 : 0);
    return doc + "]}}";
}

// Stores scores for levels 1 to 40 of every player, so the reads have rows to find. Eight threads
// each take every eighth player, worker 3 posting 3, 11, 19 and so on, so no player is sent twice.
// Returns false if any post got no answer or a status other than 200; the remaining posts are
// still made.
bool seed(const ServiceProcess& service, const std::string& key) {
    std::vector<std::thread> workers;
    std::atomic<int> failed{0};
    for (int w = 0; w < 8; ++w) {
        // w is captured by value because the loop changes it while the threads run; failed is
        // shared by reference and is atomic for the same reason.
        workers.emplace_back([&, w] {
            httplib::Client c(service.origin());
            for (int n = w; n < kPlayers; n += 8) {
                std::string scores = "{";
                for (int l = 1; l <= 40; ++l)
                    scores += std::string(l > 1 ? "," : "") + "\"" + std::to_string(l) +
                              "\":" + std::to_string((n * 31 + l * 17) % 3000);
                scores += "}";
                auto r = c.Post("/commonserver/service/savescore.php",
                                saveScoresForm(kGame, playerId(n), scores, key),
                                "application/x-www-form-urlencoded");
                if (!r || r->status != 200) ++failed;
            }
        });
    }
    for (auto& t : workers) t.join();
    return failed == 0;
}

// One line of the table. The figures come from the median pair, except that service.errors and
// service.ok are widened by measure to cover all the pairs.
struct Row {
    std::string what;
    Figures service;
    Figures nginx;
    double lowestRatio = 0;
    double highestRatio = 0;
};

// Zero when nginx served nothing, which avoids a division by zero and sorts such a pair to the low
// end.
double ratioOf(const Figures& service, const Figures& nginx) {
    return nginx.perSecond > 0 ? service.perSecond / nginx.perSecond : 0.0;
}

// Runs the pair `repeat` times and keeps the one with the median ratio.
Row measure(const std::string& what, const std::string& url, const std::string& bodies,
            const std::string& staticUrl, int seconds, int connections, int repeat, const std::string& log) {
    std::vector<std::pair<Figures, Figures>> pairs;
    // The two runs of a pair follow each other directly, so a change in the machine's load tends
    // to touch both and disturb their ratio less than either rate. repeat must be at least 1, or
    // there is no median to take; main enforces that.
    for (int i = 0; i < repeat; ++i) {
        Figures service = runWrk(url, bodies, seconds, connections, log);
        Figures nginx = runWrk(staticUrl, "", seconds, connections, log);
        fprintf(stderr, "   %s: %.0f/s beside nginx %.0f/s (%.2f)\n", what.c_str(), service.perSecond,
                nginx.perSecond, ratioOf(service, nginx));
        pairs.emplace_back(service, nginx);
    }
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
        return ratioOf(a.first, a.second) < ratioOf(b.first, b.second);
    });
    // Ratios of 0.55, 0.42 and 0.48 sort to 0.42, 0.48, 0.55, and index 3 / 2 = 1 picks 0.48. With
    // an even count this is the upper of the two middle pairs.
    Row row{what, pairs[pairs.size() / 2].first, pairs[pairs.size() / 2].second, 0, 0};
    row.lowestRatio = ratioOf(pairs.front().first, pairs.front().second);
    row.highestRatio = ratioOf(pairs.back().first, pairs.back().second);
    // Trouble in a pair that was not chosen must still show: the worst service error count is
    // kept, and one unreadable run, nginx's included, clears ok and makes main exit with 1.
    for (const auto& p : pairs) {
        row.service.errors = std::max(row.service.errors, p.first.errors);
        row.service.ok = row.service.ok && p.first.ok && p.second.ok;
    }
    return row;
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 10, connections = 100, repeat = 3;
    std::string outPath;
    // Options are read as name and value pairs. An unknown name is skipped together with its
    // value, and a last name without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--seconds") seconds = atoi(argv[i + 1]);
        else if (a == "--connections") connections = atoi(argv[i + 1]);
        else if (a == "--repeat") repeat = std::max(1, atoi(argv[i + 1]));
        else if (a == "--out") outPath = argv[i + 1];
    }
    std::string work = makeTempDir("glim-bench");
    std::string log = work + "/bench.log";
    // nginx's workers run as another user when the benchmark runs as root: they must reach the file.
    chmod(work.c_str(), 0755);
    // Made anew for each run and used both in the service's settings and in building the save
    // forms, which have to agree on it.
    const std::string key = svc::randomAlphanumeric(32);

    // nginx serving one static file of the size of a read's answer.
    std::string nginxDir = work + "/nginx";
    std::string mkdirs = nginxDir + "/html";
    run({"mkdir", "-p", mkdirs, nginxDir + "/logs", nginxDir + "/tmp"}, log);
    int nginxPort = freePort();
    std::string answer = "{";
    // Mirrors the shape of a read's data: 21 players, as in friendsOf, with 40 levels each, as in
    // seed. Change those counts together, or the static file no longer matches the answer's size.
    for (int p = 0; p <= kFriends; ++p) {
        answer += std::string(p ? "," : "") + "\"" + playerId(p) + "\":{";
        for (int l = 1; l <= 40; ++l)
            answer += std::string(l > 1 ? "," : "") + "\"" + std::to_string(l) + "\":1234";
        answer += "}";
    }
    answer += "}";
    writeFile(nginxDir + "/html/static.json", answer);
    // Everything nginx writes is pointed into the work folder, so it needs no system folders.
    // "daemon off" keeps the spawned process as nginx's master, so the pid held here is the one to
    // signal later. The high keepalive_requests stops nginx from closing connections often during
    // a run, which would add reconnects to its figures.
    writeFile(nginxDir + "/nginx.conf",
              "daemon off;\nworker_processes auto;\npid " + nginxDir + "/nginx.pid;\nerror_log " + nginxDir +
                  "/logs/error.log;\nevents { worker_connections 4096; }\nhttp {\n"
                  "  access_log " +
                  nginxDir +
                  "/logs/access.log combined buffer=64k;\n"
                  "  client_body_temp_path " +
                  nginxDir + "/tmp; proxy_temp_path " + nginxDir +
                  "/tmp;\n"
                  "  fastcgi_temp_path " +
                  nginxDir + "/tmp; uwsgi_temp_path " + nginxDir + "/tmp; scgi_temp_path " + nginxDir +
                  "/tmp;\n"
                  "  sendfile on; keepalive_requests 100000;\n"
                  "  server { listen 127.0.0.1:" +
                  std::to_string(nginxPort) + "; root " + nginxDir + "/html; }\n}\n");
    pid_t nginx = spawn({"nginx", "-p", nginxDir, "-c", nginxDir + "/nginx.conf"}, log);
    if (nginx < 0 || !waitForPort(nginxPort, 10)) {
        fprintf(stderr, "nginx did not start (./glim setup installs it); see %s\n", log.c_str());
        return 1;
    }
    const std::string staticUrl = "http://127.0.0.1:" + std::to_string(nginxPort) + "/static.json";

    PgCluster cluster;
    std::string error;
    if (!cluster.start(error)) {
        fprintf(stderr, "%s\n", error.c_str());
        kill(nginx, SIGTERM);
        return 1;
    }

    // The form bodies: reads ask for a player and their friends, writes save a player's document.
    std::string readBodies = work + "/reads.txt", writeBodies = work + "/writes.txt";
    {
        std::string reads, writes;
        // One form per line, built ahead so that making them costs nothing while wrk is timing.
        for (int n = 0; n < kPlayers; ++n) reads += loadScoresForm(kGame, friendsOf(n)) + "\n";
        // Writes cover 20000 players, ten times those seeded, so most of them name players for
        // whom seed stored nothing.
        for (int n = 0; n < 20000; ++n) {
            std::string player = playerId(n);
            writes += saveDataForm(kGame, player, cloudDocument(player, n), key) + "\n";
        }
        writeFile(readBodies, reads);
        writeFile(writeBodies, writes);
    }

    std::vector<Row> rows;
    struct Backend {
        const char* name;
        std::string db;
    };
    std::vector<Backend> backends = {{"SQLite", "sqlite:glim.db"},
                                     {"PostgreSQL", cluster.createDatabase("bench")}};
    // Each backend gets its own service process and folder, and the service is stopped before the
    // next one starts, so the two never compete for the machine.
    for (const auto& backend : backends) {
        ServiceProcess service;
        ServiceConfig config;
        config.binary = GLIM_SERVER_BINARY;
        config.folder = work + "/service-" + backend.name;
        config.key = key;
        config.db = backend.db;
        // Leaves 28 threads beyond one per connection: 128 at the default 100 connections.
        config.threads = connections + 28;
        config.extraSettings = ",\"dbConnections\":32";
        if (!service.start(config, error)) {
            fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        // A failed seeding is only reported; the measurements still run.
        if (!seed(service, key)) fprintf(stderr, "seeding %s had failures\n", backend.name);
        fprintf(stderr, "== %s\n", backend.name);
        // The read is measured first, while the service has had no requests but the seeding.
        rows.push_back(measure(std::string("loadscore.php (read), ") + backend.name,
                               service.baseUrl() + "loadscore.php", readBodies, staticUrl, seconds,
                               connections, repeat, log));
        rows.push_back(measure(std::string("savedata.php (write), ") + backend.name,
                               service.baseUrl() + "savedata.php", writeBodies, staticUrl, seconds,
                               connections, repeat, log));
        service.stop();
    }
    kill(nginx, SIGTERM);
    // Collects the process after the signal, so nginx has ended before its folder is removed
    // below.
    waitFor(nginx);
    cluster.stop();

    char host[256] = "";
    gethostname(host, sizeof host);
    std::string table =
        "| request | requests/s | p99 | nginx static requests/s | nginx p99 | ratio (range) | errors |\n"
        "|---|---:|---:|---:|---:|---:|---:|\n";
    for (const auto& r : rows) {
        char line[512];
        snprintf(line, sizeof line, "| %s | %.0f | %.2f ms | %.0f | %.2f ms | %.2f (%.2f-%.2f) | %ld |\n",
                 r.what.c_str(), r.service.perSecond, r.service.p99Millis, r.nginx.perSecond,
                 r.nginx.p99Millis, ratioOf(r.service, r.nginx), r.lowestRatio, r.highestRatio,
                 r.service.errors + r.nginx.errors);
        table += line;
    }
    char footer[256];
    // The "-t4" here is plain text and must follow the thread count given in runWrk.
    snprintf(footer, sizeof footer,
             "\n%d connections, %d s per run, wrk -t4, %u cores; the median of %d pairs.\n", connections,
             seconds, std::thread::hardware_concurrency(), repeat);
    table += footer;
    printf("%s", table.c_str());
    if (!outPath.empty()) writeFile(outPath, table);
    bool failed = false;
    // Only the service's results decide the exit code, though ok already includes whether nginx's
    // runs could be read.
    for (const auto& r : rows) failed = failed || !r.service.ok || r.service.errors > 0;
    removeTree(work);
    return failed ? 1 : 0;
}
