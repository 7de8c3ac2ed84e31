// Routes, body limits, security headers and the request log.
#include "HttpService.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "DemoFriends.h"
#include "Log.h"
#include "Payloads.h"
#include "WebRoot.h"

namespace svc {
namespace {

thread_local std::chrono::steady_clock::time_point t_requestStart;

int64_t nowSeconds() { return static_cast<int64_t>(::time(nullptr)); }

void send(httplib::Response& res, Answer&& answer) {
    res.status = answer.status;
    // Moved, not copied: a friends list's answer runs to kilobytes.
    res.body = std::move(answer.body);
    res.set_header("Content-Type", "application/json");
    res.set_header("Cache-Control", "no-store");
}

void send(httplib::Response& res, const PageAnswer& page) {
    res.status = page.status;
    for (const auto& [name, value] : page.headers) res.set_header(name.c_str(), value);
    res.set_content(page.body, page.contentType.c_str());
}

// The query part of a request's target, undecoded.
std::string_view queryOf(const httplib::Request& req) {
    std::string_view target(req.target);
    size_t q = target.find('?');
    return q == std::string_view::npos ? std::string_view{} : target.substr(q + 1);
}

bool isFormBody(const httplib::Request& req) {
    if (!req.has_header("Content-Type")) return true;
    std::string type = req.get_header_value("Content-Type");
    return type.rfind("application/x-www-form-urlencoded", 0) == 0;
}

}  // namespace

HttpService::HttpService(GameRequests& requests, AdminPage& admin, const ServiceSettings& settings)
    : m_requests(requests), m_admin(admin), m_settings(settings) {
    int threads = settings.threads;
    m_server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    m_server.set_keep_alive_max_count(1000);
    m_server.set_keep_alive_timeout(10);
    m_server.set_read_timeout(20);
    m_server.set_write_timeout(20);
    m_server.set_tcp_nodelay(true);
    m_server.set_payload_max_length(settings.maxBodyBytes);
    m_server.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        t_requestStart = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    m_server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t_requestStart)
                .count();
        logRequest("%s %s %d %.2fms %s", req.method.c_str(), req.path.c_str(), res.status, ms,
                   req.remote_addr.c_str());
    });
    m_server.set_exception_handler(
        [](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
            logLine("%s %s failed inside the service", req.method.c_str(), req.path.c_str());
            res.status = 500;
            res.set_content(errorAnswer("internal error"), "application/json");
        });
    m_server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) {
            const char* why = res.status == 404   ? "no such request"
                              : res.status == 413 ? "body too large"
                                                  : "refused";
            res.set_content(errorAnswer(why), "application/json");
        }
    });
    routes();
}

