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

namespace {

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

FileStamp stampOf(const struct stat& st) {
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
            static_cast<uint64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

}  // namespace

void FileUtils::addSearchPath(const std::string& folder) {
    std::string f = folder;
    if (!f.empty() && f.back() != '/') f += '/';
    m_searchPaths.push_back(f);
    m_fullPaths.clear();  // any change of the search paths starts the lookups afresh
}

void FileUtils::clearSearchPaths() {
    m_searchPaths.clear();
    m_fullPaths.clear();
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    return findFullPath(filename);
}

const std::string& FileUtils::findFullPath(const std::string& filename) const {
    static const std::string none;
    if (filename.empty()) return none;
    if (filename.front() == '/') return isRegularFile(filename) ? filename : none;
    const auto it = m_fullPaths.find(filename);
    // A remembered name is looked for again only in the folders before the one that held it,
    // where a file may have appeared since: usually there are none.
    const size_t end = it == m_fullPaths.end() ? m_searchPaths.size() : it->second.folder;
    for (size_t i = 0; i < end; ++i) {
        std::string candidate = m_searchPaths[i] + filename;
        if (isRegularFile(candidate)) {
            Found& found = m_fullPaths[filename];
            found = {std::move(candidate), i};
            return found.path;
        }
    }
    return it == m_fullPaths.end() ? none : it->second.path;
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return !fullPathForFilename(filename).empty();
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& filename, FileStamp* stamp) const {
    std::vector<uint8_t> data;
    std::string path = fullPathForFilename(filename);
    if (path.empty()) return data;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && filename.front() != '/' && m_fullPaths.erase(filename) > 0) {
        // The remembered file went away: the folders are searched again.
        path = fullPathForFilename(filename);
        if (path.empty()) return data;
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) return data;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return data;
    }
    // The file as long as it was when opened; one that shrinks meanwhile ends early.
    data.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < data.size()) {
        ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    data.resize(got);
    if (stamp) *stamp = stampOf(st);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    auto data = getDataFromFile(filename);
    return std::string(data.begin(), data.end());
}

bool FileUtils::getFileStamp(const std::string& filename, FileStamp& stamp) const {
    const std::string& path =
        !filename.empty() && filename.front() == '/' ? filename : findFullPath(filename);
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    stamp = stampOf(st);
    return true;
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
    int fd =
        fault(WriteStep::Open) ? -1 : ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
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
    // The new file may be a resource that an earlier search folder now holds.
    m_fullPaths.clear();
    // Make the rename itself durable.
    std::string dir = fs::path(path).parent_path().string();
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    if (m_afterWrite) m_afterWrite(path);
    return true;
}

}  // namespace gx
