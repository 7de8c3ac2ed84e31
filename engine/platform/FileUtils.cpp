// Desktop file utilities: POSIX reads, the XDG data folder, and temp-file-plus-rename writes.
// Relative names are resolved against the search paths in order; the first existing file wins.
#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/base/Log.h"

namespace gx {
namespace fs = std::filesystem;

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

void FileUtils::addSearchPath(const std::string& folder) {
    std::string f = folder;
    if (!f.empty() && f.back() != '/') f += '/';
    m_searchPaths.push_back(f);
    ++m_searchPathGeneration;
}

void FileUtils::clearSearchPaths() {
    m_searchPaths.clear();
    ++m_searchPathGeneration;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return "";
    std::error_code ec;
    if (filename.front() == '/') return fs::is_regular_file(filename, ec) ? filename : "";
    for (const auto& folder : m_searchPaths) {
        std::string candidate = folder + filename;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& filename) const { return !fullPathForFilename(filename).empty(); }

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename) const {
    std::vector<uint8_t> data;
    std::string path = fullPathForFilename(filename);
    if (path.empty()) return data;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return data;
    uint8_t buffer[64 * 1024];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.insert(data.end(), buffer, buffer + n);
    std::fclose(f);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    auto data = getDataFromFile(filename);
    return std::string(data.begin(), data.end());
}

std::string FileUtils::getWritablePath() const {
    if (m_writablePath.empty()) {
        std::string folder;
        if (const char* d = std::getenv("GLIM_DATA_DIR"); d && *d) {
            folder = d;
        } else if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) {
            folder = std::string(x) + "/glim";
        } else if (const char* h = std::getenv("HOME"); h && *h) {
            folder = std::string(h) + "/.local/share/glim";
        } else {
            folder = "/tmp/glim";
        }
        if (folder.back() != '/') folder += '/';
        m_writablePath = folder;
    }
    std::error_code ec;
    fs::create_directories(m_writablePath, ec);
    return m_writablePath;
}

void FileUtils::setWritablePath(const std::string& folder) {
    m_writablePath = folder;
    if (!m_writablePath.empty() && m_writablePath.back() != '/') m_writablePath += '/';
}

bool FileUtils::writeFileAtomically(const std::string& path, std::string_view data) const {
    // One fixed temporary name: a write killed half-way leaves at most one stray file, which the
    // next write truncates and reuses. The game is the only writer of its files.
    std::string tmp = path + ".tmp";
    int fd = fault(WriteStep::Open) ? -1 : ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        log("write %s: cannot create temporary file (%s)", path.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = true;
    const char* p = data.data();
    size_t left = data.size();
    while (ok && left > 0) {
        ssize_t n = fault(WriteStep::Write) ? (errno = ENOSPC, -1) : ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (ok && (fault(WriteStep::Sync) || ::fsync(fd) != 0)) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && (fault(WriteStep::Rename) || ::rename(tmp.c_str(), path.c_str()) != 0)) ok = false;
    if (!ok) {
        log("write %s failed (%s); the previous file is kept", path.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    std::string dir = fs::path(path).parent_path().string();
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace gx
