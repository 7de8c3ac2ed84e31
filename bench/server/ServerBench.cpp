// glim-server-bench: the web service under wrk beside Debian's nginx serving a static file of the
// read's answer size, on SQLite and on PostgreSQL (and PostgreSQL with --processes N):
//   keepalive  requests per second and p99 at --connections kept-alive connections: loadscore.php (a
//              read of a player and 20 friends), savedata.php (a whole cloud document) and
//              savescore.php (a best score); each pair (service, then nginx) --repeat times, the pair
//              with the median ratio reported with the range of the ratios beside it.
//   close      reads with a new connection per request, as the game's client makes them: p99.
//   hold       --idle connections that never send and --slow senders that add a header line a
//              second, held open while a normal client reads at --connections: its p99 and failures.
//   scale      PostgreSQL reads and score writes with one process kept to one CPU, then with
//              --processes processes each kept to a CPU of its own, wrk and PostgreSQL on other CPUs.
// Everything runs on loopback and every run is bounded in time.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "ConnectionHolders.h"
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
               const std::string& log, bool newConnections = false, const std::string& cpus = "") {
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
    if (!bodies.empty()) {
        args.insert(args.end(), {"-s", GLIM_BENCH_LUA, url, "--", bodies});
        if (newConnections) args.push_back("close");
    } else {
        if (newConnections) args.insert(args.end(), {"-H", "Connection: close"});
        args.push_back(url);
    }
    if (!cpus.empty()) args.insert(args.begin(), {"taskset", "-c", cpus});
    std::string out = capture(args, log);
    Figures f;
    size_t at = out.find("Requests/sec:");
    if (at != std::string::npos) {
        f.perSecond = atof(out.c_str() + at + 13);
        f.ok = true;
    }
    at = out.find(" 99%");
    if (at != std::string::npos) {
        size_t start = out.find_first_not_of(' ', at + 4);
        f.p99Millis = millis(out.substr(start, out.find('\n', start) - start));
    }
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

struct Row {
    std::string what;
    Figures service;
    Figures nginx;
    double lowestRatio = 0;
    double highestRatio = 0;
    std::string note;
};

// Zero when nginx served nothing, which avoids a division by zero and sorts such a pair to the low
// end.
double ratioOf(const Figures& service, const Figures& nginx) {
    return nginx.perSecond > 0 ? service.perSecond / nginx.perSecond : 0.0;
}

// Runs the pair `repeat` times and keeps the one with the median ratio.
Row measure(const std::string& what, const std::string& url, const std::string& bodies,
            const std::string& staticUrl, int seconds, int connections, int repeat, const std::string& log,
            bool newConnections = false) {
    std::vector<std::pair<Figures, Figures>> pairs;
    for (int i = 0; i < repeat; ++i) {
        Figures service = runWrk(url, bodies, seconds, connections, log, newConnections);
        Figures nginx = runWrk(staticUrl, "", seconds, connections, log, newConnections);
        fprintf(stderr, "   %s: %.0f/s beside nginx %.0f/s (%.2f)\n", what.c_str(), service.perSecond,
                nginx.perSecond, ratioOf(service, nginx));
        pairs.emplace_back(service, nginx);
    }
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
        return ratioOf(a.first, a.second) < ratioOf(b.first, b.second);
    });
    Row row{what, pairs[pairs.size() / 2].first, pairs[pairs.size() / 2].second, 0, 0, {}};
    row.lowestRatio = ratioOf(pairs.front().first, pairs.front().second);
    row.highestRatio = ratioOf(pairs.back().first, pairs.back().second);
    for (const auto& p : pairs) {
        row.service.errors = std::max(row.service.errors, p.first.errors);
        row.service.ok = row.service.ok && p.first.ok && p.second.ok;
    }
    return row;
}

struct Options {
    int seconds = 10;
    int connections = 100;
    int repeat = 3;
    int processes = 4;
    int idle = 10'000;
    int slow = 1'000;
    // Longer than the service's 10 s head deadline, so that slow senders are cut and replaced.
    int holdSeconds = 15;
    std::set<std::string> modes = {"keepalive", "close", "hold", "scale"};
    std::string outPath;
};

