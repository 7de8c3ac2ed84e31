// Dump writing and expect checks with RapidJSON. A key that is not in the dump fails the check
// with its name, so a typo in a script cannot pass.
#include "ScenarioDump.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace scenario {

// The plain Writer adds no line breaks or spaces, so a dump is one line of text, the form
// checkExpect takes back.
std::string writeDump(const DumpState& s) {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    w.StartObject();
    w.Key("level"); w.Int(s.level);
    w.Key("step"); w.Int(s.step);
    w.Key("levelPassed"); w.Bool(s.levelPassed);
    w.Key("outcome"); w.String(s.outcome.c_str());
    w.Key("targets");
    w.StartArray();
    for (const DumpTarget& t : s.targets) {
        w.StartObject();
        w.Key("type"); w.Int(t.type);
        w.Key("id"); w.Int(t.id);
        w.Key("value"); w.Int(t.value);
        w.Key("progress"); w.Int(t.progress);
        w.EndObject();
    }
    w.EndArray();
    w.Key("m_total");
    // A whole total is written without a fraction: 120.0 becomes 120, while 12.5 stays 12.5. Below
    // 1e15 a double holds whole numbers exactly and the cast to int64_t cannot overflow.
    if (s.total == std::floor(s.total) && std::fabs(s.total) < 1e15) w.Int64(static_cast<int64_t>(s.total));
    else w.Double(s.total);
    w.Key("m_star"); w.Int(s.star);
    w.Key("locked"); w.Bool(s.locked);
    w.Key("counters");
    w.StartObject();
    for (const auto& [name, v] : s.counters) {
        w.Key(name.c_str());
        w.Int(v);
    }
    w.EndObject();
    w.Key("grid");
    w.StartArray();
    // Rows are written from the highest down to row 0, as the board is seen, so with 3 rows the
    // order is 2, 1, 0. checkExpect turns this round for its "cell" keys; change both together.
    for (int r = s.rows - 1; r >= 0; --r) {
        w.StartArray();
        for (int c = 0; c < s.cols; ++c) {
            size_t i = static_cast<size_t>(r * s.cols + c);
            // A list that is too short is filled up with default cells, so the grid keeps its full
            // rows and columns.
            DumpCell cell = i < s.cells.size() ? s.cells[i] : DumpCell{};
            w.StartObject();
            w.Key("type"); w.Int(cell.type);
            w.Key("selected"); w.Bool(cell.selected);
            w.Key("bomb"); w.Bool(cell.bomb);
            w.Key("poison"); w.Bool(cell.poison);
            w.Key("ice"); w.Int(cell.ice);
            w.EndObject();
        }
        w.EndArray();
    }
    w.EndArray();
    w.EndObject();
    return buf.GetString();
}

namespace {

// "targets.0.progress" becomes three parts. Two dots in a row give an empty part, which matches no
// index and no dump key.
std::vector<std::string> splitKey(const std::string& key) {
    std::vector<std::string> parts;
    std::stringstream in(key);
    std::string p;
    while (std::getline(in, p, '.')) parts.push_back(p);
    return parts;
}

bool isIndex(const std::string& s) {
    // Digits only, so a sign is refused, and at most five of them, so the conversions that follow
    // cannot overflow.
    return !s.empty() && s.size() < 6 && s.find_first_not_of("0123456789") == std::string::npos;
}

// Goes down one level per part: an index into an array, a name into an object. Null comes back as
// soon as a part has no match, and also when parts are left over at a plain value, as in
// "level.x".
const rapidjson::Value* walk(const rapidjson::Value* v, const std::vector<std::string>& parts, size_t from) {
    for (size_t i = from; v && i < parts.size(); ++i) {
        if (v->IsArray()) {
            if (!isIndex(parts[i])) return nullptr;
            size_t idx = std::strtoul(parts[i].c_str(), nullptr, 10);
            v = idx < v->Size() ? &(*v)[static_cast<rapidjson::SizeType>(idx)] : nullptr;
        } else if (v->IsObject()) {
            // FindMember is used because the [] operator of RapidJSON asserts on a name that is
            // missing.
            auto it = v->FindMember(parts[i].c_str());
            v = it == v->MemberEnd() ? nullptr : &it->value;
        } else {
            return nullptr;
        }
    }
    return v;
}

std::string text(const rapidjson::Value& v) {
    // Strings come back without their JSON quotes so that they compare directly with the word in
    // the script; other values are written as JSON, such as true or 12.
    if (v.IsString()) return v.GetString();
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    v.Accept(w);
    return buf.GetString();
}

bool number(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The number must use up the whole text: "12" passes and "12a" does not. `out` may be written
    // even when the result is false.
    return end == s.c_str() + s.size();
}

}  // namespace

