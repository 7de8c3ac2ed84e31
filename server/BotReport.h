// The bot's difficulty report (docs/levels.md, made by ./glim levels-report): each level's win rate
// and its 95 % interval, read once at start so that the operator page can set the players' real
// rates beside them.
#pragma once

#include <map>
#include <string>

namespace svc {

struct BotLevel {
    double winPercent = 0;
    double lowPercent = 0;
    double highPercent = 0;
};

struct BotReport {
    std::string path;
    // Empty when the file was missing or held no levels table; `problem` then says which.
    std::map<int, BotLevel> levels;
    std::string problem;
};

// Reads the table whose header names "level", "win %" and "95 % interval"; rows it cannot read are
// skipped. Never fails: a missing or unreadable file leaves `levels` empty and `problem` set.
BotReport readBotReport(const std::string& path);

}  // namespace svc
