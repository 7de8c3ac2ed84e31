// What the HTTP client asks of its backend: one whole transfer, run on the calling worker thread
// (libcurl on the desktop, engine/net/curl; the browser's fetch, engine/net/fetch).
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "engine/net/HttpRequest.h"

namespace gx {

// The largest answer any request takes: a broken or hostile server cannot fill the memory.
constexpr size_t kMaxHttpBodyBytes = 32u << 20;
// Redirects followed, each on the request's own scheme.
constexpr long kMaxHttpRedirects = 5;

struct HttpTransferJob {
    HttpRequestId id;
    HttpRequest request;
    std::string scheme;  // "http" or "https", already checked
    int connectMillis;
    int readMillis;
};

// Once per process, before the first transfer (any thread may call it; it runs once).
void startTransfers();
// Runs the job to its end, or until `cancelled` or `closed` turns true (where the backend can stop
// a transfer under way). `completed` means an answer came, whatever its status.
HttpResponse runTransfer(const HttpTransferJob& job, const std::atomic<bool>& cancelled,
                         const std::atomic<bool>& closed);

}  // namespace gx
