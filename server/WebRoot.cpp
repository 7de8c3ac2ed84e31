// Static files under one folder. A path is checked segment by segment before anything is opened,
// and the file found is opened only when its real path (links resolved) is still inside the folder.
#include "WebRoot.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace svc {
namespace {

// Turns a request path into a complete answer: the path is reduced to a checked relative name,
// resolved on disk, and answered with the plain or precompressed bytes, a 304 or a 404. Headers
// are worked out from the requested name, and entity tags from the stat of the very file that
// would be sent. The only state is the folder, resolved once at construction, so each request
// looks at the disk afresh.
constexpr size_t kMaxPathLength = 512;

// The unsigned char parameter matters: tolower is undefined for negative char values.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string trim(const std::string& text) {
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return "";
    const size_t end = text.find_last_not_of(" \t");
    return text.substr(start, end - start + 1);
}

// Refusing a leading dot rules out ".", ".." and hidden files at once; dots further in, as in
// a.b.js, are fine.
bool segmentOk(const std::string& segment) {
    if (segment.empty() || segment[0] == '.') return false;
    return std::all_of(segment.begin(), segment.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-' || c == '_'; });
}

// Empty when the path does not exist or cannot be resolved, which callers treat as not found.
std::string realPath(const std::string& path) {
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// False only when the file cannot be opened; an empty file succeeds with an empty body.
bool readFile(const std::string& path, std::string& body) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream data;
    data << in.rdbuf();
    body = data.str();
    return true;
}

// Size and modification time: enough to tell two versions of a file apart.
std::string entityTag(const struct stat& info) {
    char tag[64];
    // Nanoseconds are padded to nine digits so that they cannot run into the seconds ambiguously:
    // 4096 bytes at 255 s and 5 ns give "1000-ff000000005", quotes included.
    std::snprintf(tag, sizeof tag, "\"%llx-%llx%09ld\"", static_cast<unsigned long long>(info.st_size),
                  static_cast<unsigned long long>(info.st_mtim.tv_sec),
                  static_cast<long>(info.st_mtim.tv_nsec));
    return tag;
}

// If-None-Match compares weakly, so a W/ prefix is dropped before comparing. An empty header
// yields no items and so no match.
bool tagMatches(const std::string& ifNoneMatch, const std::string& tag) {
    std::stringstream list(ifNoneMatch);
    std::string item;
    while (std::getline(list, item, ',')) {
        item = trim(item);
        if (item.rfind("W/", 0) == 0) item = item.substr(2);
        if (item == tag || item == "*") return true;
    }
    return false;
}

WebAnswer notFound() {
    WebAnswer answer;
    answer.status = 404;
    answer.body = "not found\n";
    answer.headers = {{"Content-Type", "text/plain; charset=utf-8"}, {"Cache-Control", "no-cache"}};
    return answer;
}

}  // namespace

std::optional<std::string> webRelativePath(const std::string& path) {
    if (path.empty() || path[0] != '/' || path.size() > kMaxPathLength) return std::nullopt;
    if (path == "/") return std::string("index.html");
    // The path has at least two characters here, so back() below has one to look at.
    std::string relative = path.substr(1);
    // A folder's address is its index page.
    if (relative.back() == '/') relative += "index.html";
    size_t start = 0;
    // For "a/b.js" this checks "a", then "b.js", and stops at start = 7. A doubled slash produces
    // an empty segment, which segmentOk refuses.
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        if (!segmentOk(relative.substr(start, end - start))) return std::nullopt;
        start = end + 1;
    }
    return relative;
}

std::string webContentType(const std::string& name) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".css", "text/css; charset=utf-8"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".txt", "text/plain; charset=utf-8"},
        {".scn", "text/plain; charset=utf-8"},
    };
    const std::string lowered = lower(name);
    for (const auto& [extension, type] : kTypes) {
        const std::string ext = extension;
        // The strict size test means a name that is nothing but an extension does not match.
        if (lowered.size() > ext.size() && lowered.compare(lowered.size() - ext.size(), ext.size(), ext) == 0)
            return type;
    }
    return "application/octet-stream";
}