void usage(FILE* to) {
    fprintf(
        to,
        "usage: glim-server-bench [--seconds N] [--connections N] [--repeat N] [--processes N]\n"
        "                         [--idle N] [--slow N] [--modes LIST] [--out FILE]\n"
        "  --seconds N      length of each wrk run (default 10)\n"
        "  --connections N  the normal client's connections (default 100)\n"
        "  --repeat N       service-and-nginx pairs per keep-alive figure; the median is kept (default 3)\n"
        "  --processes N    also measure PostgreSQL with N service processes on one port, and how they\n"
        "                   scale (default 4; 1: not)\n"
        "  --idle N         connections that never send, in the hold mode (default 10000)\n"
        "  --slow N         slow senders, one header line a second, in the hold mode (default 1000)\n"
        "  --modes LIST     any of keepalive,close,hold,scale (default all four)\n"
        "  --out FILE       writes the tables into FILE between the lines <!-- bench-server --> and\n"
        "                   <!-- /bench-server --> when it has them, else as the whole file\n");
}

// False with a message for an unknown option or a bad value.
bool parseOptions(int argc, char** argv, Options& o, bool& help) {
    help = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            help = true;
            return true;
        }
        if (i + 1 >= argc) return false;
        const char* v = argv[++i];
        int* number = a == "--seconds"        ? &o.seconds
                      : a == "--connections"  ? &o.connections
                      : a == "--repeat"       ? &o.repeat
                      : a == "--processes"    ? &o.processes
                      : a == "--idle"         ? &o.idle
                      : a == "--slow"         ? &o.slow
                      : a == "--hold-seconds" ? &o.holdSeconds
                                              : nullptr;
        if (number) {
            char* end = nullptr;
            long n = strtol(v, &end, 10);
            if (!end || *end || n < 0 || n > 1'000'000) return false;
            *number = static_cast<int>(n);
        } else if (a == "--out") {
            o.outPath = v;
        } else if (a == "--modes") {
            o.modes.clear();
            std::stringstream list(v);
            for (std::string mode; std::getline(list, mode, ',');) {
                if (mode != "keepalive" && mode != "close" && mode != "hold" && mode != "scale") return false;
                o.modes.insert(mode);
            }
        } else {
            return false;
        }
    }
    o.repeat = std::max(1, o.repeat);
    o.seconds = std::max(1, o.seconds);
    o.connections = std::max(1, o.connections);
    o.processes = std::max(1, o.processes);
    o.holdSeconds = std::max(1, o.holdSeconds);
    return true;
}

// The benchmark holds more sockets than a default limit allows.
void raiseFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

struct HoldRow {
    std::string what;
    Figures client;
    int idleOpen = 0;
    int slowOpen = 0;
    long slowCut = 0;
};

HoldRow hold(const std::string& what, const ServiceProcess& service, const std::string& readBodies,
             const Options& o, const std::string& log) {
    HoldRow row{what, {}, 0, 0, 0};
    fprintf(stderr, "   %s: opening %d idle connections and %d slow senders\n", what.c_str(), o.idle, o.slow);
    ConnectionHolders holders(service.port(), o.idle, o.slow);
    // Let the service take them all before the client starts.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    row.client = runWrk(service.baseUrl() + "loadscore.php", readBodies, o.holdSeconds, o.connections, log);
    row.idleOpen = holders.idleOpen();
    row.slowOpen = holders.slowOpen();
    row.slowCut = holders.slowCut();
    fprintf(stderr, "   %s: %.0f/s, p99 %.2f ms, %ld failures; %d idle and %d slow open at the end\n",
            what.c_str(), row.client.perSecond, row.client.p99Millis, row.client.errors, row.idleOpen,
            row.slowOpen);
    return row;
}

struct ScaleRow {
    std::string what;
    Figures one;
    Figures many;
};

// A taskset list of `count` CPUs from `from`.
std::string cpuList(int from, int count) {
    return count == 1 ? std::to_string(from) : std::to_string(from) + "-" + std::to_string(from + count - 1);
}

// The median of `repeat` runs by rate, with the most errors any run had.
Figures medianRun(int repeat, const std::function<Figures()>& once) {
    std::vector<Figures> runs;
    for (int i = 0; i < repeat; ++i) runs.push_back(once());
    std::sort(runs.begin(), runs.end(),
              [](const Figures& a, const Figures& b) { return a.perSecond < b.perSecond; });
    Figures median = runs[runs.size() / 2];
    for (const Figures& f : runs) {
        median.errors = std::max(median.errors, f.errors);
        median.ok = median.ok && f.ok;
    }
    return median;
}

constexpr int kWrkCpus = 4;

