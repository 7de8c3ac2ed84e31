// Level source parser and checker. Every problem is reported with its line so that a broken level
// stops the build at the place to fix.
#include "board/levelfile/LevelSource.h"

#include <charconv>
#include <cstdint>
#include <set>

#include "board/rules/Pieces.h"
#include "board/rules/Slopes.h"

namespace levelc {
namespace {

// One table serves both directions: the name stands for a colour in keyword lines and messages,
// the letter stands for it in the grid.
struct ColourInfo {
    int id;
    const char* name;
    char letter;
};

// Ids, names and letters must each stay unique, because the lookups take the first match. H and h
// cannot become colour letters, since cellCodeForSymbol tests those symbols before it reaches this
// table.
constexpr ColourInfo kColours[] = {
    {1, "lightpink", 'L'},
    {2, "green", 'G'},
    {3, "yellow", 'Y'},
    {4, "orange", 'O'},
    {5, "pink", 'P'},
    {6, "red", 'R'},
    {7, "blue", 'B'},
    {8, "purple", 'U'},
    {9, "grey", 'E'},
    {10, "bluepurple", 'V'},
    {pieces::kAnchor, "anchor", 'A'},
    {pieces::kPoison, "poison", 'X'},
    {pieces::kBalloon, "balloon", '@'},
};

using pieces::kAnchor;

// The whole word must be a number: "+5" gives 5, while "5x", a lone "+", an empty word and a value
// too large for long long give nothing.
std::optional<long long> parseInteger(std::string_view word) {
    long long value = 0;
    const char* begin = word.data();
    const char* end = word.data() + word.size();
    // std::from_chars accepts a minus sign but no plus sign, so the plus is stepped over by hand.
    if (begin != end && *begin == '+') {
        ++begin;
    }
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || begin == end) {
        return std::nullopt;
    }
    return value;
}

// The words are views into the line, so they are valid only as long as the text they were cut
// from. A carriage return counts as a blank, which lets files with Windows line ends parse the
// same way.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            ++i;
        }
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

// Reads the text in one pass with two states, outside and inside the grid. A problem is noted and
// reading goes on, so one run can report several. The text is held as a view and must outlive the
// parser, and run() moves the result out, so a parser serves for one run.
class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text) {}

    ParseResult run() {
        size_t pos = 0;
        int lineNo = 0;
        // The bound includes the end of the text, so an empty text still gives one empty line. A
        // text that ends in a line break gives one more empty line after it, which is skipped like
        // any blank one.
        while (pos <= m_text.size()) {
            size_t end = m_text.find('\n', pos);
            if (end == std::string_view::npos) {
                end = m_text.size();
            }
            ++lineNo;
            handleLine(lineNo, m_text.substr(pos, end - pos));
            if (end == m_text.size()) {
                break;
            }
            pos = end + 1;
        }
        // An open grid is reported on the line that began it, since the end of the text says
        // little about where "end" was forgotten. The rows read so far are still laid out below.
        if (m_inGrid) {
            error(m_result.level.gridLine, "grid is not closed by \"end\"");
        }
        finishGrid();
        return std::move(m_result);
    }

