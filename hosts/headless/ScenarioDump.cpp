// Dump writing and expect checks. The dump is written by hand (its keys are fixed and its only
// texts are our own words), and expects read the dumped state itself, never parsed text.
#include "hosts/headless/ScenarioDump.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace scenario {

namespace {

const char* flag(bool b) { return b ? "true" : "false"; }

// Whole numbers print in full, where %.6g would turn 1250000 into 1.25e+06; others keep six
// significant digits, so 1/3 gives 0.333333. The 1e15 bound also keeps the cast inside the range
// of long long.
std::string number(double v) {
    char buf[64];
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
    else std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// "targets.0.progress" gives three parts; an empty key gives none, which dumpValue checks before
// it reads the first.
std::vector<std::string> splitKey(const std::string& key) {
    std::vector<std::string> parts;
    std::stringstream in(key);
    std::string p;
    while (std::getline(in, p, '.')) parts.push_back(p);
    return parts;
}

// Accepts plain digits only, so a sign or a letter fails, and at most four of them, so atoi cannot
// overflow. `out` is set before the limit is checked: use it only when the result is true.
bool index(const std::string& s, int limit, int& out) {
    if (s.empty() || s.size() > 4 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::atoi(s.c_str());
    return out < limit;
}

// Leaves `out` untouched for an unknown field, and the false travels up through dumpValue to
// become a failed expect.
bool cellField(const DumpCell& c, const std::string& field, std::string& out) {
    if (field == "type") out = std::to_string(c.type);
    else if (field == "selected") out = flag(c.selected);
    else if (field == "bomb") out = flag(c.bomb);
    else if (field == "poison") out = flag(c.poison);
    else if (field == "ice") out = std::to_string(c.ice);
    else return false;
    return true;
}

// Cells lie row after row, with row 0 at the bottom: row 2, column 3 on a board 9 wide is cell 21.
// Only the end of the list is checked, so callers must keep `col` below s.cols, or they get a cell
// of another row.
const DumpCell* cellAt(const DumpState& s, int row, int col) {
    size_t i = static_cast<size_t>(row * s.cols + col);
    return i < s.cells.size() ? &s.cells[i] : nullptr;
}

// Turns a JSON tree into dotted keys with text values, depth first: {"lives":5} under "save"
// becomes "save.lives" = "5".
void flatten(const std::string& key, const rapidjson::Value& v,
             std::vector<std::pair<std::string, std::string>>& out) {
    if (v.IsObject()) {
        for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it)
            flatten(key + "." + std::string(it->name.GetString(), it->name.GetStringLength()), it->value,
                    out);
    } else if (v.IsArray()) {
        // The length is a key of its own, so an expect can check an empty array, which has no
        // element keys.
        out.emplace_back(key + ".length", std::to_string(v.Size()));
        for (rapidjson::SizeType i = 0; i < v.Size(); ++i) flatten(key + "." + std::to_string(i), v[i], out);
    } else if (v.IsString()) {
        out.emplace_back(key, std::string(v.GetString(), v.GetStringLength()));
    } else if (v.IsBool()) {
        out.emplace_back(key, flag(v.GetBool()));
    } else if (v.IsNumber()) {
        // Goes through `number`, so 5 and 5.0 in the section both read as "5".
        out.emplace_back(key, number(v.GetDouble()));
    } else {
        out.emplace_back(key, "null");
    }
}

}  // namespace

// Stores the section in two forms from the same value: JSON text that writeDump pastes in, and
// flat keys that dumpValue looks up. Changing only one would make the dump line and the expects
// disagree.
void addSection(DumpState& state, const std::string& name, const rapidjson::Value& object) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    object.Accept(writer);
    state.sections.emplace_back(name, buffer.GetString());
    flatten(name, object, state.sectionValues);
}

// Names and words go between the quotes without escaping, so screen, outcome, counter and section
// names must hold no quote, backslash or control character.
std::string writeDump(const DumpState& s) {
    std::string o = "{\"screen\":\"" + s.screen + "\",\"level\":" + std::to_string(s.level) +
                    ",\"step\":" + std::to_string(s.step) + ",\"levelPassed\":" + flag(s.levelPassed) +
                    ",\"outcome\":\"" + s.outcome + "\",\"targets\":[";
    for (size_t i = 0; i < s.targets.size(); ++i) {
        const DumpTarget& t = s.targets[i];
        o += (i ? "," : "") + std::string("{\"type\":") + std::to_string(t.type) +
             ",\"id\":" + std::to_string(t.id) + ",\"value\":" + std::to_string(t.value) +
             ",\"progress\":" + std::to_string(t.progress) + "}";
    }
    o += "],\"m_total\":" + number(s.total) + ",\"m_star\":" + std::to_string(s.star) +
         ",\"locked\":" + flag(s.locked) + ",\"counters\":{";
    for (size_t i = 0; i < s.counters.size(); ++i)
        o += (i ? "," : "") + std::string("\"") + s.counters[i].first +
             "\":" + std::to_string(s.counters[i].second);
    o += "}";
    // The section text is JSON already and therefore gets no quotes.
    for (const auto& [name, json] : s.sections) o += ",\"" + name + "\":" + json;
    o += ",\"grid\":[";
    for (int r = s.rows - 1; r >= 0; --r) {
        o += r == s.rows - 1 ? "[" : ",[";
        for (int c = 0; c < s.cols; ++c) {
            const DumpCell* p = cellAt(s, r, c);
            // A cell missing from the list is written with default values, so each row still has
            // s.cols entries.
            DumpCell cell = p ? *p : DumpCell{};
            o += (c ? "," : "") + std::string("{\"type\":") + std::to_string(cell.type) +
                 ",\"selected\":" + flag(cell.selected) + ",\"bomb\":" + flag(cell.bomb) +
                 ",\"poison\":" + flag(cell.poison) + ",\"ice\":" + std::to_string(cell.ice) + "}";
        }
        o += "]";
    }
    o += "]}";
    return o;
}

