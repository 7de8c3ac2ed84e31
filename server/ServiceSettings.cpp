// Reading and first writing of the settings file. Every member is checked for type and range; the
// file is written with O_EXCL so that two services starting together cannot write two different keys.
#include "ServiceSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Digest.h"
#include "Json.h"
#include "Log.h"

namespace svc {
namespace {

// Generated tokens get 40 characters; one chosen by the operator may be as short as 16.
constexpr size_t kOperatorTokenLength = 40;
constexpr size_t kMinOperatorTokenLength = 16;

// Tells a file that does not exist from one that cannot be opened: only the first may lead to a
// new file, so an unreadable one is not mistaken for a first start.
bool readFile(const std::string& path, std::string& text, bool& missing) {
    std::ifstream in(path, std::ios::binary);
    missing = false;
    if (!in) {
        // errno is read straight after the failed open, before another call can change it.
        missing = errno == ENOENT;
        return false;
    }
    std::ostringstream buffer;
    // An empty file still counts as read; its empty text then fails as JSON in
    // loadServiceSettings.
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

std::string newSettingsText() {
    ServiceSettings defaults;
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    w.SetIndent(' ', 2);
    std::string key = randomAlphanumeric(32);
    std::string token = randomAlphanumeric(kOperatorTokenLength);
    if (key.empty() || token.empty()) return {};
    w.StartObject();
    w.Key("key");
    w.String(key.c_str());
    w.Key("operatorToken");
    w.String(token.c_str());
    w.Key("listen");
    w.String(defaults.listen.c_str());
    w.Key("port");
    w.Int(defaults.port);
    w.Key("db");
    w.String(defaults.db.c_str());
    w.Key("threads");
    w.Int(defaults.threads);
    w.Key("ioThreads");
    w.Int(defaults.ioThreads);
    w.Key("maxConnections");
    w.Int(defaults.maxConnections);
    w.Key("maxHeaderBytes");
    w.Int(defaults.maxHeaderBytes);
    w.Key("headerTimeoutSeconds");
    w.Int(defaults.headerTimeoutSeconds);
    w.Key("idleTimeoutSeconds");
    w.Int(defaults.idleTimeoutSeconds);
    w.Key("bodyTimeoutSeconds");
    w.Int(defaults.bodyTimeoutSeconds);
    w.Key("dbConnections");
    w.Int(defaults.dbConnections);
    w.Key("maxBodyBytes");
    w.Uint64(defaults.maxBodyBytes);
    w.Key("scoreCacheEntries");
    w.Int(defaults.scoreCacheEntries);
    w.Key("defaultShowRate");
    w.Bool(defaults.defaultShowRate);
    w.Key("defaultShowAd");
    w.Int(defaults.defaultShowAd);
    w.Key("games");
    w.StartArray();
    for (const auto& game : defaults.games) w.String(game.c_str());
    w.EndArray();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

// Creates the file only when it does not exist yet; true when it exists afterwards.
bool createSettingsFile(const std::string& path, std::string& error) {
    // The text is ready before the file is opened, so a failing random source leaves no empty file
    // behind.
    std::string text = newSettingsText();
    if (text.empty()) {
        error = "no random source for a new service key";
        return false;
    }
    // O_EXCL makes the test for existence and the creation one step, and mode 0600 applies from
    // the start, so the key is at no moment readable by others.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Another process created the file first. That is success: the key made here is dropped
        // and the caller reads the one on disk.
        if (errno == EEXIST) return true;
        error = "cannot create " + path + ": " + strerror(errno);
        return false;
    }
    // A short write counts as failure, and fsync must succeed before the file is kept. Otherwise
    // it is removed, since a partial file would make the next start fail instead of creating a new
    // one.
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        ::unlink(path.c_str());
        error = "cannot write " + path;
        return false;
    }
    logLine("created %s with a new service key and operator token", path.c_str());
    return true;
}

// Typed access to the members of one JSON object. A missing member succeeds and leaves `out`
// alone, so the default already there stays; a wrong one fills `error` and returns false. Both
// references must outlive the reader.
struct Reader {
    const rapidjson::Value& root;
    std::string& error;

    bool text(const char* name, std::string& out) {
        auto it = root.FindMember(name);
        if (it == root.MemberEnd()) return true;
        if (!it->value.IsString()) return fail(name, "a string");
        out.assign(it->value.GetString(), it->value.GetStringLength());
        return true;
    }
    bool number(const char* name, int& out, int low, int high) {
        auto it = root.FindMember(name);
        if (it == root.MemberEnd()) return true;
        // The type is tested before the value is fetched, as RapidJSON requires. The range is
        // compared in 64 bits, before the cast: 4294967297 could otherwise be narrowed to 1 and
        // pass as a thread count.
        if (!it->value.IsInt64() || it->value.GetInt64() < low || it->value.GetInt64() > high) {
            return fail(
                name, ("a whole number from " + std::to_string(low) + " to " + std::to_string(high)).c_str());
        }
        out = static_cast<int>(it->value.GetInt64());
        return true;
    }
    bool flag(const char* name, bool& out) {
        auto it = root.FindMember(name);
        if (it == root.MemberEnd()) return true;
        if (!it->value.IsBool()) return fail(name, "true or false");
        out = it->value.GetBool();
        return true;
    }
    // Returns false in every case, so a check can report and fail in one statement.
    bool fail(const char* name, const char* expected) {
        error = std::string("\"") + name + "\" must be " + expected;
        return false;
    }
};

}  // namespace

bool isServiceKey(const std::string& key) {
    if (key.size() != 32) return false;
    for (char c : key) {
        // Plain ASCII ranges, where isalnum() would depend on the locale.
        bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!alnum) return false;
    }
    return true;
}

