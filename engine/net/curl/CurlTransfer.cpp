// The desktop's HTTP transfers: one libcurl easy handle per transfer, on the caller's worker.
#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "engine/net/HttpTransfer.h"

namespace gx {
namespace {

// Runs one blocking libcurl transfer and turns its outcome into an HttpResponse. runTransfer()
// keeps a Transfer on its stack and passes its address to both callbacks: onWrite() gathers the
// body up to the size limit, and onProgress() watches the two stop flags. Either callback can end
// the transfer early, after which curl_easy_perform() returns an error code. startTransfers() has
// to run before the first transfer.
struct Transfer {
    std::string body;
    size_t maxBytes = kMaxHttpBodyBytes;
    bool tooLarge = false;
    const std::atomic<bool>* cancelled = nullptr;
    const std::atomic<bool>* closed = nullptr;
};

// A body may reach the limit exactly: with maxBytes 10 and 8 bytes held, 2 more are taken, while 3
// more are refused whole and set tooLarge, by which runTransfer() tells this from other write
// errors.
size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // makes libcurl stop with a write error
    }
    t->body.append(data, n);
    return n;
}

// libcurl calls this repeatedly during a transfer, also while no data arrives; a nonzero result
// aborts it.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return (t->cancelled->load() || t->closed->load()) ? 1 : 0;
}

}  // namespace

void startTransfers() {
    static std::once_flag once;
    // Never cleaned up: detached workers may still run transfers while the process exits.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResponse runTransfer(const HttpTransferJob& job, const std::atomic<bool>& cancelled,
                         const std::atomic<bool>& closed) {
    HttpResponse response;
    response.tag = job.request.tag;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "cannot create a transfer";
        return response;
    }
    Transfer transfer;
    // A request can lower the limit but not raise it: asking for 64 MB still gives 32 MB.
    if (job.request.maxBodyBytes > 0)
        transfer.maxBytes = std::min(job.request.maxBodyBytes, kMaxHttpBodyBytes);
    transfer.cancelled = &cancelled;
    transfer.closed = &closed;
    // Zeroed so that an empty first character later shows libcurl wrote no message.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    for (const auto& h : job.request.headers) headers = curl_slist_append(headers, h.c_str());

    curl_easy_setopt(curl, CURLOPT_URL, job.request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // Keeps libcurl from using signals for timeouts, which do not work safely with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "glim");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(job.connectMillis));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(job.readMillis));
    if (job.request.lowSpeedSeconds > 0) {
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(job.request.lowSpeedSeconds));
    }
    // Redirects stay on the scheme the caller chose: no https page sends us to plain http,
    // and nothing leads to file:// or other protocols.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, job.scheme.c_str());
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, job.scheme.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxHttpRedirects);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // Progress reporting is off by default; without this onProgress() is never called and
    // cancelling has no effect.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (job.request.method == HttpMethod::Post) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // The size must be set before COPYPOSTFIELDS, which copies that many bytes; otherwise the
        // copy would stop at the first zero byte of the body.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.request.body.size()));
        curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, job.request.body.c_str());
    }

    CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.statusCode);
    curl_easy_cleanup(curl);
    // Freed only now because libcurl does not copy the header list and reads it during the
    // transfer.
    curl_slist_free_all(headers);

    if (code == CURLE_OK) {
        response.completed = true;
        response.succeeded = response.statusCode >= 200 && response.statusCode < 300;
        response.body = std::move(transfer.body);
        // A 404 therefore ends up completed but not succeeded, with its body kept and the error
        // "HTTP status 404".
        if (!response.succeeded) response.error = "HTTP status " + std::to_string(response.statusCode);
    } else if (transfer.tooLarge) {
        response.error = "answer larger than " + std::to_string(transfer.maxBytes) + " bytes";
    } else {
        response.error = errorText[0] ? errorText : curl_easy_strerror(code);
        response.statusCode = 0;  // a redirect cut short leaves the 3xx here; there is no answer
    }
    return response;
}

}  // namespace gx