// Reads and score writes on PostgreSQL with one process kept to CPU 0, then with `o.processes`
// processes each kept to one CPU of 0..processes-1; wrk keeps to the next four CPUs and
// PostgreSQL's backends to the rest, so that the service's share of the machine is all that
// changes. Empty when the machine has too few CPUs.
std::vector<ScaleRow> scale(PgCluster& cluster, const Options& o, const std::string& key,
                            const std::string& work, const std::string& readBodies,
                            const std::string& scoreBodies, const std::string& log, bool& failed) {
    const int cpus = static_cast<int>(std::thread::hardware_concurrency());
    const int n = o.processes;
    if (n + kWrkCpus + 2 > cpus) {
        fprintf(stderr, "   scale: %d processes need %d CPUs; this machine has %d\n", n, n + kWrkCpus + 2,
                cpus);
        return {};
    }
    // The backends the postmaster forks from now on inherit its CPUs.
    std::string pid = readFile(cluster.folder() + "/data/postmaster.pid");
    pid = pid.substr(0, pid.find('\n'));
    if (run({"taskset", "-a", "-p", "-c", cpuList(n + kWrkCpus, cpus - n - kWrkCpus), pid}, log) != 0)
        fprintf(stderr, "   scale: could not keep PostgreSQL to its CPUs; see %s\n", log.c_str());
    const std::string wrkCpus = cpuList(n, kWrkCpus);
    std::vector<ScaleRow> rows = {{"loadscore.php (read), PostgreSQL", {}, {}},
                                  {"savescore.php (score write), PostgreSQL", {}, {}}};
    for (int processes : {1, n}) {
        ServiceProcess service;
        ServiceConfig config;
        config.binary = GLIM_SERVER_BINARY;
        config.folder = work + "/scale-" + std::to_string(processes);
        config.key = key;
        config.db = cluster.createDatabase("scale" + std::to_string(processes));
        config.threads = 128;
        config.extraSettings = ",\"dbConnections\":32";
        config.cpus = cpuList(0, processes);
        if (processes > 1) config.extraArgs = {"--processes", std::to_string(processes), "--pin-cpus"};
        std::string error;
        if (!service.start(config, error)) {
            fprintf(stderr, "%s\n", error.c_str());
            failed = true;
            return {};
        }
        if (!seed(service, key)) fprintf(stderr, "seeding the scale run had failures\n");
        const std::pair<std::string, const std::string*> requests[] = {{"loadscore.php", &readBodies},
                                                                       {"savescore.php", &scoreBodies}};
        for (size_t r = 0; r < 2; ++r) {
            Figures f = medianRun(o.repeat, [&] {
                return runWrk(service.baseUrl() + requests[r].first, *requests[r].second, o.seconds,
                              o.connections, log, false, wrkCpus);
            });
            fprintf(stderr, "   scale: %s with %d processes on CPUs %s: %.0f/s\n", requests[r].first.c_str(),
                    processes, config.cpus.c_str(), f.perSecond);
            (processes == 1 ? rows[r].one : rows[r].many) = f;
        }
        if (service.stop() != 0) {
            fprintf(stderr, "the scale run did not stop cleanly; see %s\n", service.logPath().c_str());
            failed = true;
        }
    }
    return rows;
}

