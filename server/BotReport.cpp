// A markdown table read by its header's names, so that a column added to the report moves nothing.
#include "BotReport.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <vector>

namespace svc {
namespace {

std::string trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

// "| a | b |" -> {"a", "b"}
std::vector<std::string> cells(const std::string& line) {
    // Text after the last bar is dropped, so a row without a closing bar loses its last cell: "| a
    // | b" gives only "a". A line that does not start with a bar gives no cells, which the reader
    // takes as the end of a table.
    std::vector<std::string> out;
    std::string_view rest(line);
    if (rest.empty() || rest.front() != '|') return out;
    rest.remove_prefix(1);
    for (size_t bar; (bar = rest.find('|')) != std::string_view::npos; rest.remove_prefix(bar + 1))
        out.push_back(trim(rest.substr(0, bar)));
    return out;
}

// The whole text must be one number: "57.5" passes, "57.5 %" and the empty text do not.
bool number(const std::string& text, double& v) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

BotReport readBotReport(const std::string& path) {
    BotReport report;
    report.path = path;
    std::ifstream in(path);
    if (!in) {
        report.problem = "not found";
        return report;
    }
    int levelColumn = -1, winColumn = -1, intervalColumn = -1;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> row = cells(line);
        if (row.empty()) {
            // Dropping the level column makes the next row with cells be tried as a header, so one
            // report can hold several tables.
            levelColumn = -1;
            continue;
        }
        if (levelColumn < 0) {
            for (size_t i = 0; i < row.size(); ++i) {
                if (row[i] == "level") levelColumn = static_cast<int>(i);
                if (row[i] == "win %") winColumn = static_cast<int>(i);
                if (row[i] == "95 % interval") intervalColumn = static_cast<int>(i);
            }
            if (winColumn < 0 || intervalColumn < 0) levelColumn = -1;
            continue;
        }
        const size_t needed = static_cast<size_t>(std::max({levelColumn, winColumn, intervalColumn}));
        // Keeps the indexing below in range: with the columns at 0, 3 and 4 a row needs five
        // cells.
        if (row.size() <= needed) continue;
        int level = 0;
        const std::string& l = row[static_cast<size_t>(levelColumn)];
        auto [end, ec] = std::from_chars(l.data(), l.data() + l.size(), level);
        const std::string& interval = row[static_cast<size_t>(intervalColumn)];
        const size_t dash = interval.find('-');
        BotLevel b;
        // The dashes under the header end here, as "---" is no integer, and so does an interval
        // such as "41.2 - 55.0", whose parts keep their spaces; "41.2-55.0" splits into 41.2 and
        // 55.0.
        if (ec != std::errc() || end != l.data() + l.size() || level < 1 || dash == std::string::npos ||
            !number(row[static_cast<size_t>(winColumn)], b.winPercent) ||
            !number(interval.substr(0, dash), b.lowPercent) ||
            !number(interval.substr(dash + 1), b.highPercent))
            continue;
        // A level met twice keeps the figures of its later row.
        report.levels[level] = b;
    }
    if (report.levels.empty()) report.problem = "holds no levels table";
    return report;
}

}  // namespace svc