std::string webCacheControl(const std::string& name) {
    // The hash is the second-to-last part of the file name: glim.<12 hex digits>.wasm.
    const std::string base = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
    const size_t last = base.rfind('.');
    // The bound keeps last - 13 from wrapping around. In glim.0123456789ab.wasm the last dot is at
    // 17, so the dot before the hash must be at 4.
    if (last != std::string::npos && last >= 13) {
        const size_t first = last - 13;
        const std::string hash = base.substr(first + 1, 12);
        if (base[first] == '.' && std::all_of(hash.begin(), hash.end(), [](unsigned char c) {
                return std::isdigit(c) || (c >= 'a' && c <= 'f');
            }))
            return "public, max-age=31536000, immutable";
    }
    return "no-cache";
}

// The header is lowered but `coding` is not, so callers pass it in lower case. An empty header
// accepts nothing, which leads to the plain file.
bool acceptsEncoding(const std::string& acceptEncoding, const std::string& coding) {
    std::stringstream list(lower(acceptEncoding));
    std::string item;
    while (std::getline(list, item, ',')) {
        std::string name = trim(item.substr(0, item.find(';')));
        if (name != coding && name != "*") continue;
        const size_t q = item.find("q=");
        if (q == std::string::npos) return true;
        // "gzip;q=0" is a refusal, while "gzip;q=0.5" counts as a plain yes: the size of q does
        // not rank the codings.
        return std::strtod(item.c_str() + q + 2, nullptr) > 0;
    }
    return false;
}

// A folder that does not exist at this moment leaves m_folder empty, and get then answers 404 for
// every path.
WebRoot::WebRoot(std::string folder) : m_folder(realPath(folder)) {}

WebAnswer WebRoot::get(const std::string& path, const std::string& acceptEncoding,
                       const std::string& ifNoneMatch) const {
    const std::optional<std::string> relative = webRelativePath(path);
    if (!relative || m_folder.empty()) return notFound();
    const std::string file = realPath(m_folder + "/" + *relative);
    struct stat info {};
    // The slash after m_folder keeps a sibling out: with /srv/web, the file /srv/web2/x does not
    // pass. A directory asked for without its final slash fails the regular-file test.
    if (file.empty() || file.rfind(m_folder + "/", 0) != 0 || ::stat(file.c_str(), &info) != 0 ||
        !S_ISREG(info.st_mode))
        return notFound();

    WebAnswer answer;
    // Type and caching follow the requested name, not a link's target or the .br suffix, since
    // they describe the decoded content.
    answer.headers = {{"Content-Type", webContentType(*relative)},
                      {"Cache-Control", webCacheControl(*relative)},
                      {"Vary", "Accept-Encoding"},
                      {"X-Content-Type-Options", "nosniff"},
                      // The game's page runs its transfers on threads, which need an isolated page.
                      {"Cross-Origin-Opener-Policy", "same-origin"},
                      {"Cross-Origin-Embedder-Policy", "require-corp"}};
    // The precompressed form beside the file, when it is as new as the file and the browser takes it.
    for (const auto& [coding, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
        // br is tried first, so it wins when both are accepted. Times are compared in whole
        // seconds, and an older packed file is passed over for the next choice.
        struct stat packed {};
        const std::string packedPath = file + suffix;
        if (!acceptsEncoding(acceptEncoding, coding) || ::stat(packedPath.c_str(), &packed) != 0 ||
            !S_ISREG(packed.st_mode) || packed.st_mtime < info.st_mtime)
            continue;
        std::string tag = entityTag(packed);
        // The coding goes in before the closing quote, so that each form of the file has a tag of
        // its own.
        tag.insert(tag.size() - 1, std::string("-") + coding);
        answer.headers.emplace_back("ETag", tag);
        // The tag is checked before the file is read, so a 304 costs no read and has no body.
        if (tagMatches(ifNoneMatch, tag)) {
            answer.status = 304;
            return answer;
        }
        // The file can vanish after the stat; a fresh 404 then replaces the headers gathered so
        // far.
        if (!readFile(packedPath, answer.body)) return notFound();
        answer.headers.emplace_back("Content-Encoding", coding);
        answer.status = 200;
        return answer;
    }
    // Reached when no packed form was usable; the tag carries no coding suffix.
    const std::string tag = entityTag(info);
    answer.headers.emplace_back("ETag", tag);
    if (tagMatches(ifNoneMatch, tag)) {
        answer.status = 304;
        return answer;
    }
    if (!readFile(file, answer.body)) return notFound();
    answer.status = 200;
    return answer;
}

}  // namespace svc
