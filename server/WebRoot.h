// The files of a web build (the game's browser build) served from one folder: a request's path
// to a file strictly inside the folder, its content type, the precompressed form the browser
// accepts, and caching: names carrying their content's hash are kept for good, everything else is
// checked again each time. Free of any HTTP library: the HTTP layer hands in the request's path
// and headers and sends the answer as it stands.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace svc {

struct WebAnswer {
    int status = 404;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // Content-Type among them
};

class WebRoot {
public:
    explicit WebRoot(std::string folder);

    const std::string& folder() const { return m_folder; }
    // The answer to a GET of `path` (as the HTTP layer decoded it, without the query), given the
    // request's Accept-Encoding and If-None-Match headers ("" when absent).
    WebAnswer get(const std::string& path, const std::string& acceptEncoding,
                  const std::string& ifNoneMatch) const;

private:
    std::string m_folder;  // canonical, without a trailing '/'
};

// The file a request's path names under the folder, relative to it: "/" is index.html, and every
// segment is letters, digits, '.', '-' or '_', never starts with '.' and is never empty. Anything
// else (a '..' segment, a hidden file, a backslash, percent signs, control characters) is nullopt.
std::optional<std::string> webRelativePath(const std::string& path);
// The Content-Type of a file name by its extension.
std::string webContentType(const std::string& name);
// The Cache-Control of a file name: immutable for names with a 12-hex-digit content hash
// ("glim.0123456789ab.wasm"), no-cache for the rest (the page, its service worker, its settings).
std::string webCacheControl(const std::string& name);
// Whether Accept-Encoding takes `coding` ("br", "gzip"): named, or "*", with a q above 0.
bool acceptsEncoding(const std::string& acceptEncoding, const std::string& coding);

}  // namespace svc
