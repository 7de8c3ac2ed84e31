// Route lookup and the two readers of a request's first bytes: the target's split and the start
// of a request line that was never read whole.
#include "HttpRoutes.h"

#include <algorithm>
#include <exception>

#include "Log.h"
#include "Payloads.h"

namespace svc {
namespace {

constexpr size_t kLoggedMethodBytes = 16;
constexpr size_t kLoggedPathBytes = 200;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string cut(std::string_view text, size_t limit) {
    if (text.size() <= limit) return std::string(text);
    return std::string(text.substr(0, limit)) + "...";
}

}  // namespace

HttpAnswer errorReply(int status, std::string_view why) {
    HttpAnswer answer;
    answer.status = status;
    answer.body = errorAnswer(why);
    return answer;
}

// One path holds a route for each method added; if the same method is added twice, answerFrom uses
// the earlier one.
void HttpRoutes::add(const std::string& method, const std::string& path, Handler handler) {
    m_exact[path].push_back(Route{method, std::move(handler)});
}

void HttpRoutes::addPrefix(const std::string& method, const std::string& prefix, Handler handler) {
    auto same =
        std::find_if(m_prefixes.begin(), m_prefixes.end(), [&](const auto& p) { return p.first == prefix; });
    if (same == m_prefixes.end()) {
        m_prefixes.emplace_back(prefix, Routes{});
        // emplace_back may move the elements, so the iterator has to be taken anew; the sort below
        // moves them again, which is why the route is added before it.
        same = m_prefixes.end() - 1;
    }
    same->second.push_back(Route{method, std::move(handler)});
    // Longest first, so that the first prefix that matches is the most particular one.
    std::stable_sort(m_prefixes.begin(), m_prefixes.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

HttpAnswer HttpRoutes::answer(const HttpRequest& request) const {
    auto exact = m_exact.find(request.path);
    // An exact path settles the matter: a method it lacks gets 405 here even if a prefix would
    // take it.
    if (exact != m_exact.end()) return answerFrom(exact->second, request);
    for (const auto& [prefix, routes] : m_prefixes) {
        // Compares characters, not path segments, so a prefix /pic would also take /picture; a
        // path shorter than the prefix does not match.
        if (request.path.compare(0, prefix.size(), prefix) == 0) return answerFrom(routes, request);
    }
    return errorReply(404, "no such request");
}

HttpAnswer HttpRoutes::answerFrom(const Routes& routes, const HttpRequest& request) const {
    const bool head = request.method == "HEAD";
    for (const Route& route : routes) {
        // A HEAD request may use a GET handler, which still sees HEAD as the method and whose body
        // is returned as it is.
        if (route.method != request.method && !(head && route.method == "GET")) continue;
        try {
            return route.handler(request);
        } catch (const std::exception& e) {
            logLine("%s %s failed inside the service: %s", request.method.c_str(), request.path.c_str(),
                    e.what());
        } catch (...) {
            logLine("%s %s failed inside the service", request.method.c_str(), request.path.c_str());
        }
        return errorReply(500, "internal error");
    }
    std::string allowed;
    for (const Route& route : routes) {
        if (allowed.find(route.method) == std::string::npos)
            allowed += (allowed.empty() ? "" : ", ") + route.method;
    }
    HttpAnswer refused = errorReply(405, "use " + allowed);
    refused.headers.emplace_back("Allow", allowed);
    return refused;
}

bool splitTarget(std::string_view target, std::string& path, std::string& query) {
    if (target.empty() || target[0] != '/') return false;
    size_t q = target.find('?');
    // The split comes before decoding, so %3F in a path becomes a question mark there and starts
    // no query. The query itself is handed on still encoded.
    std::string_view raw = target.substr(0, q);
    query = q == std::string_view::npos ? std::string() : std::string(target.substr(q + 1));
    path.clear();
    path.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        // /a%20b becomes "/a b"; a % without two hex digits after it, as in /50%, stays as it is.
        // Decoding runs once, so %2541 gives %41 and not A.
        if (raw[i] == '%' && i + 2 < raw.size() && hexValue(raw[i + 1]) >= 0 && hexValue(raw[i + 2]) >= 0) {
            path += static_cast<char>(hexValue(raw[i + 1]) * 16 + hexValue(raw[i + 2]));
            i += 2;
        } else {
            path += raw[i];
        }
    }
    // %00 decodes to a zero byte, at which code taking a C string would end the path early, so
    // such a target is refused; path and query are already filled by then.
    return path.find('\0') == std::string::npos;
}

RequestLineStart requestLineStart(std::string_view received) {
    RequestLineStart start;
    size_t lineEnd = std::min(received.find_first_of("\r\n"), received.size());
    std::string_view line = received.substr(0, lineEnd);
    size_t space = line.find(' ');
    std::string_view method = line.substr(0, space);
    if (!method.empty()) start.method = cut(method, kLoggedMethodBytes);
    // A line that broke off inside the method, such as "PO", gives that method and no path.
    if (space == std::string_view::npos) return start;
    std::string_view target = line.substr(space + 1);
    // Stopping at the question mark keeps the query's values out of the path that is reported.
    target = target.substr(0, std::min(target.find_first_of(" ?"), target.size()));
    if (!target.empty()) start.path = cut(target, kLoggedPathBytes);
    return start;
}

}  // namespace svc