private:
    void error(int line, std::string message) { m_result.errors.push_back({line, std::move(message)}); }

    void handleLine(int lineNo, std::string_view raw) {
        std::vector<std::string_view> words = splitWords(raw);
        if (m_inGrid) {
            // "end" closes the grid only when it stands alone. Next to other words it is read as a
            // cell symbol and reported as unknown.
            if (words.size() == 1 && words[0] == "end") {
                m_inGrid = false;
                return;
            }
            // "#" is a cell inside the grid, so the grid carries no comments; blank lines are skipped.
            if (words.empty()) {
                return;
            }
            gridRow(lineNo, words);
            return;
        }
        if (words.empty() || words[0].starts_with("#")) {
            return;
        }
        // Trailing comments outside the grid.
        for (size_t i = 1; i < words.size(); ++i) {
            // The cut is made at a word that begins with "#", so "moves 20 # easy" keeps one
            // argument, while a "#" in the middle of a word stays part of it.
            if (words[i].starts_with("#")) {
                words.resize(i);
                break;
            }
        }
        std::string_view key = words[0];
        std::vector<std::string_view> args(words.begin() + 1, words.end());
        if (key == "moves") {
            moves(lineNo, args);
        } else if (key == "target") {
            target(lineNo, args);
        } else if (key == "stars") {
            stars(lineNo, args);
        } else if (key == "spawn") {
            spawnWeights(lineNo, args);
        } else if (key == "seed") {
            seed(lineNo, args);
        } else if (key == "grid") {
            // A second grid is an error but is still read, so mistakes in its rows are reported in
            // the same run.
            if (m_result.level.gridLine != 0) {
                error(lineNo,
                      "a second grid (the first is on line " + std::to_string(m_result.level.gridLine) + ")");
            }
            if (!args.empty()) {
                error(lineNo, "\"grid\" takes nothing on its line; the rows follow it");
            }
            m_result.level.gridLine = lineNo;
            m_inGrid = true;
        } else {
            error(lineNo, "unknown keyword \"" + std::string(key) + "\"");
        }
    }

    // Reports its own error and then returns nothing, so callers just test the result. Both bounds
    // are allowed values, and `what` opens the message.
    std::optional<long long> integer(int lineNo, std::string_view word, const char* what, long long lo,
                                     long long hi) {
        std::optional<long long> value = parseInteger(word);
        if (!value) {
            error(lineNo, std::string(what) + " \"" + std::string(word) + "\" is not a whole number");
            return std::nullopt;
        }
        if (*value < lo || *value > hi) {
            error(lineNo, std::string(what) + " " + std::to_string(*value) + " is outside " +
                              std::to_string(lo) + ".." + std::to_string(hi));
            return std::nullopt;
        }
        return value;
    }

    std::optional<int> colour(int lineNo, std::string_view word) {
        std::optional<int> id = colourByName(word);
        if (!id) {
            error(lineNo, "unknown colour \"" + std::string(word) + "\"");
        }
        return id;
    }

    void moves(int lineNo, const std::vector<std::string_view>& args) {
        if (m_result.level.movesLine != 0) {
            error(lineNo, "moves given twice");
            return;
        }
        // The line is noted before its argument is checked. Otherwise a faulty "moves" line would
        // also be reported by checkLevel as having no "moves" line at all.
        m_result.level.movesLine = lineNo;
        if (args.size() != 1) {
            error(lineNo, "\"moves\" takes one number");
            return;
        }
        if (auto v = integer(lineNo, args[0], "moves", 1, INT8_MAX)) {
            m_result.level.moves = static_cast<int>(*v);
        }
    }

    // Accepts three forms, told apart by the number of words and the first one. "ice" is tried
    // before the colours because it is not a colour name. A target and its line are pushed
    // together, which keeps targets and targetLines in step for checkLevel.
    void target(int lineNo, const std::vector<std::string_view>& args) {
        LevelSource& level = m_result.level;
        if (args.size() == 4 && args[0] == "raw") {
            // The three numbers are parsed before any is tested, so each bad one gets its own
            // message. The raw form lets zero and negative values through; checkLevel turns those
            // down.
            auto type = integer(lineNo, args[1], "target type", INT8_MIN, INT8_MAX);
            auto id = integer(lineNo, args[2], "target id", INT8_MIN, INT8_MAX);
            auto value = integer(lineNo, args[3], "target value", INT16_MIN, INT16_MAX);
            if (type && id && value) {
                level.targets.emplace_back(static_cast<int>(*type), static_cast<int>(*id),
                                           static_cast<int>(*value));
                level.targetLines.push_back(lineNo);
            }
            return;
        }
        if (args.size() == 2 && args[0] == "ice") {
            if (auto value = integer(lineNo, args[1], "target value", 1, INT16_MAX)) {
                level.targets.emplace_back(kTargetIce, 0, static_cast<int>(*value));
                level.targetLines.push_back(lineNo);
            }
            return;
        }
        if (args.size() == 2) {
            auto id = colour(lineNo, args[0]);
            auto value = integer(lineNo, args[1], "target value", 1, INT16_MAX);
            // A target's colour is a single byte in the stage file.
            if (id && (*id < INT8_MIN || *id > INT8_MAX)) {
                // A colour given as a number may use 16 bits, so an id such as 300 passes colour()
                // and is stopped here.
                error(lineNo, "target colour " + std::to_string(*id) + " is outside -128..127");
                return;
            }
            if (id && value) {
                level.targets.emplace_back(kTargetCollect, *id, static_cast<int>(*value));
                level.targetLines.push_back(lineNo);
            }
            return;
        }
        error(lineNo, "\"target\" takes a colour and a count, \"ice\" and a count, or \"raw\" type id value");
    }

    // Takes any number of thresholds and drops the words that are not numbers. How many there are,
    // their signs and their order are left to checkLevel.
    void stars(int lineNo, const std::vector<std::string_view>& args) {
        if (m_result.level.starsLine != 0) {
            error(lineNo, "stars given twice");
            return;
        }
        m_result.level.starsLine = lineNo;
        for (std::string_view word : args) {
            if (auto v = integer(lineNo, word, "star threshold", INT32_MIN, INT32_MAX)) {
                m_result.level.starScores.push_back(static_cast<int>(*v));
            }
        }
    }

    void spawnWeights(int lineNo, const std::vector<std::string_view>& args) {
        // "spawn" may be given on several lines, whose pairs add up in order. The first line is
        // the one kept, so checkLevel reports problems with the weights there.
        if (m_result.level.spawnLine == 0) {
            m_result.level.spawnLine = lineNo;
        }
        // An odd number of words leaves it unclear which weight belongs to which colour, so the
        // whole line is dropped. In an even line a bad pair is skipped and the other pairs are
        // kept.
        if (args.empty() || args.size() % 2 != 0) {
            error(lineNo, "\"spawn\" takes pairs of colour and weight");
            return;
        }
        for (size_t i = 0; i + 1 < args.size(); i += 2) {
            std::optional<int> id = colour(lineNo, args[i]);
            auto weight = integer(lineNo, args[i + 1], "spawn weight", INT8_MIN, INT8_MAX);
            if (id && weight) {
                m_result.level.spawnWeights.emplace_back(*id, static_cast<int>(*weight));
            }
        }
    }

    // As with targets, the rule and its line are pushed together, so index i means the same rule
    // in seeds and seedLines.
    void seed(int lineNo, const std::vector<std::string_view>& args) {
        if (args.size() != 2) {
            error(lineNo, "\"seed\" takes a move and a count");
            return;
        }
        auto move = integer(lineNo, args[0], "seed move", INT16_MIN, INT16_MAX);
        auto count = integer(lineNo, args[1], "seed count", INT8_MIN, INT8_MAX);
        if (move && count) {
            m_result.level.seeds.emplace_back(static_cast<int>(*move), static_cast<int>(*count));
            m_result.level.seedLines.push_back(lineNo);
        }
    }

    void gridRow(int lineNo, const std::vector<std::string_view>& words) {
        std::vector<int> row;
        for (std::string_view word : words) {
            std::optional<int> code = cellCodeForSymbol(word);
            if (!code) {
                error(lineNo, "unknown cell symbol \"" + std::string(word) + "\"");
                // Code 0, an outside cell, stands in for the unknown symbol so that the row keeps
                // its length and does not draw a second error about its width.
                code = 0;
            }
            row.push_back(*code);
        }
        if (m_rows.empty()) {
            m_firstRowLine = lineNo;
        } else if (row.size() != m_rows.front().size()) {
            error(lineNo, "row has " + std::to_string(row.size()) + " cells, the first row (line " +
                              std::to_string(m_firstRowLine) + ") has " +
                              std::to_string(m_rows.front().size()));
        }
        // A row of the wrong width is kept too, so that row i of the grid still matches entry i of
        // gridRowLines.
        m_rows.push_back(std::move(row));
        m_result.level.gridRowLines.push_back(lineNo);
    }

    // Flattens the rows, top row first, to the width of the first one: shorter rows are filled up
    // with 0 and longer ones are cut. Rows of 3 and 2 cells give 3 columns, 2 rows and 6 cells,
    // the last being 0. That keeps the cell count at rows times columns, as checkRefill needs.
    void finishGrid() {
        LevelSource& level = m_result.level;
        if (m_rows.empty()) {
            return;
        }
        level.rows = static_cast<int>(m_rows.size());
        level.columns = static_cast<int>(m_rows.front().size());
        for (const std::vector<int>& row : m_rows) {
            for (int c = 0; c < level.columns; ++c) {
                level.cells.push_back(c < static_cast<int>(row.size()) ? row[static_cast<size_t>(c)] : 0);
            }
        }
    }

    std::string_view m_text;
    ParseResult m_result;
    bool m_inGrid = false;
    std::vector<std::vector<int>> m_rows;
    int m_firstRowLine = 0;
};

