// The save files' damage policy: a file is trusted only once it decodes to a whole document; one
// that does not is renamed out of the way and its last good copy is read in its place.
#include "progress/SaveFiles.h"

#include <sys/stat.h>

#include <ctime>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "shell/host/HostCalls.h"

namespace savefiles {

namespace {

// "20270103-134704" for the wall clock's second, in UTC.
std::string timeTag() {
    const time_t seconds = static_cast<time_t>(gx::WallClock::get().nowSeconds());
    std::tm parts{};
    char text[32] = "unknown-time";
    if (gmtime_r(&seconds, &parts)) std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

std::string fileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool hostDecodes() {
    static const std::string probe = "{\"probe\":true}";
    const std::string sealed = Secure::encodeJni(probe);
    return !sealed.empty() && Secure::decodeJni(sealed) == probe;
}

SaveFile::SaveFile(const char* name, std::function<bool(const std::string& text)> readable)
    : m_name(name), m_readable(std::move(readable)) {}

std::string SaveFile::path() const { return gx::FileUtils::getInstance().getWritablePath() + m_name; }

bool SaveFile::decodes(const std::string& raw, std::string& text) const {
    text = raw.empty() ? "" : Secure::decodeJni(raw);
    return !text.empty() && m_readable(text);
}

void SaveFile::remember(const std::string& path) {
    gx::FileStamp stamp;
    if (gx::FileUtils::getInstance().getFileStamp(path, stamp)) {
        m_known = stamp;
        m_knownPath = path;
    } else {
        m_known.reset();
    }
}

bool SaveFile::moveAside(const std::string& path) const {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return true;  // already gone (the host moved it)
    const std::string base = path + kUnreadableSuffix + timeTag();
    auto& files = gx::FileUtils::getInstance();
    for (int n = 1; n <= 100; ++n) {
        const std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
        if (files.renameIfFree(path, aside)) {
            gx::log("%s cannot be read (damaged, or not written by this game); kept as %s",
                    fileName(path).c_str(), fileName(aside).c_str());
            return true;
        }
    }
    gx::log("%s cannot be read and cannot be moved aside; it is left in place", fileName(path).c_str());
    return false;
}

Loaded SaveFile::load() {
    auto& files = gx::FileUtils::getInstance();
    const std::string file = path();
    const std::string copy = file + kLastGoodSuffix;
    const bool again = m_loadedOnce;
    m_loadedOnce = true;
    Loaded result;
    const std::string raw = files.getStringFromFile(file);
    if (!raw.empty()) {
        if (decodes(raw, result.text)) {
            remember(file);
            result.origin = Origin::File;
            return result;
        }
        if (!hostDecodes()) {
            // The host's key is unreadable (or it has no encoder): the file may be fine.
            gx::log(
                "%s: the host cannot decode save files this run; the file and its copy are left as they are",
                m_name);
            result.text.clear();
            result.origin = Origin::Refused;
            return result;
        }
        // Left in place, a file that cannot be moved would be written over by the next save.
        if (!moveAside(file)) m_blocked = true;
        result.origin = Origin::Unreadable;
        result.text.clear();
        if (again) {
            gx::log("%s: the game keeps what it holds, which is newer than any copy", m_name);
            return result;
        }
    } else if (again) {
        result.origin = Origin::Missing;
        return result;
    }
    const std::string rawCopy = files.getStringFromFile(copy);
    if (rawCopy.empty()) {
        if (result.origin == Origin::Unreadable)
            gx::log("%s: no good copy either; starting from the defaults", m_name);
        return result;
    }
    std::string text;
    if (decodes(rawCopy, text)) {
        gx::log("%s: starting from its last good copy (%s%s)", m_name, m_name, kLastGoodSuffix);
        result.origin = Origin::LastGood;
        result.text = std::move(text);
        return result;
    }
    if (!hostDecodes()) {
        gx::log("%s: the host cannot decode save files this run; the copy is left as it is", m_name);
        result.origin = Origin::Refused;
        return result;
    }
    moveAside(copy);
    gx::log("%s: its copy cannot be read either; starting from the defaults", m_name);
    return result;
}

bool SaveFile::save(const std::string& text) {
    auto& files = gx::FileUtils::getInstance();
    const std::string file = path();
    if (m_blocked) {
        gx::log("%s: an unreadable file is in the way; nothing is saved this run", m_name);
        return false;
    }
    const std::string sealed = Secure::encodeJni(text);
    if (sealed.empty()) {
        // Writing the encoder's empty answer would wipe the previous save.
        gx::log("%s: the host could not encode it; the previous file is kept", m_name);
        return false;
    }
    gx::FileStamp stamp;
    if (files.getFileStamp(file, stamp)) {
        if (m_known && *m_known == stamp && m_knownPath == file) {
            files.keepCopy(file, file + kLastGoodSuffix);
        } else {
            // Changed since this run read or wrote it: kept as the copy when it is whole, moved
            // aside when it is not, never written over unseen.
            std::string current;
            if (decodes(files.getStringFromFile(file), current)) {
                files.keepCopy(file, file + kLastGoodSuffix);
            } else if (!moveAside(file)) {
                return false;
            }
        }
    }
    if (!files.writeFileAtomically(file, sealed)) return false;
    remember(file);
    m_loadedOnce = true;
    return true;
}

}  // namespace savefiles
