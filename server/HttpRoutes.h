// The service's routes, apart from any HTTP library: a request is a plain struct, an answer is a
// status, a type, headers and a body, and a route is a method with an exact path or a path prefix.
// The same table serves the network layer, the tests and the fuzz target.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace svc {

struct HttpRequest {
    std::string method;
    // Percent-decoded, without the query.
    std::string path;
    // As sent, undecoded.
    std::string query;
    // Empty with hasContentType false when the request has none.
    std::string contentType;
    bool hasContentType = false;
    std::string cookies;
    // The two headers a static file's answer depends on ("" when absent).
    std::string acceptEncoding;
    std::string ifNoneMatch;
    std::string body;
    // The peer's address, without the port.
    std::string peer;
};

struct HttpAnswer {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

// {"error":why} with `status`, as every refusal of the service is.
HttpAnswer errorReply(int status, std::string_view why);

class HttpRoutes {
public:
    using Handler = std::function<HttpAnswer(const HttpRequest&)>;

    // `path` exactly.
    void add(const std::string& method, const std::string& path, Handler handler);
    // Every path that starts with `prefix` and is not routed exactly; the handler reads the rest of
    // the request's path itself. The longest prefix wins.
    void addPrefix(const std::string& method, const std::string& prefix, Handler handler);

    // The route's answer; 404 for a path without routes, 405 (with Allow) for a method the path
    // has no route for. HEAD is answered by the GET route (the caller leaves the body out). A
    // handler that throws gets 500 and a log line.
    HttpAnswer answer(const HttpRequest& request) const;

private:
    struct Route {
        std::string method;
        Handler handler;
    };
    using Routes = std::vector<Route>;
    HttpAnswer answerFrom(const Routes& routes, const HttpRequest& request) const;

    std::unordered_map<std::string, Routes> m_exact;
    std::vector<std::pair<std::string, Routes>> m_prefixes;
};

// A request's target split into its decoded path and its raw query. False when the target is no
// origin-form path ("/..."), or its decoding holds a NUL byte.
bool splitTarget(std::string_view target, std::string& path, std::string& query);

// The method and path of a request line that could not be read whole (too long, too slow,
// malformed), for the log: each cut at a bounded length, "-" when there is none.
struct RequestLineStart {
    std::string method = "-";
    std::string path = "-";
};
RequestLineStart requestLineStart(std::string_view received);

}  // namespace svc
