// The scenario script language: one command a line, "#" starts a comment, and an inline level
// between "stage N" and "endstage". Parsing only; the runner gives the commands their meaning.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace scenario {

// The longest frame a recording holds (the bot plays frames of up to half a second), and how many
// equal frames one item of a frames line may stand for.
constexpr long long kMaxFrameMicros = 1'000'000;
constexpr long long kMaxFrameRepeat = 1'000'000;

struct Command {
    enum Type {
        Seed,
        Stage,
        StageText,
        Level,
        Start,
        Wait,
        TouchDown,
        TouchMove,
        TouchUp,
        Link,
        Tap,
        Drag,
        KeyBack,
        Dump,
        Expect,
        Screenshot,
        Clock,
        Restart,
        Corrupt,
        SaveLoop,
        Tool,
        Press,
        Reach,
        // What a recording of a play adds: the desktop's launch and what its host hands the game.
        FrameStep,
        Frames,
        Launch,
        File,
        Background,
        Foreground,
        Resize,
        KeyBackDown,
        KeyBackUp,
        TouchCancel,
        // The screens: the cover (a launch without a canvas), the map, progress, lives, leaves, scroll.
        Map,
        Complete,
        Lives,
        Leaves,
        Scroll,
        Dialog,
        // A lifetime total or the daily-present state of the save record; the win's achievement check.
        Record,
        // The online services: a login, a purchase, the tool stock, waiting for the web requests.
        Login,
        Purchase,
        Stock,
        Online,
        // The settings: one of the four switches flipped, as its button does.
        Switch,
        // The lessons, the colour-blind switch and the handbook.
        Lessons,
        ColourBlind,
        Handbook,
        // The switch document's "showrate", as the service's answer sets it.
        ShowRate,
        // The layout check of what the running screen shows, named for its report.
        Layout,
        // A logged-in player with friends and their scores, without the web service.
        Friends,
        // The play screen's slide-out menu slid in.
        PlayMenu
    };
    Type type;
    int line = 0;
    long long number = 0;  // seed value, level number, saveloop count, level reached, lives, leaves, stars,
                           // 1/0 for lessons done|clear, colourblind and showrate on|off
    int first = 0, last = 0;  // complete: the levels A-B; lessons: the lesson's level (0: all)
    double seconds = -1;      // wait, clock, lives (the countdown; -1 keeps it), scroll (design units)
    float x = 0, y = 0;       // touch point in design units
    std::vector<std::pair<int, int>> cells;  // link / tap / drag: (row, col); a touch at a cell: one
    std::vector<int> counts;                 // stock: hammer, scissors, magic wand, bomb
    std::string text;   // stage file, inline level text, screenshot file, expect key, corrupted file,
                        // tool name, pressed button's id, purchased product, switch
    std::string op;     // expect operator: == != < <= > >=
    std::string value;  // expect value, as written; file: the bytes
    std::vector<std::pair<long long, long long>> frames;  // frames: (microseconds, count) in order
    std::vector<std::string> words;                       // launch: the game's flags
    int width = 0, height = 0;                            // launch, resize: the canvas in pixels
};

struct Script {
    std::vector<Command> commands;
    std::vector<std::string> errors;  // "line N: message"
    bool ok() const { return errors.empty(); }
};

Script parseScript(std::string_view text);

}  // namespace scenario
