// The service's HTTP face: the game's five requests under /commonserver/service/ and the operator
// page under /admin as routes (HttpRoutes.h), served by the event-driven server (HttpServer.h) with
// the settings' limits and deadlines.
#pragma once

#include <memory>
#include <string>

#include "AdminPage.h"
#include "GameRequests.h"
#include "HttpRoutes.h"
#include "HttpServer.h"
#include "ServiceSettings.h"
#include "StatsRequests.h"

namespace svc {

inline constexpr const char* kBasePath = "/commonserver/service/";

// The server's limits from the settings; `openFiles` (the process's limit on open files) caps the
// connections, with room left for the database and the log. The threads are sized to the CPUs the
// process may run on, shared evenly with the other `sharingProcesses` - 1 processes of the service
// that run on the same CPUs.
HttpLimits httpLimits(const ServiceSettings& settings, long openFiles, int sharingProcesses = 1);

class HttpService {
public:
    HttpService(GameRequests& requests, AdminPage& admin, const ServiceSettings& settings,
                const HttpLimits& limits);
    ~HttpService();

    // Listens on `address`:`port` (0 picks a free port); the port bound, or -1 with `error` set.
    int bind(const std::string& address, int port, std::string& error);
    // Serves on a socket that already listens (one of several processes on one port).
    bool adopt(int listenFd, std::string& error);
    // Serves until stop().
    void run();
    // From any thread.
    void stop();
    // Hands out the demo friends' portraits of `folder` under demo/ (before run()).
    void serveDemoPictures(const std::string& folder);
    // Takes play statistics at stats.php (before run()).
    void serveStats(StatsRequests& stats) { m_stats = &stats; }
    // Hands out the web build in `folder` (WebRoot) for every GET no other route takes (before run()).
    void serveWebRoot(const std::string& folder);

private:
    void routes();

    GameRequests& m_requests;
    AdminPage& m_admin;
    const ServiceSettings& m_settings;
    StatsRequests* m_stats = nullptr;
    HttpRoutes m_routes;
    HttpServer m_server;
};

}  // namespace svc
