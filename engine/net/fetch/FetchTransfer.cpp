// The browser's HTTP transfers: the Fetch API's synchronous form (an XMLHttpRequest), which the
// browser allows on the Web Worker each transfer runs on. The browser follows redirects, speaks
// TLS and decompresses by itself; a transfer under way cannot be stopped, so a cancelled one is
// only dropped when it ends.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/net/HttpTransfer.h"

namespace gx {

void startTransfers() {}

HttpResponse runTransfer(const HttpTransferJob& job, const std::atomic<bool>& cancelled,
                         const std::atomic<bool>& closed) {
    HttpResponse response;
    response.tag = job.request.tag;
    if (cancelled || closed) {
        response.error = "cancelled";
        return response;
    }
    // "Name: value" lines as the name, value pairs the Fetch API takes, then its end mark.
    std::vector<std::string> parts;
    for (const std::string& line : job.request.headers) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const size_t value = line.find_first_not_of(' ', colon + 1);
        parts.push_back(line.substr(0, colon));
        parts.push_back(value == std::string::npos ? "" : line.substr(value));
    }
    std::vector<const char*> headers;
    for (const std::string& part : parts) headers.push_back(part.c_str());
    headers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, job.request.method == HttpMethod::Post ? "POST" : "GET");
    attr.attributes =
        EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_SYNCHRONOUS | EMSCRIPTEN_FETCH_REPLACE;
    attr.requestHeaders = headers.data();
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(1, job.connectMillis + job.readMillis));
    if (job.request.method == HttpMethod::Post) {
        attr.requestData = job.request.body.data();
        attr.requestDataSize = job.request.body.size();
    }
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, job.request.url.c_str());
    if (!fetch) {
        response.error = "cannot start a transfer";
        return response;
    }
    const size_t maxBytes = job.request.maxBodyBytes > 0
                                ? std::min(job.request.maxBodyBytes, kMaxHttpBodyBytes)
                                : kMaxHttpBodyBytes;
    response.statusCode = fetch->status;
    if (fetch->status == 0) {
        response.error = "no answer";
    } else if (fetch->numBytes > maxBytes) {
        response.statusCode = 0;
        response.error = "answer larger than " + std::to_string(maxBytes) + " bytes";
    } else {
        response.completed = true;
        response.succeeded = fetch->status >= 200 && fetch->status < 300;
        response.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
        if (!response.succeeded) response.error = "HTTP status " + std::to_string(fetch->status);
    }
    emscripten_fetch_close(fetch);
    return response;
}

}  // namespace gx