// Returns an empty string when the expectation holds, otherwise the message to show. Keys starting
// with "count" and "cell" are shortcuts that are worked out here; any other key is a path into the
// dump.
std::string checkExpect(const std::string& dumpLine, const std::string& key, const std::string& op,
                        const std::string& value) {
    if (dumpLine.empty()) return "expect " + key + ": no dump yet (put a dump before expect)";
    rapidjson::Document doc;
    doc.Parse(dumpLine.c_str());
    if (doc.HasParseError()) return "expect " + key + ": the last dump is not JSON";
    std::vector<std::string> parts = splitKey(key);
    std::string actual;
    bool found = false;
    // "count.205" gives the number of cells of type 205. No match is a count of 0 and not a
    // missing value, so "count.205 == 0" can hold.
    if (parts.size() == 2 && parts[0] == "count") {
        // Cells of one type code anywhere on the board.
        int n = 0;
        if (doc.HasMember("grid") && doc["grid"].IsArray())
            for (const auto& row : doc["grid"].GetArray())
                for (const auto& cell : row.GetArray())
                    if (cell.HasMember("type") && std::to_string(cell["type"].GetInt()) == parts[1]) ++n;
        actual = std::to_string(n);
        found = true;
    } else if (parts.size() == 4 && parts[0] == "cell" && isIndex(parts[1]) && isIndex(parts[2])) {
        const rapidjson::Value* grid = doc.HasMember("grid") ? &doc["grid"] : nullptr;
        int row = std::atoi(parts[1].c_str());
        // The row must be below the grid size before the subtraction that follows, which is
        // unsigned and would wrap round for a larger row.
        if (grid && grid->IsArray() && row < static_cast<int>(grid->Size())) {
            // Board rows count from the bottom while the grid starts at the top: with 8 rows,
            // "cell.2.3.type" reads grid entry 8 - 1 - 2 = 5, column 3.
            std::vector<std::string> p{std::to_string(grid->Size() - 1 - row), parts[2], parts[3]};
            const rapidjson::Value* v = walk(grid, p, 0);
            if (v) {
                actual = text(*v);
                found = true;
            }
        }
    } else if (const rapidjson::Value* v = walk(&doc, parts, 0)) {
        actual = text(*v);
        found = true;
    }
    if (!found) return "expect " + key + ": no such value in the dump";
    double a = 0, b = 0;
    // Both sides must be numbers to be compared as such; then 3 equals 3.0, which differ as text.
    // A value like true or won goes to the text comparison below.
    bool numeric = number(actual, a) && number(value, b);
    bool holds;
    if (numeric) {
        if (op == "==") holds = a == b;
        else if (op == "!=") holds = a != b;
        else if (op == "<") holds = a < b;
        else if (op == "<=") holds = a <= b;
        else if (op == ">") holds = a > b;
        else holds = a >= b;
    } else if (op == "==" || op == "!=") {
        // One line for both operators: for "won" != "lost" the texts differ, giving false ==
        // false, so the check holds.
        holds = (actual == value) == (op == "==");
    } else {
        // Text has no order here, so <, <=, > and >= on it are reported as a failure and not
        // decided alphabetically.
        return "expect " + key + " " + op + " " + value + ": \"" + actual + "\" is not a number";
    }
    if (holds) return {};
    return "expect " + key + " " + op + " " + value + " failed: the value is " + actual;
}

}  // namespace scenario
