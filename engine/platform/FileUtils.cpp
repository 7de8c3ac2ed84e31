// Desktop file utilities: POSIX reads, the XDG data folder (made absolute once), temp-file-plus-
// rename writes flushed to disk outside throwaway folders, and copies kept as second names.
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

void FileUtils::addSearchPath(const std::string& folder, const std::string& onlyUnder) {
    std::string f = folder;
    if (!f.empty() && f.back() != '/') f += '/';
    m_searchPaths.push_back(f);
    m_searchOnlyUnder.push_back(onlyUnder);
    m_fullPaths.clear();  // any change of the search paths starts the lookups afresh
}

void FileUtils::clearSearchPaths() {
    m_searchPaths.clear();
    m_searchOnlyUnder.clear();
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
        const std::string& under = m_searchOnlyUnder[i];
        if (!under.empty() && filename.compare(0, under.size(), under) != 0) continue;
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
    if (filename.empty()) return data;
    // An absolute path is opened as it stands: a stat first would only fail where the open fails
    // (a missing save on every first start), and fstat below still refuses what is not a file.
    // Never blocking: a pipe put in a file's place is refused, not waited on.
    const bool absolute = filename.front() == '/';
    std::string path = absolute ? filename : fullPathForFilename(filename);
    if (path.empty()) return data;
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && !absolute && m_fullPaths.erase(filename) > 0) {
        // The remembered file went away: the folders are searched again.
        path = fullPathForFilename(filename);
        if (path.empty()) return data;
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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

namespace {

// `folder` made absolute against the current folder, ending in '/'; "" when the current folder
// cannot be told (it was removed), so that a relative name never means two places.
std::string absoluteFolder(const std::string& folder) {
    if (folder.empty()) return "";
    std::string out = folder;
    if (out.front() != '/') {
        std::error_code ec;
        fs::path made = fs::absolute(fs::path(folder), ec);
        if (ec || made.empty()) {
            log("data folder %s is relative and the current folder is unknown (%s)", folder.c_str(),
                ec.message().c_str());
            return "";
        }
        out = made.lexically_normal().string();
    }
    if (out.back() != '/') out += '/';
    return out;
}

}  // namespace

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
        std::string resolved = absoluteFolder(folder);
        if (resolved.empty()) {
            // Saving elsewhere keeps whatever the relative folder holds from being written over.
            resolved = "/tmp/glim/";
            log("the data folder %s cannot be found; this run keeps its files in %s", folder.c_str(),
                resolved.c_str());
        } else if (folder.front() != '/') {
            log("data folder %s is taken as %s", folder.c_str(), resolved.c_str());
        }
        m_writablePath = resolved;
        m_writableMade = false;
    }
    if (!m_writableMade) {
        std::error_code ec;
        fs::create_directories(m_writablePath, ec);
        m_writableMade = !ec;
    }
    return m_writablePath;
}

void FileUtils::setWritablePath(const std::string& folder) {
    m_writablePath = absoluteFolder(folder);
    m_writableMade = false;
}

void FileUtils::markThrowaway(const std::string& folder) {
    std::string f = folder;
    if (f.empty() || f.front() != '/') return;
    if (f.back() != '/') f += '/';
    for (const std::string& known : m_throwaway)
        if (known == f) return;
    m_throwaway.push_back(f);
}

void FileUtils::unmarkThrowaway(const std::string& folder) {
    std::string f = folder;
    if (!f.empty() && f.back() != '/') f += '/';
    std::erase(m_throwaway, f);
}

bool FileUtils::isThrowaway(const std::string& path) const {
    for (const std::string& folder : m_throwaway)
        if (path.compare(0, folder.size(), folder) == 0) return true;
    return false;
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
    const bool durable = !isThrowaway(path);
    if (ok && durable && (fault(WriteStep::Sync) || ::fsync(fd) != 0)) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && (fault(WriteStep::Rename) || ::rename(tmp.c_str(), path.c_str()) != 0)) ok = false;
    if (!ok) {
        log("write %s failed (%s); the previous file is kept", path.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    forgetLookupsOf(path);
    if (durable) syncFolderOf(path);
    if (m_afterWrite) m_afterWrite(path);
    return true;
}

void FileUtils::forgetLookupsOf(const std::string& path) const {
    // The new file may be a resource that an earlier search folder now holds; only its own name
    // can be found elsewhere now, so every other remembered lookup stays (a save outside the
    // search folders, the usual case, forgets nothing).
    for (const std::string& folder : m_searchPaths) {
        if (folder.empty() || path.compare(0, folder.size(), folder) != 0) continue;
        m_fullPaths.erase(path.substr(folder.size()));
    }
}

void FileUtils::syncFolderOf(const std::string& path) const {
    // Makes a rename in the folder durable.
    std::string dir = fs::path(path).parent_path().string();
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

bool FileUtils::keepCopy(const std::string& path, const std::string& copy) const {
    // A second name of the file: no bytes move. The file itself is whole all along, so a crash
    // between dropping the old copy and naming the new one costs only a copy of a file that exists.
    if (::unlink(copy.c_str()) != 0 && errno != ENOENT) {
        log("copy %s: cannot replace the old copy (%s)", copy.c_str(), std::strerror(errno));
        return false;
    }
    if (::link(path.c_str(), copy.c_str()) == 0) {
        if (m_afterWrite) m_afterWrite(copy);
        return true;
    }
    if (errno == ENOENT) return false;
    // A file system without hard links: the bytes themselves, written as any other file.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    std::string bytes;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return writeFileAtomically(copy, bytes);
}

bool FileUtils::renameIfFree(const std::string& path, const std::string& to) const {
    // A second name first and the old one dropped after: the move never replaces what `to` holds.
    if (::link(path.c_str(), to.c_str()) == 0) {
        ::unlink(path.c_str());
    } else {
        struct stat st;
        if (errno == EEXIST || ::lstat(to.c_str(), &st) == 0) return false;
        if (::rename(path.c_str(), to.c_str()) != 0) return false;
    }
    forgetLookupsOf(path);
    if (!isThrowaway(path)) syncFolderOf(path);
    if (m_afterWrite) m_afterWrite(to);
    return true;
}

}  // namespace gx
