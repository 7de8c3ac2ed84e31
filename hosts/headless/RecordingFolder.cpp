// Keeping the recordings few: names carry the start time in milliseconds, zero-padded, so that
// sorting names sorts plays by age; anything else in the folder is left alone.
#include "hosts/headless/RecordingFolder.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/base/Log.h"

namespace scenario::recordings {

namespace fs = std::filesystem;

namespace {

bool isNumbered(const std::string& name, const std::string& prefix, const std::string& suffix) {
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    return digits.find_first_not_of("0123456789-") == std::string::npos;
}

// Removes the oldest files `prefix<digits>.scn` of `folder` until `keep` are left.
void keepNewest(const fs::path& folder, const std::string& prefix, size_t keep) {
    std::error_code ec;
    std::vector<std::string> names;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(ec) && isNumbered(name, prefix, ".scn")) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (size_t i = 0; i + keep < names.size(); ++i) {
        fs::remove(folder / names[i], ec);
        if (ec) gx::log("recordings: cannot remove %s (%s)", names[i].c_str(), ec.message().c_str());
    }
}

std::string padded(int64_t millis) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%013" PRId64, millis < 0 ? 0 : millis);
    return buf;
}

}  // namespace

std::string preparePlayRecording(const std::string& writableFolder, int64_t millis) {
    const fs::path folder = fs::path(writableFolder) / kFolder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) {
        gx::log("recordings: cannot make %s; this play is not recorded", folder.string().c_str());
        return "";
    }
    keepNewest(folder, "play-", kKeptPlays - 1);
    keepNewest(writableFolder, "crash-", kKeptCrashes);
    // Two plays started in the same millisecond get a number after it.
    std::string name = "play-" + padded(millis);
    fs::path path = folder / (name + ".scn");
    for (int k = 2; fs::exists(path, ec) && k < 100; ++k)
        path = folder / (name + "-" + std::to_string(k) + ".scn");
    return path.string();
}

}  // namespace scenario::recordings