// Replaces the part of `path` between the markers, or the whole file when it has none.
bool writeTables(const std::string& path, const std::string& tables) {
    const std::string begin = "<!-- bench-server -->\n", end = "<!-- /bench-server -->";
    std::string text = readFile(path);
    size_t from = text.find(begin), to = text.find(end);
    if (from == std::string::npos || to == std::string::npos || to < from) return writeFile(path, tables);
    return writeFile(path, text.substr(0, from + begin.size()) + tables + text.substr(to));
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    bool help = false;
    if (!parseOptions(argc, argv, o, help)) {
        usage(stderr);
        return 2;
    }
    if (help) {
        usage(stdout);
        return 0;
    }
    raiseFileLimit();
    signal(SIGPIPE, SIG_IGN);
    std::string work = makeTempDir("glim-bench");
    std::string log = work + "/bench.log";
    // nginx's workers run as another user when the benchmark runs as root: they must reach the file.
    chmod(work.c_str(), 0755);
    const std::string key = svc::randomAlphanumeric(32);

    // nginx serving one static file of the size of a read's answer.
    std::string nginxDir = work + "/nginx";
    std::string mkdirs = nginxDir + "/html";
    run({"mkdir", "-p", mkdirs, nginxDir + "/logs", nginxDir + "/tmp"}, log);
    int nginxPort = freePort();
    std::string answer = "{";
    for (int p = 0; p <= kFriends; ++p) {
        answer += std::string(p ? "," : "") + "\"" + playerId(p) + "\":{";
        for (int l = 1; l <= 40; ++l)
            answer += std::string(l > 1 ? "," : "") + "\"" + std::to_string(l) + "\":1234";
        answer += "}";
    }
    answer += "}";
    writeFile(nginxDir + "/html/static.json", answer);
    writeFile(nginxDir + "/nginx.conf",
              "daemon off;\nworker_processes auto;\nworker_rlimit_nofile 16384;\npid " + nginxDir +
                  "/nginx.pid;\nerror_log " + nginxDir +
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
                  std::to_string(nginxPort) + " backlog=4096; root " + nginxDir + "/html; }\n}\n");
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

    // The form bodies: reads ask for a player and their friends, document writes save a player's
    // cloud document, score writes raise one level's best score, rising along the file.
    std::string readBodies = work + "/reads.txt", writeBodies = work + "/writes.txt",
                scoreBodies = work + "/scores.txt";
    {
        std::string reads, writes, scores;
        for (int n = 0; n < kPlayers; ++n) reads += loadScoresForm(kGame, friendsOf(n)) + "\n";
        for (int n = 0; n < 20000; ++n) {
            std::string player = playerId(n);
            writes += saveDataForm(kGame, player, cloudDocument(player, n), key) + "\n";
            scores += saveScoresForm(
                          kGame, player,
                          "{\"" + std::to_string(n % 40 + 1) + "\":" + std::to_string(3000 + n) + "}", key) +
                      "\n";
        }
        writeFile(readBodies, reads);
        writeFile(writeBodies, writes);
        writeFile(scoreBodies, scores);
    }

    std::vector<Row> rows, closeRows;
    std::vector<HoldRow> holdRows;
    struct Backend {
        std::string name;
        std::string db;
        int processes;
    };
    std::vector<Backend> backends = {{"SQLite", "sqlite:glim.db", 1},
                                     {"PostgreSQL", cluster.createDatabase("bench"), 1}};
    if (o.processes > 1)
        backends.push_back({"PostgreSQL, " + std::to_string(o.processes) + " processes",
                            cluster.createDatabase("benchp"), o.processes});
    bool failed = false;
    for (const auto& backend : backends) {
        ServiceProcess service;
        ServiceConfig config;
        config.binary = GLIM_SERVER_BINARY;
        config.folder = work + "/service-" + std::to_string(&backend - &backends[0]);
        config.key = key;
        config.db = backend.db;
        config.threads = 128;
        config.extraSettings = ",\"dbConnections\":32";
        if (backend.processes > 1) config.extraArgs = {"--processes", std::to_string(backend.processes)};
        if (!service.start(config, error)) {
            fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        if (!seed(service, key)) fprintf(stderr, "seeding %s had failures\n", backend.name.c_str());
        fprintf(stderr, "== %s\n", backend.name.c_str());
        const std::string reads = "loadscore.php (read), " + backend.name;
        if (o.modes.count("keepalive")) {
            rows.push_back(measure(reads, service.baseUrl() + "loadscore.php", readBodies, staticUrl,
                                   o.seconds, o.connections, o.repeat, log));
            if (backend.processes == 1) {
                rows.push_back(measure("savedata.php (document write), " + backend.name,
                                       service.baseUrl() + "savedata.php", writeBodies, staticUrl, o.seconds,
                                       o.connections, o.repeat, log));
                rows.push_back(measure("savescore.php (score write), " + backend.name,
                                       service.baseUrl() + "savescore.php", scoreBodies, staticUrl, o.seconds,
                                       o.connections, o.repeat, log));
            }
        }
        if (o.modes.count("close")) {
            closeRows.push_back(measure(reads, service.baseUrl() + "loadscore.php", readBodies, staticUrl,
                                        o.seconds, o.connections, 1, log, true));
        }
        if (o.modes.count("hold")) holdRows.push_back(hold(reads, service, readBodies, o, log));
        if (service.stop() != 0) {
            fprintf(stderr, "%s did not stop cleanly; see %s\n", backend.name.c_str(),
                    service.logPath().c_str());
            failed = true;
        }
    }
    kill(nginx, SIGTERM);
    waitFor(nginx);
    // Last: it keeps PostgreSQL to a few CPUs.
    std::vector<ScaleRow> scaleRows;
    if (o.modes.count("scale") && o.processes > 1)
        scaleRows = scale(cluster, o, key, work, readBodies, scoreBodies, log, failed);
    cluster.stop();

    std::string tables;
    char line[512];
    if (!rows.empty()) {
        tables +=
            "| request | requests/s | p99 | nginx static requests/s | nginx p99 | ratio (range) | errors |\n"
            "|---|---:|---:|---:|---:|---:|---:|\n";
        for (const auto& r : rows) {
            snprintf(line, sizeof line, "| %s | %.0f | %.2f ms | %.0f | %.2f ms | %.2f (%.2f-%.2f) | %ld |\n",
                     r.what.c_str(), r.service.perSecond, r.service.p99Millis, r.nginx.perSecond,
                     r.nginx.p99Millis, ratioOf(r.service, r.nginx), r.lowestRatio, r.highestRatio,
                     r.service.errors + r.nginx.errors);
            tables += line;
        }
        snprintf(line, sizeof line,
                 "\n%d kept-alive connections, %d s per run, wrk -t4, %u cores; the median of %d pairs.\n",
                 o.connections, o.seconds, std::thread::hardware_concurrency(), o.repeat);
        tables += line;
    }
    if (!closeRows.empty()) {
        tables += std::string(tables.empty() ? "" : "\n") +
                  "| a new connection per request | requests/s | p99 | nginx static requests/s | nginx p99 | "
                  "errors |\n"
                  "|---|---:|---:|---:|---:|---:|\n";
        for (const auto& r : closeRows) {
            snprintf(line, sizeof line, "| %s | %.0f | %.2f ms | %.0f | %.2f ms | %ld |\n", r.what.c_str(),
                     r.service.perSecond, r.service.p99Millis, r.nginx.perSecond, r.nginx.p99Millis,
                     r.service.errors + r.nginx.errors);
            tables += line;
        }
        snprintf(line, sizeof line,
                 "\n%d clients each opening a new connection for every request, %d s per run.\n",
                 o.connections, o.seconds);
        tables += line;
    }
    if (!holdRows.empty()) {
        tables +=
            std::string(tables.empty() ? "" : "\n") +
            "| beside idle and slow connections | requests/s | p99 | failures | idle open at the end | slow "
            "open at the end | slow senders cut and replaced |\n"
            "|---|---:|---:|---:|---:|---:|---:|\n";
        for (const auto& r : holdRows) {
            snprintf(line, sizeof line, "| %s | %.0f | %.2f ms | %ld | %d | %d | %ld |\n", r.what.c_str(),
                     r.client.perSecond, r.client.p99Millis, r.client.errors + (r.client.ok ? 0 : 1),
                     r.idleOpen, r.slowOpen, r.slowCut);
            tables += line;
        }
        snprintf(
            line, sizeof line,
            "\n%d connections that never send and %d that send one header line a second, opened before and "
            "held during a %d s run of %d kept-alive reading connections.\n",
            o.idle, o.slow, o.holdSeconds, o.connections);
        tables += line;
    }
    if (!scaleRows.empty()) {
        snprintf(
            line, sizeof line,
            "%s| each process on a CPU of its own | 1 process | %d processes | %d processes / 1 | errors |\n"
            "|---|---:|---:|---:|---:|\n",
            tables.empty() ? "" : "\n", o.processes, o.processes);
        tables += line;
        for (const auto& r : scaleRows) {
            snprintf(line, sizeof line, "| %s | %.0f | %.0f | %.2f | %ld |\n", r.what.c_str(),
                     r.one.perSecond, r.many.perSecond,
                     r.one.perSecond > 0 ? r.many.perSecond / r.one.perSecond : 0.0,
                     r.one.errors + r.many.errors);
            tables += line;
        }
        snprintf(line, sizeof line,
                 "\n%d kept-alive connections, %d s per run, the median of %d runs; the service on CPUs %s, "
                 "wrk -t4 on CPUs %s, PostgreSQL on the other %u.\n",
                 o.connections, o.seconds, o.repeat, cpuList(0, o.processes).c_str(),
                 cpuList(o.processes, kWrkCpus).c_str(),
                 std::thread::hardware_concurrency() - static_cast<unsigned>(o.processes + kWrkCpus));
        tables += line;
    }
    printf("%s", tables.c_str());
    if (!o.outPath.empty() && !writeTables(o.outPath, tables)) {
        fprintf(stderr, "cannot write %s\n", o.outPath.c_str());
        failed = true;
    }
    for (const auto& r : rows) failed = failed || !r.service.ok || r.service.errors > 0;
    for (const auto& r : closeRows) failed = failed || !r.service.ok || r.service.errors > 0;
    for (const auto& r : holdRows) failed = failed || !r.client.ok || r.client.errors > 0;
    for (const auto& r : scaleRows)
        failed = failed || !r.one.ok || !r.many.ok || r.one.errors + r.many.errors > 0;
    removeTree(work);
    return failed ? 1 : 0;
}
