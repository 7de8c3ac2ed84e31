// The HTTP side of the service (cpp-httplib): routes the game's five requests under
// /commonserver/service/ and the operator page under /admin, reads bodies up to the settings' cap,
// and logs one line per request (method, path, status, time; never a body, query or cookie).
#pragma once

#include <httplib.h>

#include <string>

#include "AdminPage.h"
#include "GameRequests.h"
#include "ServiceSettings.h"

namespace svc {

inline constexpr const char* kBasePath = "/commonserver/service/";

class HttpService {
public:
    HttpService(GameRequests& requests, AdminPage& admin, const ServiceSettings& settings);

    // Binds to `address`:`port` (0 picks a free port); the port bound, or -1.
    int bind(const std::string& address, int port);
    // Serves until stop(); false when serving could not start.
    bool run();
    // From any thread.
    void stop() { m_server.stop(); }
    // Hands out the demo friends' portraits of `folder` under demo/ (before run()).
    void serveDemoPictures(const std::string& folder);
    // Hands out the web build in `folder` (WebRoot) for every GET no other route takes (before run()).
    void serveWebRoot(const std::string& folder);

private:
    void routes();

    GameRequests& m_requests;
    AdminPage& m_admin;
    const ServiceSettings& m_settings;
    httplib::Server m_server;
};

}  // namespace svc
