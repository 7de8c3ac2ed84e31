// The service's checks of the game's payloads, the verify string and the answers it writes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Digest.h"
#include "Payloads.h"

namespace {

// The four parts are joined with '#' in a fixed order, and an empty player still keeps both its
// separators: "abc#g##K".
TEST(Verify, IsTheDigestOfPayloadGamePlayerAndKey) {
    EXPECT_EQ(svc::verifyString("abc", "g", "p", "K"), svc::md5Hex("abc#g#p#K"));
    EXPECT_EQ(svc::verifyString("abc", "g", "", "K"), svc::md5Hex("abc#g##K"));
    // md5Hex stands on both sides of the checks above, so a wrong digest would pass them
    // unnoticed. These fixed values pin the digest itself.
    EXPECT_EQ(svc::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");  // RFC 1321's own example
    EXPECT_EQ(svc::md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

// Only the results are checked here, not the time taken. A shared prefix is no match, whichever
// argument is the shorter.
TEST(Verify, ComparesWholeStringsOnly) {
    EXPECT_TRUE(svc::equalConstantTime("abc", "abc"));
    EXPECT_FALSE(svc::equalConstantTime("abc", "abd"));
    EXPECT_FALSE(svc::equalConstantTime("abc", "ab"));
    EXPECT_FALSE(svc::equalConstantTime("", "a"));
}

// Comparing two keys relies on chance repeats being negligible: 62 possible characters in each of
// 32 places.
TEST(RandomKeys, AreAlphanumericAndDiffer) {
    std::string a = svc::randomAlphanumeric(32), b = svc::randomAlphanumeric(32);
    EXPECT_EQ(a.size(), 32u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
              std::string::npos);
}

TEST(StorableText, IsValidUtf8WithoutNul) {
    EXPECT_TRUE(svc::isStorableText("plain", 10));
    // A three-byte character and a four-byte one: seven bytes, so within the limit however length
    // is counted.
    EXPECT_TRUE(svc::isStorableText("\xe4\xbd\xa0\xf0\x9f\x98\x80", 10));
    // Empty text is refused unless the third argument allows it.
    EXPECT_FALSE(svc::isStorableText("", 10));
    EXPECT_TRUE(svc::isStorableText("", 10, true));
    EXPECT_FALSE(svc::isStorableText("elevenchars", 10));
    // The explicit length keeps the NUL and the 'b' after it; a plain literal would end at "a" and
    // be accepted.
    EXPECT_FALSE(svc::isStorableText(std::string("a\0b", 3), 10));
    EXPECT_FALSE(svc::isStorableText("\xff", 10));
    EXPECT_FALSE(svc::isStorableText("\xe4\xbd", 10));          // cut short
    EXPECT_FALSE(svc::isStorableText("\xc0\xaf", 10));          // overlong '/'
    EXPECT_FALSE(svc::isStorableText("\xed\xa0\x80", 10));      // a UTF-16 surrogate
    EXPECT_FALSE(svc::isStorableText("\xf4\x90\x80\x80", 10));  // above U+10FFFF
}

// NotJson also covers well-formed JSON of the wrong shape, such as an array or an entry whose
// value is no object. NotSenders is for an object whose entries are not exactly the sender's one,
// the empty object included.
TEST(CloudDocument, MustBeTheSendersOneEntry) {
    using svc::DocumentCheck;
    struct Case {
        const char* text;
        DocumentCheck expected;
    };
    const Case cases[] = {
        {R"({"42":{"yezi":10}})", DocumentCheck::Ok},
        {R"({"42":{}})", DocumentCheck::Ok},
        {R"({"43":{"yezi":10}})", DocumentCheck::NotSenders},
        {R"({"42":{},"43":{}})", DocumentCheck::NotSenders},
        {R"({})", DocumentCheck::NotSenders},
        {R"({"42":5})", DocumentCheck::NotJson},
        {R"([{"42":{}}])", DocumentCheck::NotJson},
        {R"({"42":{})", DocumentCheck::NotJson},
        {"{\"42\":{\"n\":\"\xff\"}}", DocumentCheck::NotJson},
    };
    for (const auto& c : cases) EXPECT_EQ(svc::checkCloudDocument(c.text, "42"), c.expected) << c.text;
}

TEST(Scores, TakesLevelsOneToHundredWithWholeScores) {
    std::vector<svc::LevelScore> scores;
    std::string why;
    // Levels come out in ascending order whatever the order of the text: 3, 1, 100, 3 gives 1, 3,
    // 100.
    ASSERT_TRUE(svc::readScores(R"({"3":900,"1":0,"100":2147483647,"3":1200})", scores, why)) << why;
    ASSERT_EQ(scores.size(), 3u);
    EXPECT_EQ(scores[0].level, 1);
    EXPECT_EQ(scores[1].level, 3);
    EXPECT_EQ(scores[1].score, 1200);  // a level named twice keeps the higher score
    EXPECT_EQ(scores[2].score, 2147483647);
    // `scores` still holds three entries here, so a successful read must replace the old contents,
    // not append to them.
    EXPECT_TRUE(svc::readScores("{}", scores, why));
    EXPECT_TRUE(scores.empty());

    // In turn: levels out of range, keys that are not plain decimal numbers, then scores that are
    // negative, fractional, quoted or one above 2147483647, and last a text that is no object and
    // one that is no JSON.
    for (const char* bad :
         {R"({"0":1})", R"({"101":1})", R"({"01":1})", R"({"+1":1})", R"({"1x":1})", R"({"":1})",
          R"({"1":-1})", R"({"1":1.5})", R"({"1":"5"})", R"({"1":2147483648})", R"([1])", "nope"}) {
        EXPECT_FALSE(svc::readScores(bad, scores, why)) << bad;
    }
}

TEST(Scores, MergeKeepsTheHigherScoreOfEachLevel) {
    // Levels 1 and 2 are in both lists and keep 100 and 70; 5 comes from the first alone, 3 and 6
    // from the second. The result stays in level order.
    auto merged = svc::mergeScores({{1, 100}, {2, 50}, {5, 9}}, {{1, 80}, {2, 70}, {3, 5}, {6, 1}});
    EXPECT_EQ(svc::scoresObject(merged), R"({"1":100,"2":70,"3":5,"5":9,"6":1})");
    EXPECT_EQ(svc::scoresObject(svc::mergeScores({}, {{4, 4}})), R"({"4":4})");
    EXPECT_EQ(svc::scoresObject(svc::mergeScores({{4, 4}}, {})), R"({"4":4})");
}

TEST(PlayerIds, AreStringsKeptOnceInOrder) {
    std::vector<std::string> ids;
    std::string why;
    // An empty id is dropped without failing the list, and a repeated one keeps its first place.
    ASSERT_TRUE(svc::readPlayerIds(R"(["b","a","","b","c"])", ids, why));
    EXPECT_EQ(ids, (std::vector<std::string>{"b", "a", "c"}));
    // A single entry that is not a string, or is too long, refuses the whole list.
    EXPECT_FALSE(svc::readPlayerIds(R"(["a",1])", ids, why));
    EXPECT_FALSE(svc::readPlayerIds(R"({"a":1})", ids, why));
    EXPECT_FALSE(svc::readPlayerIds("[\"" + std::string(200, 'x') + "\"]", ids, why));
}

TEST(Answers, AreCompactJsonWithTextEscaped) {
    EXPECT_EQ(svc::scoresObject({{1, 5}, {3, 7}}), R"({"1":5,"3":7})");
    EXPECT_EQ(svc::scoresObject({}), "{}");
    // The player's id is escaped, but the scores go in as ready JSON, so callers must pass an
    // object such as scoresObject writes.
    EXPECT_EQ(svc::scoresAnswer({{"a\"b", R"({"1":5,"3":7})"}, {"c", R"({"2":0})"}}),
              R"({"a\"b":{"1":5,"3":7},"c":{"2":0}})");
    // This time does not fit a signed 32-bit integer, so a narrowed value would show.
    EXPECT_EQ(svc::switchesAnswer(4102444800LL, {true, 7}),
              R"({"currenttime":4102444800,"showrate":true,"showad":7})");
    EXPECT_EQ(svc::errorAnswer("x\"y"), R"({"error":"x\"y"})");
}

}  // namespace

namespace {

std::string sample(const char* name) {
    // Binary mode keeps the bytes as stored, for exact comparison. A file that cannot be opened
    // yields an empty string, which then fails the caller's check.
    std::ifstream in(std::string(GLIM_SOURCE_DIR) + "/protocol/samples/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The service reads the same golden samples the game's tests write.
TEST(ProtocolSamples, TheServiceTakesTheGamesDocumentsAndWritesItsOwnAnswers) {
    EXPECT_EQ(svc::checkCloudDocument(sample("clouddata.json"), "100000000000001"), svc::DocumentCheck::Ok);
    EXPECT_EQ(svc::checkCloudDocument(sample("clouddata_ledger.json"), "100000000000001"),
              svc::DocumentCheck::Ok);
    // The whole text is compared, so key order, spacing or a trailing newline in the sample all
    // count.
    EXPECT_EQ(svc::switchesAnswer(1798236000, {true, 3}), sample("switches.json"));
    EXPECT_EQ(svc::scoresAnswer({{"100000000000001", svc::scoresObject({{1, 30}, {2, 1200}})},
                                 {"100000000000002", svc::scoresObject({{1, 45}})}}),
              sample("scores.json"));
}

}  // namespace