// Tries plain names first, then the flattened sections, then the indexed forms. `out` changes only
// when the result is true.
bool dumpValue(const DumpState& s, const std::string& key, std::string& out) {
    std::vector<std::string> p = splitKey(key);
    if (p.empty()) return false;
    const std::string& k = p[0];
    // A key of one part is decided here, so a section name alone, such as "save", has no value.
    if (p.size() == 1) {
        if (k == "screen") out = s.screen;
        else if (k == "level") out = std::to_string(s.level);
        else if (k == "step") out = std::to_string(s.step);
        else if (k == "levelPassed") out = flag(s.levelPassed);
        else if (k == "outcome") out = s.outcome;
        else if (k == "m_total") out = number(s.total);
        else if (k == "m_star") out = std::to_string(s.star);
        else if (k == "locked") out = flag(s.locked);
        else return false;
        return true;
    }
    // Compares the whole key, before the forms below, so a section value wins over a built-in key
    // spelled the same.
    for (const auto& [name, v] : s.sectionValues)
        if (name == key) {
            out = v;
            return true;
        }
    int a = 0, b = 0;
    if (k == "targets" && p.size() == 3 && index(p[1], static_cast<int>(s.targets.size()), a)) {
        const DumpTarget& t = s.targets[a];
        if (p[2] == "type") out = std::to_string(t.type);
        else if (p[2] == "id") out = std::to_string(t.id);
        else if (p[2] == "value") out = std::to_string(t.value);
        else if (p[2] == "progress") out = std::to_string(t.progress);
        else return false;
        return true;
    }
    if (k == "counters" && p.size() == 2) {
        for (const auto& [name, v] : s.counters)
            if (name == p[1]) {
                out = std::to_string(v);
                return true;
            }
        return false;
    }
    if ((k == "grid" || k == "cell") && p.size() == 4 && index(p[1], s.rows, a) && index(p[2], s.cols, b)) {
        // With 9 rows, grid.0 is row 8 and cell.0 is row 0.
        int row = k == "grid" ? s.rows - 1 - a : a;  // the grid lists the top row first
        const DumpCell* c = cellAt(s, row, b);
        return c && cellField(*c, p[3], out);
    }
    // A type that no cell has counts as 0 and is still a value, so "count.3 == 0" can hold.
    if (k == "count" && p.size() == 2) {
        int n = 0;
        for (const DumpCell& c : s.cells) n += std::to_string(c.type) == p[1] ? 1 : 0;
        out = std::to_string(n);
        return true;
    }
    return false;
}

// Returns an empty text when the expectation holds, else the message to show.
std::string checkExpect(const DumpState* state, const std::string& key, const std::string& op,
                        const std::string& value) {
    if (!state) return "expect " + key + ": no dump yet (put a dump before expect)";
    std::string actual;
    if (!dumpValue(*state, key, actual)) return "expect " + key + ": no such value in the dump";
    char* endA = nullptr;
    char* endB = nullptr;
    double a = std::strtod(actual.c_str(), &endA);
    double b = std::strtod(value.c_str(), &endB);
    // Numbers are compared only when strtod used up both texts completely: "5" equals "5.0" as
    // numbers, while "true" is compared as text.
    bool numeric = !actual.empty() && !value.empty() && *endA == '\0' && *endB == '\0';
    bool holds;
    if (numeric) {
        if (op == "==") holds = a == b;
        else if (op == "!=") holds = a != b;
        else if (op == "<") holds = a < b;
        else if (op == "<=") holds = a <= b;
        else if (op == ">") holds = a > b;
        else holds = a >= b;
    } else if (op == "==" || op == "!=") {
        // For "!=" the right side is false, so the check holds exactly when the texts differ.
        holds = (actual == value) == (op == "==");
    } else {
        // Text has no order here, so <, <=, > and >= report an error of their own.
        return "expect " + key + " " + op + " " + value + ": \"" + actual + "\" is not a number";
    }
    if (holds) return {};
    return "expect " + key + " " + op + " " + value + " failed: the value is " + actual;
}

}  // namespace scenario
