// The routes of the game's requests and the operator page, and the settings' limits.
#include "HttpService.h"

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>

#include "Cpus.h"
#include "DemoFriends.h"
#include "ListenSocket.h"
#include "Log.h"
#include "Payloads.h"
#include "WebRoot.h"

namespace svc {
namespace {

// Descriptors kept free of connections: the database's, the log's, the listener's and a margin.
constexpr long kReservedFiles = 64;

// Whole seconds since the epoch, read once for each request by the handler that needs the time.
int64_t nowSeconds() { return static_cast<int64_t>(::time(nullptr)); }

// The type stays HttpAnswer's default, application/json, which also makes HttpSession::reply add
// "Cache-Control: no-store".
HttpAnswer fromAnswer(Answer&& answer) {
    HttpAnswer http;
    http.status = answer.status;
    // Moved, not copied: a friends list's answer runs to kilobytes.
    http.body = std::move(answer.body);
    return http;
}

// Unlike fromAnswer, the page brings its own type and headers. Its strings are moved out, so
// `page` must not be read afterwards.
HttpAnswer fromPage(PageAnswer&& page) {
    HttpAnswer http;
    http.status = page.status;
    http.contentType = std::move(page.contentType);
    http.body = std::move(page.body);
    http.headers = std::move(page.headers);
    return http;
}

// A body without a Content-Type passes as a form. The type is compared as a prefix, so a parameter
// after it, as in "application/x-www-form-urlencoded; charset=UTF-8", is accepted.
bool isFormBody(const HttpRequest& request) {
    if (!request.hasContentType) return true;
    return request.contentType.rfind("application/x-www-form-urlencoded", 0) == 0;
}

}  // namespace

// Turns the settings into what this process can really carry: threads are cut to its share of the
// CPUs and connections to its share of open files. Each cut is logged, so that an operator sees
// why a setting had no full effect.
HttpLimits httpLimits(const ServiceSettings& settings, long openFiles, int sharingProcesses) {
    HttpLimits limits;
    limits.maxHeaderBytes = static_cast<size_t>(settings.maxHeaderBytes);
    limits.maxBodyBytes = settings.maxBodyBytes;
    limits.headerTimeout = std::chrono::seconds(settings.headerTimeoutSeconds);
    limits.idleTimeout = std::chrono::seconds(settings.idleTimeoutSeconds);
    limits.bodyTimeout = std::chrono::seconds(settings.bodyTimeoutSeconds);
    // The share is rounded down but is at least one: 8 CPUs for 3 processes give 2 each, and 2
    // CPUs for 4 processes give 1, not 0.
    const int cpus = std::max(1, usableCpus() / std::max(1, sharingProcesses));
    // With ioThreads 4, a share of 8 CPUs gives 4 I/O threads and 4 looking handlers, a share of 4
    // gives 4 and 3, and a share of 1 gives 1 and 0.
    limits.ioThreads = std::min(settings.ioThreads, cpus);
    // A handler looking for work takes a CPU: one is always left to the I/O threads.
    limits.lookingHandlers = std::min(limits.ioThreads, cpus - 1);
    if (limits.ioThreads < settings.ioThreads)
        logLine("%d I/O threads (ioThreads is %d, but the process has a share of only %d CPU%s)",
                limits.ioThreads, settings.ioThreads, cpus, cpus == 1 ? "" : "s");
    limits.handlerThreads = settings.threads;
    // Each handler thread is allowed one file, since a handler may open one (a demo picture, say).
    // With 1024 files, 8 database connections and 128 threads, 1024 - 64 - 8 - 128 leaves 824 for
    // connections.
    const long room = openFiles - kReservedFiles - settings.dbConnections - settings.threads;
    // `room` can be zero or negative when the file limit is small; the lower bound of 1 keeps the
    // cap positive. The comparison is made in long, before the cast to int.
    limits.maxConnections = static_cast<int>(std::max(1L, std::min<long>(settings.maxConnections, room)));
    if (limits.maxConnections < settings.maxConnections) {
        logLine("at most %d open connections (maxConnections is %d, but the process may open only %ld files)",
                limits.maxConnections, settings.maxConnections, openFiles);
    }
    return limits;
}

// The requests, the admin page and the settings are held by reference and must outlive the
// service. m_routes is declared before m_server, so it exists when the server is given it.
HttpService::HttpService(GameRequests& requests, AdminPage& admin, const ServiceSettings& settings,
                         const HttpLimits& limits)
    : m_requests(requests), m_admin(admin), m_settings(settings), m_server(m_routes, limits) {
    routes();
}

// Members go in reverse order, so m_server is destroyed first. Its destructor joins the handler
// threads while the routes and the objects their handlers use are still there.
HttpService::~HttpService() = default;

// Called once, by the constructor. The handlers capture `this` and run on the pool's threads,
// several at a time, so whatever they touch in this object must bear concurrent use.
void HttpService::routes() {
    const std::string base = kBasePath;
    using Handler = Answer (GameRequests::*)(const FormFields&);
    // The four form posts differ only in the member function called, so a new one of this shape
    // needs just a row here.
    const std::pair<const char*, Handler> posts[] = {{"loaddata.php", &GameRequests::loadData},
                                                     {"savedata.php", &GameRequests::saveData},
                                                     {"loadscore.php", &GameRequests::loadScores},
                                                     {"savescore.php", &GameRequests::saveScores}};
    for (const auto& [name, handler] : posts) {
        // `handler = handler` makes a copy under the same name, because C++17 does not let a
        // lambda capture a structured binding directly.
        m_routes.add("POST", base + name, [this, handler = handler](const HttpRequest& request) {
            // Any other body (a multipart form, JSON) is not what the game sends.
            if (!isFormBody(request)) return errorReply(415, "the body must be a form");
            return fromAnswer((m_requests.*handler)(FormFields::decode(request.body)));
        });
    }
    // The fields come from the query, which splitTarget leaves undecoded, so FormFields::decode
    // does the only decoding.
    m_routes.add("GET", base + "p.php", [this](const HttpRequest& request) {
        return fromAnswer(m_requests.switches(FormFields::decode(request.query)));
    });
    // Play statistics, where the service was started with a store for them.
    m_routes.add("POST", base + "stats.php", [this](const HttpRequest& request) {
        // The route is added in the constructor, before serveStats can have set the store, so the
        // pointer is looked at on each request. It has no lock, which is why it must be set before
        // run().
        if (!m_stats) return errorReply(404, "no such request");
        if (!isFormBody(request)) return errorReply(415, "the body must be a form");
        return fromAnswer(m_stats->save(FormFields::decode(request.body), nowSeconds()));
    });

    // Wraps a page's handler so that each request first asks whether the operator page is enabled.
    // While it is off, every route wrapped here answers 404 and the page's own code is not run.
    auto admin = [this](auto page) {
        return [this, page](const HttpRequest& request) {
            if (!m_admin.enabled()) return errorReply(404, "the operator page is off");
            return fromPage(page(request));
        };
    };
    m_routes.add("GET", "/admin", admin([this](const HttpRequest& request) {
                     return m_admin.show(request.cookies, FormFields::decode(request.query), nowSeconds());
                 }));
    // Login is the one page that is also given the peer's address.
    m_routes.add("POST", "/admin/login", admin([this](const HttpRequest& request) {
                     return m_admin.login(FormFields::decode(request.body), request.peer, nowSeconds());
                 }));
    m_routes.add("POST", "/admin/logout",
                 admin([this](const HttpRequest& request) { return m_admin.logout(request.cookies); }));
    m_routes.add("POST", "/admin/switches", admin([this](const HttpRequest& request) {
                     return m_admin.saveSwitches(request.cookies, FormFields::decode(request.body),
                                                 nowSeconds());
                 }));
}

// The handler keeps its own copies of folder and prefix, since it outlives this call. The file is
// read anew for each request, on a handler thread, where waiting for the disk holds up no other
// connection's I/O.
void HttpService::serveDemoPictures(const std::string& folder) {
    const std::string prefix = std::string(kBasePath) + "demo/";
    m_routes.addPrefix("GET", prefix, [folder, prefix](const HttpRequest& request) {
        // The name is everything after the prefix, further slashes included: ".../demo/a/b" gives
        // "a/b".
        const std::string name = request.path.substr(prefix.size());
        // The name is checked before any file is opened by it.
        if (!isDemoPictureName(name)) return errorReply(404, "no such picture");
        std::ifstream in(folder + "/" + name, std::ios::binary);
        if (!in) return errorReply(404, "no such picture");
        std::ostringstream picture;
        // An empty file inserts nothing and only sets the stream's fail bit, so the answer is then
        // a 200 with an empty body.
        picture << in.rdbuf();
        HttpAnswer answer;
        answer.contentType = "image/jpeg";
        answer.body = picture.str();
        return answer;
    });
}

void HttpService::serveWebRoot(const std::string& folder) {
    // One WebRoot is built here and shared: a std::function must be copyable, and copies of the
    // handler then point to the same object. It is const because several handler threads use it at
    // once.
    auto root = std::make_shared<const WebRoot>(folder);
    // Every GET no other route takes: exact routes and longer prefixes win over this one.
    m_routes.addPrefix("GET", "/", [root](const HttpRequest& request) {
        WebAnswer file = root->get(request.path, request.acceptEncoding, request.ifNoneMatch);
        HttpAnswer answer;
        answer.status = file.status;
        // The type used when the file's headers name none. Content-Type is lifted out of those
        // headers below because HttpSession::reply writes its own line from contentType, and a
        // second one would go out otherwise.
        answer.contentType = "application/octet-stream";
        for (auto& [name, value] : file.headers) {
            if (name == "Content-Type") answer.contentType = std::move(value);
            else answer.headers.emplace_back(std::move(name), std::move(value));
        }
        // Sent as it stands: the file is already in the form the browser asked for.
        if (file.status != 304) answer.body = std::move(file.body);
        return answer;
    });
}

// Port 0 lets the system choose, so the number returned is read back from the socket, not taken
// from the argument.
int HttpService::bind(const std::string& address, int port, std::string& error) {
    int fd = openListener(address, port, false, error);
    if (fd < 0) return -1;
    int bound = boundPort(fd);
    // Until adopt succeeds the descriptor belongs to this function, so a refusal closes it here.
    // After that the server's acceptor owns it.
    if (!adopt(fd, error)) {
        ::close(fd);
        return -1;
    }
    return bound;
}

// On failure the descriptor stays the caller's to close, as bind does.
bool HttpService::adopt(int listenFd, std::string& error) { return m_server.adopt(listenFd, error); }

void HttpService::run() { m_server.run(); }

void HttpService::stop() { m_server.stop(); }

}  // namespace svc
