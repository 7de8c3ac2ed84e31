// assetgen: writes the game's whole asset tree (pictures, fonts, sounds, armatures, particles).
// Usage: assetgen --out DIR [--sheet FILE.png] [--font TTF] [--font-license FILE] [--check LIST]
#include "Draw.h"
#include "Jobs.h"
#include "Output.h"
#include "Sheet.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Options {
    std::string out, sheet, check;
    std::string font = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
    std::string fontLicense = "/usr/share/doc/fonts-comfortaa/copyright";
};

void usage() {
    std::fprintf(
        stderr,
        "usage: assetgen --out DIR [--sheet FILE.png] [--font TTF] [--font-license FILE] [--check LIST]\n");
}

// Gives false for an unknown option, an option without its value, or a command line without --out;
// main then prints the usage and exits with 2. A repeated option keeps its last value.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the option and moves i onto it, so that the loop's ++i lands on
        // the next option: with "--out DIR" at 1 and 2, i becomes 2 here and 3 for the next round.
        auto value = [&](std::string& dst) {
            if (i + 1 >= argc) return false;
            dst = argv[++i];
            return true;
        };
        bool ok = true;
        if (a == "--out") ok = value(o.out);
        else if (a == "--sheet") ok = value(o.sheet);
        else if (a == "--font") ok = value(o.font);
        else if (a == "--font-license") ok = value(o.fontLicense);
        else if (a == "--check") ok = value(o.check);
        else ok = false;
        if (!ok) return false;
    }
    return !o.out.empty();
}

// ok is false when the file can't be opened. An empty file still gives ok true, because the
// insertion that copies nothing marks s as failed and not in; that is why copyFont tests for empty
// text as well.
std::string readFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    ok = bool(in) || in.eof();
    return s.str();
}

// The game's TrueType font and its licence, copied from the installed font package.
bool copyFont(assetgen::Output& out, const Options& o) {
    bool ok = false;
    std::string ttf = readFile(o.font, ok);
    if (!ok || ttf.empty()) {
        std::fprintf(stderr, "assetgen: cannot read the font %s\n", o.font.c_str());
        return false;
    }
    out.file("fonts/HAMRFAT.TTF", ttf);
    std::string licence = readFile(o.fontLicense, ok);
    if (!ok || licence.empty()) {
        std::fprintf(stderr, "assetgen: cannot read the font licence %s\n", o.fontLicense.c_str());
        return false;
    }
    out.file("fonts/HAMRFAT.LICENSE.txt",
             "fonts/HAMRFAT.TTF is an unmodified copy of Comfortaa Bold (Debian package fonts-comfortaa),\n"
             "licensed under the SIL Open Font License 1.1, reproduced below with its copyright notice.\n\n" +
                 licence);
    return true;
}

// Every path on the list (one a line, '#' starts a comment) must now exist in the tree.
bool checkList(const std::string& root, const std::string& list) {
    std::ifstream in(list);
    if (!in) {
        std::fprintf(stderr, "assetgen: cannot read %s\n", list.c_str());
        return false;
    }
    std::string line;
    int missing = 0;
    while (std::getline(in, line)) {
        // Without a '#', find gives end() and nothing is erased. The loop below then drops
        // trailing blanks, including the '\r' of a CRLF file: "a.png  # icon" becomes "a.png".
        // Leading blanks stay part of the path.
        line.erase(std::find(line.begin(), line.end(), '#'), line.end());
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
        if (line.empty()) continue;
        if (!std::filesystem::exists(std::filesystem::path(root) / line)) {
            std::fprintf(stderr, "assetgen: missing %s\n", line.c_str());
            // Counting instead of returning lets one run name every missing path.
            ++missing;
        }
    }
    return missing == 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        usage();
        return 2;
    }
    auto started = std::chrono::steady_clock::now();
    assetgen::loadFont(o.font);
    bool ok = true;
    {
        // The inner block ends the life of out and the jobs before unloadFont runs.
        assetgen::Output out(o.out, !o.sheet.empty());
        if (!o.sheet.empty()) out.keepFull(assetgen::sheetPreviewSources());
        std::vector<assetgen::Job> jobs;
        assetgen::soundJobs(jobs);  // the slowest first
        assetgen::sceneJobs(jobs);
        assetgen::pieceJobs(jobs);
        assetgen::uiJobs(jobs);
        assetgen::fontJobs(jobs);
        assetgen::animationJobs(jobs);
        assetgen::symbolJobs(jobs);
        assetgen::portraitJobs(jobs);

        // Shared by the workers: each next++ hands out a different index, so no job runs twice.
        // With 3 jobs and 2 threads, the indices 3 and 4 end the two loops. The jobs vector must
        // not change while they run.
        std::atomic<size_t> next{0};
        // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into
        // 1, and 16 into 4.
        unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t)
            pool.emplace_back([&] {
                // Jobs on different threads use the same out at the same time, in no fixed order
                // of completion.
                for (size_t i = next++; i < jobs.size(); i = next++) jobs[i](out);
            });
        for (auto& t : pool) t.join();

        // Needs the joins above, so that failed() covers every job. copyFont stands first so that
        // it runs even after a failed job.
        ok = copyFont(out, o) && !out.failed();
        if (ok && !o.check.empty()) ok = checkList(o.out, o.check);
        if (ok && !o.sheet.empty()) {
            ok = assetgen::writeSheet(out, o.sheet);
            if (!ok) std::fprintf(stderr, "assetgen: cannot write the sheet %s\n", o.sheet.c_str());
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::fprintf(stderr, "assetgen: %zu files in %s (%.1f s)\n", out.written().size(), o.out.c_str(),
                     seconds);
    }
    assetgen::unloadFont();
    return ok ? 0 : 1;
}
