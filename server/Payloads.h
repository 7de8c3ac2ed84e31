// The JSON the game sends in its form fields, checked before anything is stored: the cloud document
// of "data=", the scores object of "scores=" and the id array of "facebookids=". Also the answers the
// game reads back. Every text the service keeps is valid UTF-8 without NUL bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "storage/Store.h"

namespace svc {

constexpr size_t kMaxIdBytes = 128;
constexpr size_t kMaxGameBytes = 128;
constexpr size_t kMaxDocumentBytes = 256 * 1024;
constexpr size_t kMaxPlayerIds = 5000;
constexpr int kFirstLevel = 1;
constexpr int kLastLevel = 100;

// Valid UTF-8, no NUL byte, at most `maxBytes` long (and, when `allowEmpty` is false, not empty).
bool isStorableText(std::string_view text, size_t maxBytes, bool allowEmpty = false);

enum class DocumentCheck { Ok, NotJson, NotSenders };
// A cloud document is a JSON object with exactly one member, named by the sender's id, whose value
// is an object. What that object holds is the game's business.
DocumentCheck checkCloudDocument(std::string_view text, std::string_view player);

// The counts of a checked cloud document (the tools, leaves, level and totals, and the "scores"
// list) that are whole numbers below 0 or above 2^31-1 set to 0 or 2^31-1, as the game reads them,
// so that no answer carries a count the game would take differently (a negative number of hammers).
// Every other member stays as it is; the text is only rewritten when something changed. TooLong
// (the document left as it was) when the rewritten text would pass kMaxDocumentBytes, which only a
// document written to that end can do (numbers such as 1e5 come out longer).
enum class CountsCheck { Unchanged, Clamped, TooLong, Unwritable };
CountsCheck clampCloudCounts(std::string& document);

// A scores object: member names are level numbers 1-100 in plain decimal, values whole numbers from
// 0 to 2^31-1. A level named twice keeps its higher score. False with `why` set on anything else.
bool readScores(std::string_view text, std::vector<LevelScore>& scores, std::string& why);

// Several players' scores, as a scores answer holds them ({"id":{"1":900},...}): each id storable
// and named once, each value a scores object as above. False with `why` set on anything else.
struct PlayerLevelScores {
    std::string player;
    std::vector<LevelScore> scores;
};
bool readPlayersScores(std::string_view text, std::vector<PlayerLevelScores>& players, std::string& why);

// A JSON array of player ids (strings); empty ids are skipped, repeated ones kept once, in order.
bool readPlayerIds(std::string_view text, std::vector<std::string>& ids, std::string& why);

// {"1":900,"3":1200}: levels ascending, as stored and answered.
std::string scoresObject(const std::vector<LevelScore>& scores);
// The higher score of each level of `stored` and `raise` (both ascending, each level once).
std::vector<LevelScore> mergeScores(const std::vector<LevelScore>& stored,
                                    const std::vector<LevelScore>& raise);

// {"id":{"1":1200,"3":900},...} in the order given.
std::string scoresAnswer(const std::vector<PlayerScores>& players);
// {"currenttime":N,"showrate":B,"showad":N}
std::string switchesAnswer(int64_t now, const Switches& switches);
// {"error":"why"}
std::string errorAnswer(std::string_view why);

}  // namespace svc
