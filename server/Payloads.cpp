// Checks of the game's JSON payloads and the writers of the answers.
#include "Payloads.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <unordered_set>

#include "Json.h"

namespace svc {
namespace {

// Decimal 1-100 without sign, leading zeros or anything after.
bool parseLevel(std::string_view name, int& level) {
    // Each level has just one accepted spelling: "7" passes, "07" and "0" do not. Three characters
    // at most also keep the number far from overflowing.
    if (name.empty() || name.size() > 3 || name[0] == '0') return false;
    // from_chars stops at the first character that is no digit without reporting an error, so
    // "12x" is caught by comparing `end` with the end of the name. It takes a minus sign, and the
    // range test then refuses the negative result.
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), level);
    return ec == std::errc() && end == name.data() + name.size() && level >= kFirstLevel &&
           level <= kLastLevel;
}

}  // namespace

// Walks the text one code point at a time: the lead byte gives the number of continuation bytes,
// whose payload bits are gathered into `point` and then checked for range.
bool isStorableText(std::string_view text, size_t maxBytes, bool allowEmpty) {
    if (text.size() > maxBytes || (!allowEmpty && text.empty())) return false;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0) return false;
        size_t extra;
        uint32_t point;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            point = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            point = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            point = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused before its bytes are read: a lone
        // C3 as last byte gives i + 1 == size.
        if (i + extra >= text.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC starts with 0x2, becomes 0x82 and
            // then 0x20AC.
            point = (point << 6) | (next & 0x3F);
        }
        // Indexed by `extra`, the smallest code point that needs that many continuation bytes;
        // entry 0 is a placeholder, as ASCII has already continued. It refuses overlong forms such
        // as C0 80, which would spell NUL in two bytes. Surrogates and values above 0x10FFFF are
        // not valid UTF-8 either.
        static const uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (point < kMinimum[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

DocumentCheck checkCloudDocument(std::string_view text, std::string_view player) {
    // Runs before the parser, so an oversized text costs no parsing. Empty text is refused here
    // too and counts as NotJson.
    if (!isStorableText(text, kMaxDocumentBytes)) return DocumentCheck::NotJson;
    rapidjson::Document doc;
    if (!parseJson(text, doc) || !doc.IsObject()) return DocumentCheck::NotJson;
    // RapidJSON keeps repeated names as separate members, so naming the sender twice gives a count
    // of 2 and is refused, as is an empty object.
    if (doc.MemberCount() != 1) return DocumentCheck::NotSenders;
    const auto& member = *doc.MemberBegin();
    // The parsed name is compared, with its escapes already resolved. This comes before the
    // value's check, so a foreign id yields NotSenders whatever its value is.
    if (jsonText(member.name) != player) return DocumentCheck::NotSenders;
    if (!member.value.IsObject()) return DocumentCheck::NotJson;
    return DocumentCheck::Ok;
}

namespace {

// The document's counts, which the game reads as whole numbers from 0 to 2^31-1.
constexpr const char* kCountMembers[] = {"yezi",          "hammer",      "scissor",       "magic",
                                         "bomb",          "maxlevel",    "totalcircles",  "totalbombs",
                                         "totalstars",    "totalfishes", "totalices",     "totalhammers",
                                         "totalscissors", "totalmagic",  "totaltoolbombs"};

// A whole number outside 0..2^31-1 set to the nearest end; true when it was changed.
bool clampCount(rapidjson::Value& v) {
    if (v.IsInt64() && v.GetInt64() < 0) {
        v.SetInt(0);
        return true;
    }
    if ((v.IsInt64() || v.IsUint64()) && !v.IsInt()) {
        v.SetInt(INT32_MAX);
        return true;
    }
    return false;
}

bool readScoresObject(const rapidjson::Value& object, std::vector<LevelScore>& scores, std::string& why) {
    scores.clear();
    for (const auto& m : object.GetObject()) {
        int level = 0;
        if (!parseLevel(jsonText(m.name), level)) {
            why = "scores names a level outside 1-100";
            return false;
        }
        if (!m.value.IsInt64() && !m.value.IsUint64()) {
            why = "a score is not a whole number";
            return false;
        }
        if (m.value.IsInt64() && m.value.GetInt64() < 0) {
            why = "a score is negative";
            return false;
        }
        if (!m.value.IsInt()) {
            why = "a score is out of range (0 to 2147483647)";
            return false;
        }
        scores.push_back({level, m.value.GetInt()});
    }
    std::sort(scores.begin(), scores.end(), [](const LevelScore& a, const LevelScore& b) {
        return a.level != b.level ? a.level < b.level : a.score > b.score;
    });
    scores.erase(std::unique(scores.begin(), scores.end(),
                             [](const LevelScore& a, const LevelScore& b) { return a.level == b.level; }),
                 scores.end());
    return true;
}

}  // namespace

CountsCheck clampCloudCounts(std::string& document) {
    rapidjson::Document doc;
    if (!parseJson(document, doc) || !doc.IsObject() || doc.MemberCount() != 1) return CountsCheck::Unchanged;
    rapidjson::Value& entry = doc.MemberBegin()->value;
    if (!entry.IsObject()) return CountsCheck::Unchanged;
    bool changed = false;
    for (auto& m : entry.GetObject()) {
        const std::string_view name = jsonText(m.name);
        if (name == "scores" && m.value.IsArray()) {
            for (auto& s : m.value.GetArray()) changed = clampCount(s) || changed;
            continue;
        }
        for (const char* count : kCountMembers) {
            if (name == count) changed = clampCount(m.value) || changed;
        }
    }
    if (!changed) return CountsCheck::Unchanged;
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    if (!doc.Accept(w) || buffer.GetSize() > kMaxDocumentBytes) return CountsCheck::TooLong;
    // Escapes the reader takes (a lone surrogate, say) can come out as bytes no text holds: such a
    // document cannot be written back, and the sender's form of it is not what the game reads.
    const std::string_view written(buffer.GetString(), buffer.GetSize());
    if (!isStorableText(written, kMaxDocumentBytes)) return CountsCheck::Unwritable;
    document.assign(written);
    return CountsCheck::Clamped;
}

bool readScores(std::string_view text, std::vector<LevelScore>& scores, std::string& why) {
    scores.clear();
    rapidjson::Document doc;
    if (!parseJson(text, doc) || !doc.IsObject()) {
        why = "scores is not a JSON object";
        return false;
    }
    return readScoresObject(doc, scores, why);
}

bool readPlayersScores(std::string_view text, std::vector<PlayerLevelScores>& players, std::string& why) {
    players.clear();
    rapidjson::Document doc;
    if (!parseJson(text, doc) || !doc.IsObject()) {
        why = "the players' scores are not a JSON object";
        return false;
    }
    // The views point into `doc`, which outlives the set, so no id is copied just to find repeats.
    std::unordered_set<std::string_view> seen;
    for (const auto& m : doc.GetObject()) {
        const std::string_view id = jsonText(m.name);
        if (!isStorableText(id, kMaxIdBytes)) {
            why = "a player id is empty, too long or not UTF-8";
            return false;
        }
        // Both members of a repeated name would be visited, giving the player two entries; unlike
        // a repeated level, this is an error and not merged.
        if (!seen.insert(id).second) {
            why = "a player is named twice";
            return false;
        }
        if (!m.value.IsObject()) {
            why = "a player's scores are not an object";
            return false;
        }
        // The entry is added first and filled in place, so a failure in its scores leaves a
        // partial entry behind; the list counts only when true is returned.
        PlayerLevelScores& player = players.emplace_back();
        player.player = std::string(id);
        if (!readScoresObject(m.value, player.scores, why)) return false;
    }
    return true;
}

bool readPlayerIds(std::string_view text, std::vector<std::string>& ids, std::string& why) {
    ids.clear();
    rapidjson::Document doc;
    if (!parseJson(text, doc) || !doc.IsArray()) {
        why = "facebookids is not a JSON array";
        return false;
    }
    // Counts the raw elements, before empty and repeated ids are dropped: 5001 empty strings are
    // refused although none would be kept.
    if (doc.Size() > kMaxPlayerIds) {
        why = "facebookids holds more than 5000 ids";
        return false;
    }
    std::unordered_set<std::string_view> seen;
    for (const auto& v : doc.GetArray()) {
        if (!v.IsString()) {
            why = "facebookids holds something other than strings";
            return false;
        }
        std::string_view id = jsonText(v);
        // Must come before isStorableText, which would refuse an empty id and fail the whole list.
        if (id.empty()) continue;
        if (!isStorableText(id, kMaxIdBytes)) {
            why = "a player id is too long or not UTF-8";
            return false;
        }
        // insert() reports whether the id is new, so ["b","a","b"] becomes b, a in order of first
        // appearance.
        if (seen.insert(id).second) ids.emplace_back(id);
    }
    return true;
}

// Keeps the order given, so ascending output needs ascending input. Only numbers are written, so
// nothing needs escaping; no scores give "{}".
std::string scoresObject(const std::vector<LevelScore>& scores) {
    std::string out = "{";
    for (const auto& s : scores) {
        if (out.size() > 1) out += ',';
        out += '"';
        out += std::to_string(s.level);
        out += "\":";
        out += std::to_string(s.score);
    }
    out += '}';
    return out;
}

// Walks both lists once, taking the lower level each time; this needs both ascending. Stored
// 1:900, 3:500 with raise 2:100, 3:700 gives 1:900, 2:100, 3:700, so a lower new score cannot
// reduce a stored one.
std::vector<LevelScore> mergeScores(const std::vector<LevelScore>& stored,
                                    const std::vector<LevelScore>& raise) {
    std::vector<LevelScore> out;
    out.reserve(stored.size() + raise.size());
    size_t i = 0, k = 0;
    while (i < stored.size() || k < raise.size()) {
        // The end tests come first in both conditions, so neither list is indexed past its last
        // entry.
        if (k == raise.size() || (i < stored.size() && stored[i].level < raise[k].level)) {
            out.push_back(stored[i++]);
        } else if (i == stored.size() || raise[k].level < stored[i].level) {
            out.push_back(raise[k++]);
        } else {
            out.push_back({stored[i].level, std::max(stored[i].score, raise[k].score)});
            ++i;
            ++k;
        }
    }
    return out;
}

std::string scoresAnswer(const std::vector<PlayerScores>& players) {
    std::string out = "{";
    size_t size = 2;
    // An estimate to avoid regrowing: two braces, then per player the id, the scores and 8 bytes
    // for quotes, colon, comma and some escapes. An id with more escapes only makes the string
    // grow.
    for (const auto& p : players) size += p.player.size() + p.scores.size() + 8;
    out.reserve(size);
    for (const auto& p : players) {
        if (out.size() > 1) out += ',';
        // The id goes through a writer because it may hold quotes or backslashes, which would
        // break the object if appended raw.
        rapidjson::StringBuffer key;
        rapidjson::Writer<rapidjson::StringBuffer> w(key);
        w.String(p.player.data(), static_cast<rapidjson::SizeType>(p.player.size()));
        out.append(key.GetString(), key.GetSize());
        out += ':';
        // The stored object was written by scoresObject and goes out as it is.
        out += p.scores;
    }
    out += '}';
    return out;
}

std::string switchesAnswer(int64_t now, const Switches& switches) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("currenttime");
    w.Int64(now);
    w.Key("showrate");
    w.Bool(switches.showRate);
    w.Key("showad");
    w.Int(switches.showAd);
    w.EndObject();
    // Copied out with its length, since the buffer ends with this call.
    return {buffer.GetString(), buffer.GetSize()};
}

std::string errorAnswer(std::string_view why) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("error");
    // The writer escapes the text, so a reason that quotes something still gives valid JSON.
    w.String(why.data(), static_cast<rapidjson::SizeType>(why.size()));
    w.EndObject();
    return {buffer.GetString(), buffer.GetSize()};
}

}  // namespace svc