bool blocksFalls(int code) { return pieces::isBlockingKind(pieces::kindOf(code)); }

// Nothing falls across an outside cell or a slope, so a piece cell below one is refilled only by a
// slide off a slope beside it (a slope on the left slides right, a mirrored one on the right slides
// left). Without one, the first clear there leaves a hole for the rest of the level.
template <typename Fail>
void checkRefill(const LevelSource& level, Fail& fail) {
    // The lookup below has no bounds check, so a level whose cell count does not match its size is
    // left alone.
    if (level.columns <= 0 || level.rows <= 0 ||
        level.cells.size() != static_cast<size_t>(level.columns) * static_cast<size_t>(level.rows)) {
        return;
    }
    auto at = [&](int line, int col) {
        return level
            .cells[static_cast<size_t>(line) * static_cast<size_t>(level.columns) + static_cast<size_t>(col)];
    };
    for (int c = 0; c < level.columns; ++c) {
        // Both flags describe the column above the current cell: `blocked` once something there
        // stops falling pieces, `relieved` once a slope beside the column feeds pieces in again
        // below it.
        bool blocked = false;
        bool relieved = false;
        for (int line = 0; line < level.rows; ++line) {  // top row first
            const int code = at(line, c);
            if (blocksFalls(code)) {
                blocked = true;
                // A feed higher up cannot get past this cell, so the cells below need a new one.
                relieved = false;
                continue;
            }
            // The slopes are looked at before the test below, so a cell right beside one already
            // counts as refilled. The relief also holds for the cells further down, because pieces
            // that slide in go on falling.
            if ((c > 0 && rules::feedsGapOnItsRight(pieces::kindOf(at(line, c - 1)))) ||
                (c + 1 < level.columns && rules::feedsGapOnItsLeft(pieces::kindOf(at(line, c + 1))))) {
                relieved = true;
            }
            // In a column of ".", "#", "." with no slope beside it, the top cell passes, the
            // outside cell sets `blocked` and the lower cell is reported.
            if (blocked && !relieved && pieces::holdsPiece(code)) {
                const int sourceLine = static_cast<size_t>(line) < level.gridRowLines.size()
                                           ? level.gridRowLines[static_cast<size_t>(line)]
                                           : level.gridLine;
                fail(sourceLine, "the cell in column " + std::to_string(c + 1) +
                                     " lies below an outside cell or slope and would never be refilled");
                // Leaves the whole check, so a level gets at most one report of this kind, for the
                // leftmost column concerned.
                return;
            }
        }
    }
}

}  // namespace

