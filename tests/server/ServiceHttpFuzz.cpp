// Any bytes as what a connection sends first: the head parser with the service's kind of limits,
// then the target's split, the route lookup and, for a head that never came whole, the start of
// its request line that the log names. Nothing may crash, and a path that is split is free of NUL.
#include <boost/asio/buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "HttpRoutes.h"

namespace {

namespace http = boost::beast::http;

svc::HttpAnswer echo(const svc::HttpRequest& request) {
    svc::HttpAnswer answer;
    answer.body = request.path + "?" + request.query;
    return answer;
}

const svc::HttpRoutes& routes() {
    static const svc::HttpRoutes table = [] {
        svc::HttpRoutes r;
        r.add("GET", "/commonserver/service/p.php", echo);
        r.add("POST", "/commonserver/service/loaddata.php", echo);
        r.addPrefix("GET", "/commonserver/service/demo/", echo);
        r.addPrefix("GET", "/commonserver/", echo);
        return r;
    }();
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    http::request_parser<http::string_body> parser;
    parser.header_limit(1024);
    parser.body_limit(2048);
    parser.eager(true);
    boost::system::error_code ec;
    boost::asio::const_buffer rest(data, size);
    while (rest.size() > 0 && !parser.is_done()) {
        const size_t used = parser.put(rest, ec);
        rest += used;
        if (ec || used == 0) break;
    }
    if (!ec && !parser.is_done() && parser.is_header_done()) parser.put_eof(ec);

    if (!parser.is_header_done()) {
        const svc::RequestLineStart start = svc::requestLineStart(input);
        if (start.method.empty() || start.path.empty() || start.path.size() > 203) abort();
        return 0;
    }
    const auto& message = parser.get();
    svc::HttpRequest request;
    request.method = std::string(message.method_string());
    if (!svc::splitTarget(std::string_view(message.target().data(), message.target().size()), request.path,
                          request.query))
        return 0;
    if (request.path.find('\0') != std::string::npos || request.path[0] != '/') abort();
    if (parser.is_done()) {
        request.body = message.body();
        const svc::HttpAnswer answer = routes().answer(request);
        if (answer.status == 200 && answer.body != request.path + "?" + request.query) abort();
    }
    return 0;
}
