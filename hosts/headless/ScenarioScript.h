// The scenario script language: one command a line, "#" starts a comment, and an inline level
// between "stage N" and "endstage". Parsing only; the runner gives the commands their meaning.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace scenario {

struct Command {
    enum Type {
        Seed, Stage, StageText, Level, Start, Wait, TouchDown, TouchMove, TouchUp, Link, Tap, Drag,
        KeyBack, Dump, Expect, Screenshot, Clock, Restart, Corrupt, SaveLoop, Login, Purchase, Tools, Online
    };
    Type type;
    int line = 0;
    long long number = 0;          // seed value, level number, saveloop count
    double seconds = 0;            // wait, clock
    float x = 0, y = 0;            // touch point in design units
    std::vector<std::pair<int, int>> cells;  // link / tap / drag: (row, col); a touch at a cell: one
    std::vector<int> counts;       // tools: hammer, scissors, magic wand, bomb
    std::string text;              // stage file, inline level text, screenshot file, expect key, corrupted file,
                                   // purchased product
    std::string op;                // expect operator: == != < <= > >=
    std::string value;             // expect value, as written
};

struct Script {
    std::vector<Command> commands;
    std::vector<std::string> errors;  // "line N: message"
    bool ok() const { return errors.empty(); }
};

Script parseScript(std::string_view text);

}  // namespace scenario
