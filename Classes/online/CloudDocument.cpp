// One table of the document's members drives both the writer and the reader.
#include "online/CloudDocument.h"

#include <algorithm>
#include <climits>

#include "engine/base/Log.h"
#include "shell/JSONHelper.h"

namespace cloud {
namespace {

// Converts a player's cloud record to JSON and back. Both directions walk the same two tables of
// keys and member pointers, while achievements and scores are handled by separate code in each.
// write wraps the record in an outer object keyed by `facebookId`, but read expects the inner
// object, so the caller has to look up that entry first. read lays the document over an existing
// record: a number or flag that is absent or of the wrong type keeps the value `copy` already had.
struct NumberMember {
    const char* key;
    int CloudRecord::*field;
};
// Kept apart from NumberMember because a pointer to an int member can't refer to a bool one.
struct FlagMember {
    const char* key;
    bool CloudRecord::*field;
};

// In document order; the two flags follow the numbers, then "achievements" and "scores".
const NumberMember kNumbers[] = {
    {"yezi", &CloudRecord::curYezi},
    {"hammer", &CloudRecord::curHammer},
    {"scissor", &CloudRecord::curBigMouth},
    {"magic", &CloudRecord::curMagicStick},
    {"bomb", &CloudRecord::curBomb},
    {"maxlevel", &CloudRecord::maxLevel},
    {"totalcircles", &CloudRecord::totalCircles},
    {"totalbombs", &CloudRecord::totalBombs},
    {"totalstars", &CloudRecord::totalStars},
    {"totalfishes", &CloudRecord::totalFishes},
    {"totalices", &CloudRecord::totalIces},
    {"totalhammers", &CloudRecord::totalHammers},
    {"totalscissors", &CloudRecord::totalScissors},
    {"totalmagic", &CloudRecord::totalMagic},
    {"totaltoolbombs", &CloudRecord::totalToolbombs},
};
// A row here is enough to have a flag both written and read. Changing a key makes the value in
// documents already stored count as absent.
const FlagMember kFlags[] = {
    {"hasrated", &CloudRecord::hasRated},
    {"haspurchased", &CloudRecord::hasPurchased},
};

// A whole number of any size, clamped to 0..INT_MAX (the service's copy never makes a count
// negative); nothing for any other value.
bool readCount(const rapidjson::Value& v, int& out) {
    // Negative counts become 0 and 3000000000 becomes 2147483647. A number with a fraction or
    // exponent, such as 1.0, is held as a double and refused.
    if (v.IsInt64()) {
        out = static_cast<int>(std::clamp<int64_t>(v.GetInt64(), 0, INT_MAX));
        return true;
    }
    // Reached only by values above the signed 64-bit range, so the answer is INT_MAX without
    // looking further.
    if (v.IsUint64()) {
        out = INT_MAX;
        return true;
    }
    return false;
}

// Whether `v` nests no deeper than `levels` (the writer that copies it recurses once a level).
bool shallow(const rapidjson::Value& v, int levels) {
    if (!v.IsObject() && !v.IsArray()) return true;
    if (levels == 0) return false;
    if (v.IsObject()) {
        for (const auto& m : v.GetObject())
            if (!shallow(m.value, levels - 1)) return false;
    } else {
        for (const auto& e : v.GetArray())
            if (!shallow(e, levels - 1)) return false;
    }
    return true;
}

// After "scores", only when the record has one: a document without it is an older writer's.
constexpr const char* kLedgerKey = "ledger";

}  // namespace

std::string write(const std::string& facebookId, const CloudRecord& record) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key(facebookId.data(), static_cast<rapidjson::SizeType>(facebookId.size()));
    w.StartObject();
    for (const auto& m : kNumbers) {
        w.Key(m.key);
        w.Int(record.*m.field);
    }
    for (const auto& m : kFlags) {
        w.Key(m.key);
        w.Bool(record.*m.field);
    }
    w.Key("achievements");
    w.StartArray();
    for (const auto& a : record.achievements) {
        w.StartObject();
        w.Key("id");
        w.Int(a.id);
        w.Key("achieve");
        w.Bool(a.achieve);
        w.Key("reward");
        w.Bool(a.reward);
        w.EndObject();
    }
    w.EndArray();
    w.Key("scores");
    w.StartArray();
    for (int s : record.scores) w.Int(s);
    w.EndArray();
    if (!record.ledger.empty()) {
        w.Key(kLedgerKey);
        w.RawValue(record.ledger.data(), record.ledger.size(), rapidjson::kObjectType);
    }
    w.EndObject();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

void read(const rapidjson::Value& entry, CloudRecord& copy) {
    for (const auto& m : kNumbers) {
        const rapidjson::Value* v = JSONHelper::member(entry, m.key);
        if (v && !readCount(*v, copy.*m.field))
            gx::log("cloud document: \"%s\" is not a whole number; ignored", m.key);
    }
    for (const auto& m : kFlags) {
        const rapidjson::Value* v = JSONHelper::member(entry, m.key);
        if (!v) continue;
        if (v->IsBool()) {
            copy.*m.field = v->GetBool();
        } else {
            gx::log("cloud document: \"%s\" is not true or false; ignored", m.key);
        }
    }
    if (const rapidjson::Value* list = JSONHelper::optArray(entry, "achievements", "cloud document")) {
        copy.achievements.clear();
        for (const auto& e : list->GetArray()) {
            if (!e.IsObject()) continue;
            CloudAchievement a;
            const rapidjson::Value* id = JSONHelper::member(e, "id");
            if (id && id->IsInt()) a.id = std::max(0, id->GetInt());
            const rapidjson::Value* achieve = JSONHelper::member(e, "achieve");
            a.achieve = achieve && achieve->IsBool() && achieve->GetBool();
            const rapidjson::Value* reward = JSONHelper::member(e, "reward");
            a.reward = reward && reward->IsBool() && reward->GetBool();
            copy.achievements.push_back(a);
        }
    }
    if (const rapidjson::Value* list = JSONHelper::optArray(entry, "scores", "cloud document")) {
        copy.scores.clear();
        for (const auto& s : list->GetArray()) {
            int score = 0;
            readCount(s, score);
            copy.scores.push_back(score);
        }
    }
    // Unlike the other members, a missing ledger is not left as the last copy had it: the document
    // is then one that a writer without the ledger made, and its counts are to be read as such.
    copy.ledger.clear();
    if (const rapidjson::Value* ledger = JSONHelper::member(entry, kLedgerKey)) {
        // The ledger nests three levels (its object, the entries, an entry); a few more are allowed.
        if (ledger->IsObject() && shallow(*ledger, 6)) {
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
            // Kept only when the copy reads back: a number near the largest double can be written
            // in a form that reads back as too large, and the document written with it would not
            // read at all.
            rapidjson::Document back;
            if (ledger->Accept(w) &&
                gx::parseJson(std::string_view(buffer.GetString(), buffer.GetSize()), back) &&
                back.IsObject()) {
                copy.ledger.assign(buffer.GetString(), buffer.GetSize());
            } else {
                gx::log("cloud document: \"ledger\" does not read back as written; read as absent");
            }
        } else {
            gx::log("cloud document: \"ledger\" is not an object of a few levels; read as absent");
        }
    }
}

}  // namespace cloud
