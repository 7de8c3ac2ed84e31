// glim-server: the game's web service. Reads its settings, opens its database (creating or
// migrating the schema), and serves until SIGINT or SIGTERM.
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "AdminPage.h"
#include "DemoFriends.h"
#include "GameRequests.h"
#include "HttpService.h"
#include "Log.h"
#include "ServiceSettings.h"
#include "storage/Store.h"

namespace {

void usage() {
    fprintf(stderr,
            "usage: glim-server [--dir DIR] [--settings FILE] [--port N] [--db URL] [--listen ADDRESS]\n"
            "                   [--demo-friends DIR] [--web-root DIR]\n"
            "  --dir DIR        the service's folder: settings.json and the SQLite file (default: .)\n"
            "  --settings FILE  the settings file (default: DIR/settings.json, created when missing)\n"
            "  --port N         the port to listen on (0: any free port; default: the settings' port)\n"
            "  --db URL         sqlite:FILE (relative to DIR) or postgresql://user:password@host:port/db\n"
            "  --listen ADDRESS the address to listen on (default: the settings' listen, 127.0.0.1)\n"
            "  --demo-friends DIR  seeds the demo friends of DIR/scores.json (only players without\n"
            "                   scores) and hands out their portraits of DIR under demo/\n"
            "  --web-root DIR   serves the game's browser build in DIR (./glim web) at /\n");
}

bool parsePort(const char* text, int& port) {
    char* end = nullptr;
    errno = 0;
    long v = strtol(text, &end, 10);
    if (errno || !end || *end || v < 0 || v > 65535) return false;
    port = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = ".", settingsPath, db, listen, demoFolder, webRoot;
    int port = -1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--dir" && hasValue) dir = argv[++i];
        else if (a == "--settings" && hasValue) settingsPath = argv[++i];
        else if (a == "--db" && hasValue) db = argv[++i];
        else if (a == "--listen" && hasValue) listen = argv[++i];
        else if (a == "--demo-friends" && hasValue) demoFolder = argv[++i];
        else if (a == "--web-root" && hasValue) webRoot = argv[++i];
        else if (a == "--port" && hasValue) {
            if (!parsePort(argv[++i], port)) {
                fprintf(stderr, "glim-server: --port needs a number from 0 to 65535\n");
                return 2;
            }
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
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        fprintf(stderr, "glim-server: cannot create %s: %s\n", dir.c_str(), strerror(errno));
        return 1;
    }
    if (settingsPath.empty()) settingsPath = dir + "/settings.json";

    svc::ServiceSettings settings;
    std::string error;
    if (!svc::loadServiceSettings(settingsPath, settings, error)) {
        fprintf(stderr, "glim-server: %s\n", error.c_str());
        return 1;
    }
    if (!db.empty()) settings.db = db;
    if (!listen.empty()) settings.listen = listen;
    if (port >= 0) settings.port = port;

    // Signals go to one thread that stops the server; request threads never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    svc::StoreOptions options;
    options.folder = dir;
    bool postgres = settings.db.rfind("sqlite:", 0) != 0;
    // SQLite readers are cheap and never wait for the writer; PostgreSQL connections are the
    // database's to give, so a process takes only its share.
    options.connections = postgres ? settings.dbConnections : settings.threads;
    options.scoreCacheEntries = static_cast<size_t>(settings.scoreCacheEntries);
    std::unique_ptr<svc::Store> store = svc::openStore(settings.db, options, error);
    if (!store) {
        fprintf(stderr, "glim-server: %s\n", error.c_str());
        return 1;
    }

    if (!demoFolder.empty()) {
        svc::DemoFriends demo;
        if (!svc::loadDemoFriends(demoFolder, demo, error)) {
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
    svc::HttpService http(requests, admin, settings);
    if (!demoFolder.empty()) http.serveDemoPictures(demoFolder);
    if (!webRoot.empty()) http.serveWebRoot(webRoot);
    int bound = http.bind(settings.listen, settings.port);
    if (bound < 0) {
        fprintf(stderr, "glim-server: cannot listen on %s:%d: %s\n", settings.listen.c_str(), settings.port,
                strerror(errno));
        return 1;
    }
    svc::logLine("listening on http://%s:%d%s, storing in %s; operator page %s", settings.listen.c_str(),
                 bound, svc::kBasePath, store->describe().c_str(),
                 admin.enabled() ? "at /admin" : "off (no operatorToken)");

    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        svc::logLine("stopping (%s)", signal == SIGINT ? "SIGINT" : "SIGTERM");
        http.stop();
    });
    bool served = http.run();
    if (!served) {
        // The server never ran (or failed): wake the stopper so that it can be joined.
        pthread_kill(stopper.native_handle(), SIGTERM);
    }
    stopper.join();
    svc::logLine("stopped");
    svc::flushLog();
    return served ? 0 : 1;
}