// Names are matched exactly, including case, and come before numbers, so "red" and "6" both give
// 6. A number lets a level use an id that has no name; it must fit 16 bits.
std::optional<int> colourByName(std::string_view word) {
    for (const ColourInfo& info : kColours) {
        if (word == info.name) {
            return info.id;
        }
    }
    if (auto number = parseInteger(word); number && *number >= INT16_MIN && *number <= INT16_MAX) {
        return static_cast<int>(*number);
    }
    return std::nullopt;
}

// The reverse of colourByName: an id without a name comes out as its number, which colourByName
// can read back.
std::string colourName(int colourId) {
    for (const ColourInfo& info : kColours) {
        if (info.id == colourId) {
            return info.name;
        }
    }
    return std::to_string(colourId);
}

// Turns one grid word into a cell code. Red, with id 6, shows the pattern: "R" gives 506, "R~" 606
// and "R!" 906. "=" followed by a number gives that code directly, as long as it fits 16 bits.
std::optional<int> cellCodeForSymbol(std::string_view symbol) {
    if (symbol.empty()) {
        return std::nullopt;
    }
    if (symbol[0] == '=') {
        auto value = parseInteger(symbol.substr(1));
        if (!value || *value < INT16_MIN || *value > INT16_MAX) {
            return std::nullopt;
        }
        return static_cast<int>(*value);
    }
    if (symbol == ".") return 101;
    if (symbol == "~" || symbol == ".~") return 201;
    if (symbol == "#") return 0;
    if (symbol == "H") return 300;
    if (symbol == "h") return 400;
    if (symbol == "\\") return 700;
    if (symbol == "/") return 800;
    // A known letter with an unknown ending, such as "R?", matches none of the three suffixes. The
    // loop then runs out and the symbol is refused.
    for (const ColourInfo& info : kColours) {
        if (symbol[0] != info.letter) {
            continue;
        }
        std::string_view suffix = symbol.substr(1);
        if (suffix.empty()) return 500 + info.id;
        if (suffix == "~") return 600 + info.id;
        if (suffix == "!") return 900 + info.id;
    }
    return std::nullopt;
}

