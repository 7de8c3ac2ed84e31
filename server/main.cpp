// glim-server: the game's web service. Reads its settings, opens its database (creating or
// migrating the schema), and serves until SIGINT or SIGTERM.
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

#include "AdminPage.h"
#include "DemoFriends.h"
#include "DemoStats.h"
#include "GameRequests.h"
#include "HttpService.h"
#include "ListenSocket.h"
#include "Log.h"
#include "ServiceSettings.h"
#include "StatsPage.h"
#include "StatsRequests.h"
#include "Supervisor.h"
#include "storage/StatsStore.h"
#include "storage/Store.h"

namespace {

void usage() {
    fprintf(stderr,
            "usage: glim-server [--dir DIR] [--settings FILE] [--port N] [--db URL] [--listen ADDRESS]\n"
            "                   [--demo-friends DIR] [--processes N] [--db-read URL] [--bot-report FILE]\n"
            "                   [--demo-stats N] [--web-root DIR] [--pin-cpus]\n"
            "  --dir DIR        the service's folder: settings.json and the SQLite file (default: .)\n"
            "  --settings FILE  the settings file (default: DIR/settings.json, created when missing)\n"
            "  --port N         the port to listen on (0: any free port; default: the settings' port)\n"
            "  --db URL         sqlite:FILE (relative to DIR) or postgresql://user:password@host:port/db\n"
            "  --listen ADDRESS the address to listen on (default: the settings' listen, 127.0.0.1)\n"
            "  --demo-friends DIR  seeds the demo friends of DIR/scores.json (only players without\n"
            "                   scores) and hands out their portraits of DIR under demo/\n"
            "  --processes N    N service processes on one port, each with its own database connections\n"
            "                   (PostgreSQL only; default 1)\n"
            "  --pin-cpus       each of the --processes keeps to its own even share of the CPUs the\n"
            "                   service may run on (all, or those taskset gives it)\n"
            "  --db-read URL    a streaming replica of the PostgreSQL --db for reads of best scores\n"
            "  --bot-report FILE  the bot's difficulty report the operator page sets the players' win\n"
            "                   rates beside (default: levels.md in the resources beside the program)\n"
            "  --demo-stats N   seeds made-up play statistics of N installs (1-100000) for a\n"
            "                   demonstration of the operator page; seeding again adds nothing\n"
            "  --web-root DIR   serves the game's browser build in DIR (./glim web) at /\n");
}

// The build puts the bot's report into the resources folder beside bin/.
std::string defaultBotReport() {
    char self[4096];
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "resources/levels.md";
    std::string path(self, static_cast<size_t>(n));
    path = path.substr(0, path.rfind('/'));
    return path.substr(0, path.rfind('/')) + "/resources/levels.md";
}

bool parsePort(const char* text, int& port) {
    char* end = nullptr;
    errno = 0;
    long v = strtol(text, &end, 10);
    if (errno || !end || *end || v < 0 || v > 65535) return false;
    port = static_cast<int>(v);
    return true;
}

struct Options {
    std::string dir = ".";
    std::string demoFolder;
    std::string botReport;
    std::string webRoot;
    long demoStats = 0;
    // Processes of this service that share this one's CPUs (1 when each keeps to its own).
    int sharingProcesses = 1;
};

// One service process: its store, its routes and its server, on `listenFd` (or, when it is -1, on
// a listener of its own); serves until SIGINT or SIGTERM.
int serve(const svc::ServiceSettings& settings, const Options& o, int listenFd, int readyFd) {
    // Signals go to one thread that stops the server; request threads never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    std::string error;
    svc::StoreOptions options;
    options.folder = o.dir;
    bool postgres = settings.db.rfind("sqlite:", 0) != 0;
    // SQLite readers are cheap and never wait for the writer; PostgreSQL connections are the
    // database's to give, so a process takes only its share.
    options.connections = postgres ? settings.dbConnections : settings.threads;
    options.scoreCacheEntries = static_cast<size_t>(settings.scoreCacheEntries);
    options.scoreCacheMaxAge = std::chrono::milliseconds(settings.scoreCacheMillis);
    options.readUrl = settings.dbRead;
    std::unique_ptr<svc::Store> store = svc::openStore(settings.db, options, error);
    if (!store) {
        fprintf(stderr, "glim-server: %s\n", error.c_str());
        return 1;
    }

    std::unique_ptr<svc::StatsStore> statsStore = svc::openStatsStore(settings.db, options, error);
    if (!statsStore) {
        fprintf(stderr, "glim-server: %s\n", error.c_str());
        return 1;
    }
    for (const std::string& game : settings.games) {
        if (o.demoStats == 0) break;
        const int seeded =
            svc::seedDemoStats(*statsStore, game, static_cast<int>(o.demoStats), ::time(nullptr));
        if (seeded < 0) {
            fprintf(stderr, "glim-server: the demo statistics could not be stored\n");
            return 1;
        }
        svc::logLine("demo statistics of %s: %d installs seeded", game.c_str(), seeded);
    }

    if (!o.demoFolder.empty()) {
        svc::DemoFriends demo;
        if (!svc::loadDemoFriends(o.demoFolder, demo, error)) {
            fprintf(stderr, "glim-server: %s\n", error.c_str());
            return 1;
        }
        for (const std::string& game : settings.games) {
            const int seeded = svc::seedDemoFriends(*store, game, demo);
            if (seeded < 0) {
                fprintf(stderr, "glim-server: the demo friends could not be stored\n");
                return 1;
            }
            svc::logLine("demo friends of %s: %d seeded, %zu left as they were", game.c_str(), seeded,
                         demo.players.size() - static_cast<size_t>(seeded));
        }
    }

    svc::GameRequests requests(*store, settings);
    svc::AdminPage admin(*store, settings);
    svc::HttpService http(requests, admin, settings,
                          svc::httpLimits(settings, svc::raiseOpenFileLimit(), o.sharingProcesses));
    if (!o.demoFolder.empty()) http.serveDemoPictures(o.demoFolder);
    if (!o.webRoot.empty()) http.serveWebRoot(o.webRoot);
    svc::StatsRequests stats(*statsStore, settings);
    http.serveStats(stats);
    svc::StatsPage statsPage(*statsStore,
                             svc::readBotReport(o.botReport.empty() ? defaultBotReport() : o.botReport));
    admin.showStatistics(statsPage);
    if (listenFd >= 0) {
        if (!http.adopt(listenFd, error)) {
            fprintf(stderr, "glim-server: %s\n", error.c_str());
            return 1;
        }
        svc::logLine("service process %d storing in %s; operator page %s", static_cast<int>(getpid()),
                     store->describe().c_str(), admin.enabled() ? "at /admin" : "off (no operatorToken)");
    } else {
        int bound = http.bind(settings.listen, settings.port, error);
        if (bound < 0) {
            fprintf(stderr, "glim-server: %s\n", error.c_str());
            return 1;
        }
        svc::logLine("listening on http://%s:%d%s, storing in %s; operator page %s", settings.listen.c_str(),
                     bound, svc::kBasePath, store->describe().c_str(),
                     admin.enabled() ? "at /admin" : "off (no operatorToken)");
    }

    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        svc::logLine("stopping (%s)", signal == SIGINT ? "SIGINT" : "SIGTERM");
        http.stop();
    });
    if (readyFd >= 0) {
        const char ready = 1;
        if (::write(readyFd, &ready, 1) != 1)
            svc::logLine("could not tell the supervisor this process is ready");
        ::close(readyFd);
    }
    http.run();
    stopper.join();
    svc::logLine("stopped");
    svc::flushLog();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string settingsPath, db, dbRead, listen;
    int port = -1;
    int processes = 1;
    bool pinCpus = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--dir" && hasValue) o.dir = argv[++i];
        else if (a == "--settings" && hasValue) settingsPath = argv[++i];
        else if (a == "--db" && hasValue) db = argv[++i];
        else if (a == "--db-read" && hasValue) dbRead = argv[++i];
        else if (a == "--listen" && hasValue) listen = argv[++i];
        else if (a == "--demo-friends" && hasValue) o.demoFolder = argv[++i];
        else if (a == "--bot-report" && hasValue) o.botReport = argv[++i];
        else if (a == "--web-root" && hasValue) o.webRoot = argv[++i];
        else if (a == "--pin-cpus") pinCpus = true;
        else if (a == "--demo-stats" && hasValue) {
            char* end = nullptr;
            o.demoStats = strtol(argv[++i], &end, 10);
            if (!end || *end || o.demoStats < 1 || o.demoStats > 100'000) {
                fprintf(stderr, "glim-server: --demo-stats needs a number from 1 to 100000\n");
                return 2;
            }
        } else if (a == "--port" && hasValue) {
            if (!parsePort(argv[++i], port)) {
                fprintf(stderr, "glim-server: --port needs a number from 0 to 65535\n");
                return 2;
            }
        } else if (a == "--processes" && hasValue) {
            char* end = nullptr;
            long n = strtol(argv[++i], &end, 10);
            if (!end || *end || n < 1 || n > 256) {
                fprintf(stderr, "glim-server: --processes needs a number from 1 to 256\n");
                return 2;
            }
            processes = static_cast<int>(n);
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            usage();
            return 2;
        }
    }
    // The folder holds the key and every player's data: nothing in it is for other users.
    ::umask(077);
    if (::mkdir(o.dir.c_str(), 0700) != 0 && errno != EEXIST) {
        fprintf(stderr, "glim-server: cannot create %s: %s\n", o.dir.c_str(), strerror(errno));
        return 1;
    }
    if (settingsPath.empty()) settingsPath = o.dir + "/settings.json";

    svc::ServiceSettings settings;
    std::string error;
    if (!svc::loadServiceSettings(settingsPath, settings, error)) {
        fprintf(stderr, "glim-server: %s\n", error.c_str());
        return 1;
    }
    if (!db.empty()) settings.db = db;
    if (!dbRead.empty()) settings.dbRead = dbRead;
    if (!listen.empty()) settings.listen = listen;
    if (port >= 0) settings.port = port;

    if (processes == 1) return serve(settings, o, -1, -1);
    if (settings.db.rfind("sqlite:", 0) == 0) {
        // Each SQLite service keeps players' best scores in memory, which is right only while it is
        // the file's one writer.
        fprintf(stderr,
                "glim-server: --processes above 1 needs PostgreSQL (--db postgresql://...); a SQLite "
                "service is one process\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    svc::raiseOpenFileLimit();
    if (!pinCpus) o.sharingProcesses = processes;
    return svc::superviseProcesses(
        settings.listen, settings.port, processes, svc::kBasePath, pinCpus,
        [&](int listenFd, int readyFd) { return serve(settings, o, listenFd, readyFd); });
}