bool loadServiceSettings(const std::string& path, ServiceSettings& settings, std::string& error) {
    std::string text;
    bool missing = false;
    if (!readFile(path, text, missing)) {
        if (!missing) {
            error = "cannot read " + path + ": " + strerror(errno);
            return false;
        }
        if (!createSettingsFile(path, error)) return false;
        if (!readFile(path, text, missing)) {
            error = "cannot read " + path + ": " + strerror(errno);
            return false;
        }
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && (info.st_mode & 077) != 0) {
        logLine("%s can be read by other users; it holds the service key (chmod 600 it)", path.c_str());
    }

    rapidjson::Document doc;
    if (!parseJson(text, doc) || !doc.IsObject()) {
        error = path + " is not a JSON object";
        return false;
    }
    ServiceSettings read;
    std::string why;
    Reader r{doc, why};
    int maxBody = static_cast<int>(read.maxBodyBytes);
    bool ok = r.text("key", read.key) && r.text("operatorToken", read.operatorToken) &&
              r.text("listen", read.listen) && r.number("port", read.port, 0, 65535) &&
              r.text("db", read.db) && r.text("dbRead", read.dbRead) &&
              r.number("threads", read.threads, 1, 4096) && r.number("ioThreads", read.ioThreads, 1, 256) &&
              r.number("maxConnections", read.maxConnections, 1, 1'000'000) &&
              r.number("maxHeaderBytes", read.maxHeaderBytes, 1024, 1 << 20) &&
              r.number("headerTimeoutSeconds", read.headerTimeoutSeconds, 1, 3600) &&
              r.number("idleTimeoutSeconds", read.idleTimeoutSeconds, 1, 86'400) &&
              r.number("bodyTimeoutSeconds", read.bodyTimeoutSeconds, 1, 3600) &&
              r.number("dbConnections", read.dbConnections, 1, 1000) &&
              r.number("maxBodyBytes", maxBody, 1024, 64 << 20) &&
              r.number("scoreCacheEntries", read.scoreCacheEntries, 0, 100'000'000) &&
              r.number("scoreCacheMillis", read.scoreCacheMillis, 10, 600'000) &&
              r.flag("defaultShowRate", read.defaultShowRate) &&
              r.number("defaultShowAd", read.defaultShowAd, 0, 1'000'000);
    if (ok) {
        auto games = doc.FindMember("games");
        if (games != doc.MemberEnd()) {
            bool strings = games->value.IsArray();
            if (strings) {
                read.games.clear();
                for (const auto& g : games->value.GetArray()) {
                    if (!g.IsString() || g.GetStringLength() == 0) {
                        strings = false;
                        break;
                    }
                    read.games.emplace_back(g.GetString(), g.GetStringLength());
                }
            }
            if (!strings) ok = r.fail("games", "an array of game ids");
        }
    }
    if (!ok) {
        error = path + ": " + why;
        return false;
    }
    read.maxBodyBytes = static_cast<size_t>(maxBody);
    if (!isServiceKey(read.key)) {
        error = path + ": \"key\" must be 32 characters of A-Z, a-z and 0-9";
        return false;
    }
    if (!read.operatorToken.empty() && read.operatorToken.size() < kMinOperatorTokenLength) {
        error = path +
                ": \"operatorToken\" must be at least 16 characters (or empty to turn the operator page off)";
        return false;
    }
    static const char* const kKnown[] = {"key",
                                         "operatorToken",
                                         "listen",
                                         "port",
                                         "db",
                                         "dbRead",
                                         "scoreCacheMillis",
                                         "threads",
                                         "ioThreads",
                                         "maxConnections",
                                         "maxHeaderBytes",
                                         "headerTimeoutSeconds",
                                         "idleTimeoutSeconds",
                                         "bodyTimeoutSeconds",
                                         "dbConnections",
                                         "maxBodyBytes",
                                         "games",
                                         "defaultShowRate",
                                         "scoreCacheEntries",
                                         "defaultShowAd"};
    for (const auto& m : doc.GetObject()) {
        bool known = false;
        for (const char* k : kKnown) known = known || jsonText(m.name) == k;
        if (!known)
            logLine("%s: unknown member \"%.*s\" ignored", path.c_str(),
                    static_cast<int>(m.name.GetStringLength()), m.name.GetString());
    }
    settings = std::move(read);
    return true;
}

}  // namespace svc