// The reverse of cellCodeForSymbol: what it returns reads back as the same code for codes within
// 16 bits. Where two spellings exist, as with "~" and ".~", the shorter one is written.
std::string symbolForCellCode(int code) {
    switch (code) {
        case 101:
            return ".";
        case 201:
            return "~";
        case 0:
            return "#";
        case 300:
            return "H";
        case 400:
            return "h";
        case 700:
            return "\\";
        case 800:
            return "/";
        default:
            break;
    }
    const int kind = pieces::kindOf(code);
    const int id = pieces::colourOf(code);
    // Negative codes are kept away from the letters and come out in the "=" form, as do fixed
    // colours whose id has no letter in the table.
    if (code > 0 && pieces::isFixedColourCell(code)) {
        for (const ColourInfo& info : kColours) {
            if (info.id == id) {
                std::string symbol(1, info.letter);
                if (kind == pieces::kFixedIced) symbol += "~";
                if (kind == pieces::kPinned) symbol += "!";
                return symbol;
            }
        }
    }
    return "=" + std::to_string(code);
}

ParseResult parseLevel(std::string_view text) { return Parser(text).run(); }

std::vector<Diagnostic> checkLevel(const LevelSource& level) {
    std::vector<Diagnostic> out;
    auto fail = [&out](int line, std::string message) { out.push_back({line, std::move(message)}); };

    if (level.movesLine == 0) {
        fail(0, "no \"moves\" line");
    }

    // Board.
    if (level.gridLine == 0) {
        fail(0, "no grid");
    } else if (level.rows == 0) {
        fail(level.gridLine, "the grid has no rows");
    } else if (level.columns > 8 || level.rows > 8) {
        fail(level.gridLine, "the board is " + std::to_string(level.columns) + " x " +
                                 std::to_string(level.rows) + "; at most 8 x 8 fits");
    }
    int randomCells = 0, iceCells = 0, anchorCells = 0, pieceCells = 0;
    std::set<int> fixedColours;
    for (int code : level.cells) {
        // Negative codes are legal in the source through "=", but they count towards none of the
        // tallies.
        if (code < 0) {
            continue;
        }
        // These are separate tests because one cell can count in several tallies: an anchor cell,
        // for instance, is a fixed colour and an anchor at once.
        if (pieces::isRandomCell(code)) {
            ++randomCells;
        }
        if (pieces::isIcedCell(code)) {
            ++iceCells;
        }
        if (pieces::holdsPiece(code)) {
            ++pieceCells;
        }
        if (pieces::isFixedColourCell(code)) {
            fixedColours.insert(pieces::colourOf(code));
            if (pieces::isAnchor(pieces::colourOf(code))) {
                ++anchorCells;
            }
        }
    }
    if (level.rows > 0 && pieceCells == 0) {
        fail(level.gridLine, "the grid holds no piece");
    }
    checkRefill(level, fail);

    // Star thresholds: one, two and three stars are read, each harder than the last.
    if (level.starsLine == 0) {
        fail(0, "no \"stars\" line");
    } else if (level.starScores.size() < 3) {
        fail(level.starsLine, "needs three star thresholds, has " + std::to_string(level.starScores.size()));
    } else {
        for (size_t i = 0; i < level.starScores.size(); ++i) {
            if (level.starScores[i] < 0) {
                fail(level.starsLine,
                     "star threshold " + std::to_string(level.starScores[i]) + " is negative");
            }
            // Equal neighbours are refused as well, so 100, 200, 200 is reported. Thresholds after
            // the third are held to the same rule.
            if (i > 0 && level.starScores[i] <= level.starScores[i - 1]) {
                fail(level.starsLine, "star thresholds must increase (" +
                                          std::to_string(level.starScores[i - 1]) + " then " +
                                          std::to_string(level.starScores[i]) + ")");
            }
        }
    }
    if (level.starScores.size() > INT8_MAX) {
        fail(level.starsLine, "more than 127 star thresholds");
    }

    // Spawn weights.
    int total = 0;
    bool spawnsAnchor = false, spawnsOther = false;
    std::set<int> spawnColours;
    for (const JellyProbabilityConfig& entry : level.spawnWeights) {
        if (entry.getJellyProbability() < 0) {
            fail(level.spawnLine, "spawn weight of " + colourName(entry.getJellyId()) + " is negative");
            // A negative weight is left out of the sum, so it cannot hide an excess: 60, 60 and
            // -30 are reported both for the negative weight and for a total of 120.
            continue;
        }
        if (!spawnColours.insert(entry.getJellyId()).second) {
            fail(level.spawnLine, colourName(entry.getJellyId()) + " is listed twice in the spawn weights");
        }
        total += entry.getJellyProbability();
        // A weight of 0 owns none of the drawn numbers, so it sets neither flag.
        if (entry.getJellyProbability() > 0) {
            (entry.getJellyId() == kAnchor ? spawnsAnchor : spawnsOther) = true;
        }
    }
    // A total below 100 is allowed. With weights of 40 and 50, the numbers 91 to 100 belong to no
    // entry and the cell takes its own colour.
    if (total > 100) {
        fail(level.spawnLine, "spawn weights add up to " + std::to_string(total) + ", more than 100");
    }
    if (spawnsAnchor && !spawnsOther) {
        fail(level.spawnLine, "spawn weights can only yield anchors; add other colours");
    }
    if (randomCells > 0 && !spawnsOther) {
        // Points at the weights when there are some, and otherwise at the grid whose random cells
        // need them.
        fail(level.spawnLine ? level.spawnLine : level.gridLine,
             "the grid has random cells but no spawn colour");
    }
    if (level.spawnWeights.size() > INT8_MAX) {
        fail(level.spawnLine, "more than 127 spawn weights");
    }

    // Seeds.
    for (size_t i = 0; i < level.seeds.size(); ++i) {
        const SeedConfig& seed = level.seeds[i];
        int line = i < level.seedLines.size() ? level.seedLines[i] : 0;
        // The parser accepts negative seed numbers as long as they fit their range, so this is
        // where the sign is turned down.
        if (seed.getSeedMove() < 0 || seed.getSeedCount() < 0) {
            fail(line, "seed move and count must not be negative");
        }
    }
    if (level.seeds.size() > INT8_MAX) {
        fail(0, "more than 127 seed rules");
    }

    // Targets: each one must be reachable.
    if (level.targets.empty()) {
        fail(0, "no target");
    }
    if (level.targets.size() > INT8_MAX) {
        fail(0, "more than 127 targets");
    }
    for (size_t i = 0; i < level.targets.size(); ++i) {
        const TargetConfig& target = level.targets[i];
        int line = i < level.targetLines.size() ? level.targetLines[i] : 0;
        // A raw target can arrive here with zero or a negative value. It is reported once and
        // skipped, as asking whether it can be reached would make no sense.
        if (target.getTargetValue() <= 0) {
            fail(line, "target value must be above 0");
            continue;
        }
        // The type is tested before the id, because an ice target carries 0 as its id, which names
        // no colour. Its value is held against the ice cells of the starting grid, so a target of
        // 4 with 3 ice cells fails.
        if (pieces::isIceTarget(target.getTargetType())) {
            if (target.getTargetValue() > iceCells) {
                fail(line, "ice target of " + std::to_string(target.getTargetValue()) + " but the grid has " +
                               std::to_string(iceCells) + " ice cells");
            }
            continue;
        }
        const int id = target.getTargetId();
        // One source is enough for an anchor target: an anchor cell, a seed rule with a count
        // above 0, or a spawn weight above 0. The number asked for is not compared with what they
        // can supply.
        if (id == kAnchor) {
            bool seeded = false;
            for (const SeedConfig& seed : level.seeds) {
                seeded = seeded || seed.getSeedCount() > 0;
            }
            if (!spawnsAnchor && !seeded && anchorCells == 0) {
                fail(line, "anchor target but no anchor can appear (no anchor cells, seeds or spawn weight)");
            }
            continue;
        }
        const bool spawns = spawnColours.count(id) > 0;
        // Poison can grow in number during play, but it needs a poison cell in the grid to start
        // from.
        const bool poisonSpreads = pieces::isPoison(id) && fixedColours.count(pieces::kPoison) > 0;
        if (!spawns && !fixedColours.count(id) && !poisonSpreads) {
            fail(line, "target colour " + colourName(id) + " can never appear on the board");
        }
    }
    return out;
}

}  // namespace levelc
