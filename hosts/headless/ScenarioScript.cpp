// Parser of scenario scripts. Every malformed line is reported with its number and the run does
// not start, so a typo never turns into a silently skipped check.
#include "hosts/headless/ScenarioScript.h"

#include "board/rules/ToolRules.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <iterator>
#include <sstream>

#include "hosts/headless/Base64.h"

namespace scenario {

namespace {

// Turns script text into a list of commands, one line at a time: the comment is cut off, the rest
// is split at white space, and the first word picks a branch that checks the arguments and fills a
// fresh Command. A bad line adds an error and is dropped, while parsing goes on so that one pass
// reports as many mistakes as it can. The small converters accept a word only if all of it fits
// the form. Later code relies on the ranges and argument counts checked here, such as a tap having
// one cell, and does not test them again.
std::vector<std::string> words(std::string_view line) {
    std::vector<std::string> out;
    std::istringstream in{std::string(line)};
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// The whole word must be a decimal number: "5x" stops early and fails, an empty word fails, and so
// do "+5" and a value too large for long long. `out` may already be written when this returns
// false ("5x" leaves 5), so use it only after a true result.
bool toInt(const std::string& s, long long& out) {
    const char* b = s.data();
    const char* e = s.data() + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e && b != e;
}

// As strict about leftovers as toInt, so "2s" fails. strtod also reads "nan" and "inf", which is
// why callers with a range write !(x >= 0) instead of x < 0: every comparison with NaN is false,
// so the negated form rejects it, and the upper limit rejects infinity.
bool toReal(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size();
}

// Reads "R,C" split at the first comma: "2,3" gives row 2, column 3, while "2,3,4" fails because
// "3,4" is not a number. No spaces are possible, since the line was split at them before.
bool toCell(const std::string& s, std::pair<int, int>& out) {
    size_t comma = s.find(',');
    if (comma == std::string::npos) return false;
    long long r = 0, c = 0;
    if (!toInt(s.substr(0, comma), r) || !toInt(s.substr(comma + 1), c)) return false;
    // The limit is the widest range of cells a script can name. Whether the current board has the
    // cell is checked only when the command runs.
    if (r < 0 || r > 7 || c < 0 || c > 7) return false;
    out = {static_cast<int>(r), static_cast<int>(c)};
    return true;
}

// "WxH" in pixels, each side 16..16384 (what the desktop's --size takes).
bool toCanvas(const std::string& s, int& width, int& height) {
    // "960x640" gives 960 and 640; "960x640x2" fails because "640x2" is not a number. `width` and
    // `height` are set only on success, so a failed call leaves them as they were.
    size_t x = s.find('x');
    long long w = 0, h = 0;
    if (x == std::string::npos || !toInt(s.substr(0, x), w) || !toInt(s.substr(x + 1), h)) return false;
    if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// One item of a frames line: "US" (one frame of US microseconds) or "US*K" (K of them).
bool toFrames(const std::string& s, std::pair<long long, long long>& out) {
    size_t star = s.find('*');
    long long us = 0, count = 1;
    // Without a star, substr(0, npos) is the whole word and the count stays 1. So "16667" becomes
    // (16667, 1) and "16667*120" becomes (16667, 120). A length of 0 is allowed, a count of 0 is
    // not.
    if (!toInt(s.substr(0, star), us)) return false;
    if (star != std::string::npos && !toInt(s.substr(star + 1), count)) return false;
    if (us < 0 || us > kMaxFrameMicros || count < 1 || count > kMaxFrameRepeat) return false;
    out = {us, count};
    return true;
}

// A file of the writable folder is named by a plain name: no folder, no way out of it.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

// Cuts at the first "#" wherever it stands, even inside a word, so no argument can contain one.
// Level text after a stage line does not pass through here.
std::string_view stripComment(std::string_view line) {
    size_t hash = line.find('#');
    return hash == std::string_view::npos ? line : line.substr(0, hash);
}

}  // namespace

// The lines are views into `text`, which must stay alive during the call; the commands get their
// own copies of the words. The result may hold both commands and errors, so check ok() before
// running it.
Script parseScript(std::string_view text) {
    Script script;
    std::vector<std::string_view> lines;
    // The <= lets text that ends in a line break yield one more, empty line, which is skipped
    // later; empty text gives one empty line. When no break is left, `end` becomes the size and
    // `pos` moves past it, which ends the loop.
    for (size_t pos = 0; pos <= text.size();) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    // Only notes the error. Each branch must leave the line itself with continue (or break)
    // afterwards, or the bad command would still be added at the end of the loop.
    auto fail = [&](int line, const std::string& msg) {
        script.errors.push_back("line " + std::to_string(line) + ": " + msg);
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        int lineNo = static_cast<int>(i) + 1;
        std::vector<std::string> w = words(stripComment(lines[i]));
        // Blank and comment-only lines are skipped, but they have been counted, so the numbers in
        // messages match what an editor shows.
        if (w.empty()) continue;
        // A new command for each line, so cells or counts collected before an argument turned out
        // bad disappear with it.
        Command cmd{};
        cmd.line = lineNo;
        const std::string& key = w[0];
        // The number of arguments without the command word, so the last one is w[argc]. The
        // conditions below test argc before they touch w[1] and beyond; keep that order, as it is
        // what stops reads past the end.
        size_t argc = w.size() - 1;
        long long n = 0;
        if (key == "seed") {
            // The upper limit is the largest 32-bit unsigned value, so the runner's cast to
            // uint32_t loses nothing.
            if (argc != 1 || !toInt(w[1], n) || n < 0 || n > 0xFFFFFFFFll) {
                fail(lineNo, "usage: seed N (0..4294967295)");
                continue;
            }
            cmd.type = Command::Seed;
            cmd.number = n;
        } else if (key == "stage") {
            if (argc < 1 || argc > 2 || !toInt(w[1], n) || n < 1 || n > 9999) {
                fail(lineNo, "usage: stage N FILE, or stage N followed by level text and endstage");
                continue;
            }
            cmd.number = n;
            // The argument count selects the form: with a file name the line is complete, without
            // one the following lines are the level.
            if (argc == 2) {
                cmd.type = Command::Stage;
                cmd.text = w[2];
            } else {
                // The level text is kept verbatim: "#" is a grid cell there, not a comment.
                cmd.type = Command::StageText;
                size_t j = i + 1;
                bool closed = false;
                for (; j < lines.size(); ++j) {
                    // Only a line holding the single word endstage closes the text; spaces around
                    // it do not matter. Comments are not cut off here, so "endstage # done" has
                    // three words and is taken as level text.
                    std::vector<std::string> lw = words(lines[j]);
                    if (lw.size() == 1 && lw[0] == "endstage") {
                        closed = true;
                        break;
                    }
                    cmd.text.append(lines[j]).push_back('\n');
                }
                if (!closed) {
                    // The search for endstage has run to the end of the script, so no lines are
                    // left to parse, and break ends the outer loop. The error carries the number
                    // of the stage line, where the text began.
                    fail(lineNo, "stage text is not closed by endstage");
                    break;
                }
                // Moves on to the endstage line; the loop's own increment then steps past it.
                // Without this the level's rows would be parsed as commands.
                i = j;
            }
        } else if (key == "level") {
            if (argc != 1 || !toInt(w[1], n) || n < 1 || n > 9999) {
                fail(lineNo, "usage: level N");
                continue;
            }
            cmd.type = Command::Level;
            cmd.number = n;
        } else if (key == "reach") {
            if (argc != 1 || !toInt(w[1], n) || n < 1 || n > 100) {
                fail(lineNo, "usage: reach N (1..100)");
                continue;
            }
            cmd.type = Command::Reach;
            cmd.number = n;
        } else if (key == "start" || key == "dump" || key == "map") {
            if (argc != 0) {
                fail(lineNo, key + " takes no arguments");
                continue;
            }
            cmd.type = key == "start" ? Command::Start : key == "dump" ? Command::Dump : Command::Map;
        } else if (key == "complete") {
            // complete A[-B] STARS: the levels stored as won with that many stars.
            long long a = 0, b = 0, stars = 0;
            // The dash is looked for only when both arguments are there, since w[1] might not
            // exist otherwise.
            const size_t dash = argc == 2 ? w[1].find('-') : std::string::npos;
            bool good = argc == 2 && toInt(w[2], stars) && stars >= 0 && stars <= 3;
            // A single level is stored as a range of one: the comma expression copies `a` to `b`
            // and yields true. "complete 5 3" gives levels 5 to 5 with 3 stars, "complete 3-7 2"
            // gives 3 to 7 with 2. A reversed range such as 7-3 is refused below by b < a.
            if (good && dash == std::string::npos) good = toInt(w[1], a) && (b = a, true);
            else if (good) good = toInt(w[1].substr(0, dash), a) && toInt(w[1].substr(dash + 1), b);
            if (!good || a < 1 || b < a || b > 100) {
                fail(lineNo, "usage: complete LEVEL[-LEVEL] STARS (levels 1..100, stars 0..3)");
                continue;
            }
            cmd.type = Command::Complete;
            cmd.first = static_cast<int>(a);
            cmd.last = static_cast<int>(b);
            cmd.number = stars;
        } else if (key == "dialog") {
            // The restart question has no button of its own until the play screen's bars exist.
            if (argc != 1 || w[1] != "restart") {
                fail(lineNo, "usage: dialog restart");
                continue;
            }
            cmd.type = Command::Dialog;
            cmd.text = w[1];
        } else if (key == "lives") {
            // toReal writes straight into `cmd.seconds`, and only when the second argument is
            // present; 1800 s is half an hour.
            if (argc < 1 || argc > 2 || !toInt(w[1], n) || n < 0 || n > 5 ||
                (argc == 2 && (!toReal(w[2], cmd.seconds) || !(cmd.seconds >= 0) || cmd.seconds > 1800))) {
                fail(lineNo, "usage: lives N [SECONDS] (0..5 lives, 0..1800 s to the next)");
                continue;
            }
            cmd.type = Command::Lives;
            cmd.number = n;
        } else if (key == "leaves") {
            if (argc != 1 || !toInt(w[1], n) || n < 0 || n > 100000000) {
                fail(lineNo, "usage: leaves N");
                continue;
            }
            cmd.type = Command::Leaves;
            cmd.number = n;
        } else if (key == "record") {
            // record FIELD N (a total, dailyCount, hasDailyReward 0/1), or record achievements (the win's
            // check).
            bool good = (argc == 1 && w[1] == "achievements") ||
                        (argc == 2 && toInt(w[2], n) && n >= -1000000 && n <= 100000000);
            // The field name is not checked here. An unknown one passes the parser and is left to
            // the game's setRecord when the command runs.
            if (!good) {
                fail(lineNo, "usage: record FIELD N | record achievements");
                continue;
            }
            cmd.type = Command::Record;
            cmd.text = w[1];
            // "record achievements" has no number, so 0 is stored for it.
            cmd.number = argc == 2 ? n : 0;
        } else if (key == "scroll") {
            // Uses the `seconds` field for a length in design units; the runner reads it back from
            // there as a float.
            if (argc != 1 || !toReal(w[1], cmd.seconds) || !(cmd.seconds >= 0) || cmd.seconds > 20000) {
                fail(lineNo, "usage: scroll Y (design units up from the map's bottom)");
                continue;
            }
            cmd.type = Command::Scroll;
        } else if (key == "press") {
            if (argc != 1 || w[1].size() > 64 ||
                w[1].find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-") !=
                    std::string::npos) {
                // Only the form of the id is checked. Whether such a button is on the screen
                // depends on the game at that moment and is found out when the press runs.
                fail(lineNo, "usage: press ID (letters, digits, . _ -)");
                continue;
            }
            cmd.type = Command::Press;
            cmd.text = w[1];
        } else if (key == "wait") {
            if (argc != 1 || !toReal(w[1], cmd.seconds) || !(cmd.seconds >= 0) || cmd.seconds > 3600) {
                fail(lineNo, "usage: wait SECONDS (0..3600)");
                continue;
            }
            cmd.type = Command::Wait;
        } else if (key == "clock") {
            // "+S": the sign says the clock only moves forward, as time does between sessions.
            if (argc != 1 || w[1].size() < 2 || w[1][0] != '+' || !toReal(w[1].substr(1), cmd.seconds) ||
                !(cmd.seconds >= 0) || cmd.seconds > 1e9) {
                // "clock +90.5" stores 90.5. A lone "+" is too short, and "+-5" gets through the
                // sign test but fails because -5 is not >= 0.
                fail(lineNo, "usage: clock +SECONDS");
                continue;
            }
            cmd.type = Command::Clock;
        } else if (key == "restart") {
            if (argc != 0) {
                fail(lineNo, "restart takes no arguments");
                continue;
            }
            cmd.type = Command::Restart;
        } else if (key == "saveloop") {
            if (argc != 1 || !toInt(w[1], n) || n < 1) {
                fail(lineNo, "usage: saveloop COUNT (1 or more)");
                continue;
            }
            cmd.type = Command::SaveLoop;
            cmd.number = n;
        } else if (key == "login" || key == "online") {
            if (argc != 0) {
                fail(lineNo, key + " takes no arguments");
                continue;
            }
            cmd.type = key == "login" ? Command::Login : Command::Online;
        } else if (key == "purchase") {
            if (argc != 1) {
                fail(lineNo, "usage: purchase PRODUCT");
                continue;
            }
            cmd.type = Command::Purchase;
            cmd.text = w[1];
        } else if (key == "switch") {
            static const char* const kSwitches[] = {"sound", "music", "notification", "vibration"};
            // The runner maps these same words to its switches, so a new word has to be added in
            // both places.
            if (argc != 1 ||
                std::find(std::begin(kSwitches), std::end(kSwitches), w[1]) == std::end(kSwitches)) {
                fail(lineNo, "usage: switch sound|music|notification|vibration");
                continue;
            }
            cmd.type = Command::Switch;
            cmd.text = w[1];
        } else if (key == "stock") {
            bool good = argc == 4;
            // Stops at the first bad count because `good` is part of the loop condition. This `i`
            // counts arguments and hides the outer line index. On success `counts` has exactly
            // four entries, which the runner indexes without a check.
            for (int i = 1; good && i <= 4; ++i) {
                good = toInt(w[i], n) && n >= 0 && n <= 1'000'000;
                if (good) cmd.counts.push_back(static_cast<int>(n));
            }
            if (!good) {
                fail(lineNo, "usage: stock HAMMER SCISSORS WAND BOMB (0..1000000 each)");
                continue;
            }
            cmd.type = Command::Stock;
        } else if (key == "lessons") {
            if ((argc != 1 && argc != 2) || (w[1] != "done" && w[1] != "clear") ||
                (argc == 2 && (!toInt(w[2], n) || n < 1 || n > 9999))) {
                fail(lineNo, "usage: lessons done|clear [LEVEL]");
                continue;
            }
            cmd.type = Command::Lessons;
            cmd.number = w[1] == "done" ? 1 : 0;
            // `n` was read only if a level was given; 0 otherwise means no particular level, and
            // it cannot clash with a real one, as those start at 1.
            cmd.first = argc == 2 ? static_cast<int>(n) : 0;
        } else if (key == "colourblind") {
            if (argc != 1 || (w[1] != "on" && w[1] != "off")) {
                fail(lineNo, "usage: colourblind on|off");
                continue;
            }
            cmd.type = Command::ColourBlind;
            cmd.number = w[1] == "on" ? 1 : 0;
        } else if (key == "showrate") {
            if (argc != 1 || (w[1] != "on" && w[1] != "off")) {
                fail(lineNo, "usage: showrate on|off");
                continue;
            }
            cmd.type = Command::ShowRate;
            cmd.number = w[1] == "on" ? 1 : 0;
        } else if (key == "handbook") {
            if (argc != 0) {
                fail(lineNo, "handbook takes no arguments");
                continue;
            }
            cmd.type = Command::Handbook;
        } else if (key == "corrupt") {
            if (argc != 1) {
                fail(lineNo, "usage: corrupt FILE");
                continue;
            }
            cmd.type = Command::Corrupt;
            cmd.text = w[1];
        } else if (key == "touch") {
            // A point in design units, or the piece of a cell (a held touch written in cells).
            double x = 0, y = 0;
            std::pair<int, int> cell;
            // The argument count separates the two forms: "touch down 120 88.5" has three and is a
            // point, "touch down 3,4" has two and is a cell.
            bool atPoint = argc == 3 && toReal(w[2], x) && toReal(w[3], y);
            bool atCell = argc == 2 && toCell(w[2], cell);
            if (!atPoint && !atCell) {
                fail(lineNo, "usage: touch down|move|up X Y|R,C");
                continue;
            }
            // A filled `cells` is the runner's sign to use the piece of the cell; x and y then
            // stay 0 and are not looked at.
            if (atCell) cmd.cells.push_back(cell);
            if (w[1] == "down") cmd.type = Command::TouchDown;
            else if (w[1] == "move") cmd.type = Command::TouchMove;
            else if (w[1] == "up") cmd.type = Command::TouchUp;
            else if (w[1] == "cancel") cmd.type = Command::TouchCancel;
            else {
                // Reached with a good position but an unknown phase, so this gets its own message
                // instead of the usage line.
                fail(lineNo, "touch phase must be down, move, up or cancel");
                continue;
            }
            cmd.x = static_cast<float>(x);
            cmd.y = static_cast<float>(y);
        } else if (key == "link" || key == "tap" || key == "drag") {
            // Link and drag take one cell or more, tap exactly one. The runner depends on this
            // when it reads the first and last cell without looking at the length.
            bool good = argc >= 1 && (key != "tap" || argc == 1);
            for (size_t k = 1; good && k < w.size(); ++k) {
                std::pair<int, int> cell;
                good = toCell(w[k], cell);
                cmd.cells.push_back(cell);
            }
            if (!good) {
                fail(lineNo, key == "tap" ? "usage: tap R,C" : "usage: " + key + " R,C R,C ...");
                continue;
            }
            cmd.type = key == "link" ? Command::Link : key == "tap" ? Command::Tap : Command::Drag;
        } else if (key == "tool") {
            // Names are looked up in the game's own tool rules, where a negative index means there
            // is no such tool.
            if (argc != 1 || rules::toolIndexByName(w[1]) < 0) {
                fail(lineNo, "usage: tool hammer|scissors|wand|bomb");
                continue;
            }
            cmd.type = Command::Tool;
            cmd.text = w[1];
        } else if (key == "key") {
            // "key back" presses and releases; a window recording has the two halves apart.
            if (argc < 1 || argc > 2 || w[1] != "back" || (argc == 2 && w[2] != "down" && w[2] != "up")) {
                fail(lineNo, "usage: key back [down|up]");
                continue;
            }
            cmd.type = argc == 1        ? Command::KeyBack
                       : w[2] == "down" ? Command::KeyBackDown
                                        : Command::KeyBackUp;
        } else if (key == "expect") {
            static const char* kOps[] = {"==", "!=", "<", "<=", ">", ">="};
            bool opOk = false;
            // The three words are key, operator and value, so the value cannot contain a space.
            // `opOk` stays false when the count is wrong, which lets one test cover both mistakes.
            if (argc == 3)
                for (const char* op : kOps) opOk = opOk || w[2] == op;
            if (!opOk) {
                fail(lineNo, "usage: expect KEY ==|!=|<|<=|>|>= VALUE");
                continue;
            }
            cmd.type = Command::Expect;
            // Key and value stay plain text. A misspelt key passes here and fails when it is
            // looked up in the dump.
            cmd.text = w[1];
            cmd.op = w[2];
            cmd.value = w[3];
        } else if (key == "playmenu") {
            if (argc != 0) {
                fail(lineNo, "playmenu takes no arguments");
                continue;
            }
            cmd.type = Command::PlayMenu;
        } else if (key == "friends") {
            if (argc != 1 || !toInt(w[1], n) || n < 0 || n > 50) {
                fail(lineNo, "usage: friends N (0..50)");
                continue;
            }
            cmd.type = Command::Friends;
            cmd.number = n;
        } else if (key == "layout") {
            if (argc != 1 && argc != 2) {
                fail(lineNo, "usage: layout NAME [FRONT]");
                continue;
            }
            cmd.type = Command::Layout;
            cmd.text = w[1];
            if (argc == 2) cmd.value = w[2];
        } else if (key == "screenshot") {
            if (argc != 1) {
                fail(lineNo, "usage: screenshot FILE");
                continue;
            }
            cmd.type = Command::Screenshot;
            cmd.text = w[1];
        } else if (key == "framestep") {
            // Before anything runs: the headless game is made with this frame length.
            if (argc != 1 || !toInt(w[1], n) || n < 1000 || n > kMaxFrameMicros) {
                fail(lineNo, "usage: framestep MICROSECONDS (1000.." + std::to_string(kMaxFrameMicros) + ")");
                continue;
            }
            // Comments and blank lines may come before framestep, since only accepted commands are
            // counted. The runner looks for it in the first command alone, so anywhere else it
            // would have no effect.
            if (!script.commands.empty()) {
                fail(lineNo, "framestep must be the first command");
                continue;
            }
            cmd.type = Command::FrameStep;
            cmd.number = n;
        } else if (key == "frames") {
            bool good = argc >= 1;
            // Ends at the first item that does not parse. That item is still pushed, but the
            // command is dropped as a whole, so no frames line runs in part.
            for (size_t k = 1; good && k < w.size(); ++k) {
                std::pair<long long, long long> item;
                good = toFrames(w[k], item);
                cmd.frames.push_back(item);
            }
            if (!good) {
                fail(lineNo, "usage: frames US|US*COUNT ... (US 0.." + std::to_string(kMaxFrameMicros) + ")");
                continue;
            }
            cmd.type = Command::Frames;
        } else if (key == "launch") {
            // Without a canvas: the launch's first screen, the cover, in the game as it runs.
            if (argc >= 1 && !toCanvas(w[1], cmd.width, cmd.height)) {
                fail(lineNo, "usage: launch WxH [game flags], or launch alone (the cover)");
                continue;
            }
            cmd.type = Command::Launch;
            // Everything after the size is passed to the game as its flags, unchecked here. argc
            // >= 1 means `w` has at least two words, so begin() + 2 is valid even with no flags. A
            // launch alone leaves the width at 0, which the runner takes as the cover.
            if (argc >= 1) cmd.words.assign(w.begin() + 2, w.end());
        } else if (key == "resize") {
            // Two separate words here, unlike launch's "WxH". The range is checked on the wide
            // integers first, so the casts to int below cannot overflow.
            long long rw = 0, rh = 0;
            if (argc != 2 || !toInt(w[1], rw) || !toInt(w[2], rh) || rw < 16 || rh < 16 || rw > 16384 ||
                rh > 16384) {
                fail(lineNo, "usage: resize W H (16..16384 pixels)");
                continue;
            }
            cmd.type = Command::Resize;
            cmd.width = static_cast<int>(rw);
            cmd.height = static_cast<int>(rh);
        } else if (key == "background" || key == "foreground") {
            if (argc != 0) {
                fail(lineNo, key + " takes no arguments");
                continue;
            }
            cmd.type = key == "background" ? Command::Background : Command::Foreground;
        } else if (key == "file") {
            // `named` comes first in both tests below because it includes argc >= 2, without which
            // w[2] might not exist.
            bool named = argc >= 2 && isPlainFileName(w[1]);
            bool none = named && argc == 2 && w[2] == "none";
            bool bytes = named && argc <= 3 && (w[2] == "raw" || w[2] == "sealed");
            // The decoded bytes go straight into `cmd.value`. The Base64 word may be left out, so
            // "file a raw" describes an empty file, while "none" with a third argument matches
            // neither form and is refused.
            if (bytes && argc == 3 && !decodeBase64(w[3], cmd.value)) bytes = false;
            if (!none && !bytes) {
                fail(lineNo, "usage: file NAME none|raw BASE64|sealed BASE64 (NAME a plain file name)");
                continue;
            }
            cmd.type = Command::File;
            cmd.text = w[1];
            cmd.op = w[2];
        } else {
            fail(lineNo, "unknown command \"" + key + "\"");
            continue;
        }
        // The only place where commands are added, reached just by lines that passed their checks,
        // so the list keeps the order of the script.
        script.commands.push_back(std::move(cmd));
    }
    return script;
}

}  // namespace scenario