void HttpService::routes() {
    const std::string base = kBasePath;

    using Handler = Answer (GameRequests::*)(const FormFields&);
    static const std::unordered_map<std::string, Handler> kPosts = {{"loaddata", &GameRequests::loadData},
                                                                    {"savedata", &GameRequests::saveData},
                                                                    {"loadscore", &GameRequests::loadScores},
                                                                    {"savescore", &GameRequests::saveScores}};
    // One pattern for the four requests, looked up by name: the library tries its patterns one by one.
    m_server.Post(base + "([a-z]+)\\.php", [this](const httplib::Request& req, httplib::Response& res,
                                                  const httplib::ContentReader& reader) {
        auto route = kPosts.find(req.matches[1].str());
        if (route == kPosts.end()) return send(res, Answer{404, errorAnswer("no such request")});
        // A content reader reads the body itself: the library's own form parsing stops at 8 KiB,
        // less than a long friends list.
        std::string body;
        bool tooLarge = false;
        bool read = reader([&](const char* data, size_t length) {
            if (body.size() + length > m_settings.maxBodyBytes) {
                tooLarge = true;
                return false;
            }
            body.append(data, length);
            return true;
        });
        // The library refuses a declared length above its cap before handing over any byte.
        tooLarge = tooLarge || req.get_header_value<uint64_t>("Content-Length") > m_settings.maxBodyBytes;
        if (tooLarge) return send(res, Answer{413, errorAnswer("body too large")});
        if (!read) return send(res, Answer{400, errorAnswer("body not read")});
        if (!isFormBody(req)) return send(res, Answer{415, errorAnswer("the body must be a form")});
        send(res, (m_requests.*(route->second))(FormFields::decode(body)));
    });
    m_server.Get(base + "([a-z]+)\\.php", [this](const httplib::Request& req, httplib::Response& res) {
        std::string name = req.matches[1].str();
        if (name == "p") return send(res, m_requests.switches(FormFields::decode(queryOf(req))));
        if (kPosts.count(name) == 0) return send(res, Answer{404, errorAnswer("no such request")});
        res.set_header("Allow", "POST");
        send(res, Answer{405, errorAnswer("use POST")});
    });

    auto adminOff = [](httplib::Response& res) {
        send(res, Answer{404, errorAnswer("the operator page is off")});
    };
    m_server.Get("/admin", [this, adminOff](const httplib::Request& req, httplib::Response& res) {
        if (!m_admin.enabled()) return adminOff(res);
        send(res,
             m_admin.show(req.get_header_value("Cookie"), FormFields::decode(queryOf(req)), nowSeconds()));
    });
    m_server.Post("/admin/login", [this, adminOff](const httplib::Request& req, httplib::Response& res) {
        if (!m_admin.enabled()) return adminOff(res);
        send(res, m_admin.login(FormFields::decode(req.body), req.remote_addr, nowSeconds()));
    });
    m_server.Post("/admin/logout", [this, adminOff](const httplib::Request&, httplib::Response& res) {
        if (!m_admin.enabled()) return adminOff(res);
        send(res, m_admin.logout());
    });
    m_server.Post("/admin/switches", [this, adminOff](const httplib::Request& req, httplib::Response& res) {
        if (!m_admin.enabled()) return adminOff(res);
        send(res, m_admin.saveSwitches(req.get_header_value("Cookie"), FormFields::decode(req.body),
                                       nowSeconds()));
    });
}

void HttpService::serveDemoPictures(const std::string& folder) {
    m_server.Get(std::string(kBasePath) + "demo/([a-z0-9-]+\\.jpg)",
                 [folder](const httplib::Request& req, httplib::Response& res) {
                     const std::string name = req.matches[1].str();
                     // The name is checked before any file is opened by it.
                     if (!isDemoPictureName(name))
                         return send(res, Answer{404, errorAnswer("no such picture")});
                     std::ifstream in(folder + "/" + name, std::ios::binary);
                     if (!in) return send(res, Answer{404, errorAnswer("no such picture")});
                     std::ostringstream picture;
                     picture << in.rdbuf();
                     res.status = 200;
                     res.set_content(picture.str(), "image/jpeg");
                 });
}

void HttpService::serveWebRoot(const std::string& folder) {
    auto root = std::make_shared<const WebRoot>(folder);
    m_server.Get("/.*", [root](const httplib::Request& req, httplib::Response& res) {
        auto answer = std::make_shared<WebAnswer>(root->get(req.path, req.get_header_value("Accept-Encoding"),
                                                            req.get_header_value("If-None-Match")));
        res.status = answer->status;
        std::string type = "application/octet-stream";
        for (const auto& [name, value] : answer->headers) {
            if (name == "Content-Type") type = value;
            else res.set_header(name.c_str(), value);
        }
        if (answer->status == 304) return;
        // Sent as it stands through a provider of known length, which the HTTP layer never
        // compresses again: the answer is already in the form the browser asked for.
        res.set_content_provider(answer->body.size(), type.c_str(),
                                 [answer](size_t offset, size_t length, httplib::DataSink& sink) {
                                     return sink.write(answer->body.data() + offset, length);
                                 });
    });
}

int HttpService::bind(const std::string& address, int port) {
    if (port == 0) return m_server.bind_to_any_port(address);
    return m_server.bind_to_port(address, port) ? port : -1;
}

bool HttpService::run() { return m_server.listen_after_bind(); }

}  // namespace svc
