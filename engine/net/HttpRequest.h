// What the HTTP client sends and what it hands back: a request with its tag, and the response
// (whether it succeeded, the HTTP status, the body) delivered on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gx {

enum class HttpMethod { Get, Post };

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;                   // http:// or https:// only
    std::string body;                  // POST data, sent as it stands
    std::vector<std::string> headers;  // "Name: value"
    std::string tag;  // handed back in the response so one callback can serve several requests
    // Per-request limits in milliseconds; 0 takes the client's settings.
    int connectTimeoutMillis = 0;
    int readTimeoutMillis = 0;  // the whole transfer
    // Aborts a transfer that stays below 1 byte per second for this long; 0: no such limit.
    int lowSpeedSeconds = 0;
    // The largest answer taken; 0: the client's 32 MB.
    size_t maxBodyBytes = 0;
};

struct HttpResponse {
    std::string tag;
    // The transfer ran to its end (any HTTP status).
    bool completed = false;
    // Completed with a 2xx status.
    bool succeeded = false;
    long statusCode = 0;  // 0 when no answer came
    std::string body;
    std::string error;  // why it failed; "" on success
};

using HttpRequestId = uint64_t;

}  // namespace gx
