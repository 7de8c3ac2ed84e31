// The five requests over real HTTP on loopback, on SQLite and on PostgreSQL: the answers' shapes,
// refused verify strings and documents, special characters in values, best scores kept.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <ctime>

#include "Digest.h"
#include "FormFields.h"
#include "ServiceFixture.h"
#include "testkit/GameForms.h"
#include "testkit/Subprocess.h"

namespace servicetest {
namespace {

using svc::formEncode;
using svc::testkit::loadDataForm;
using svc::testkit::loadScoresForm;
using svc::testkit::saveDataForm;
using svc::testkit::saveScoresForm;

// Each test runs once per backend. The helpers report with non-fatal checks, so a test goes on
// after a wrong answer and also shows what the later requests gave.
class Requests : public ServiceFixture {
protected:
    // The body of a request that must be answered with `status`.
    std::string answer(const std::string& request, const std::string& body, int status = 200) {
        auto r = post(request, body);
        // Without a response there is nothing to dereference. The empty string returned instead is
        // not valid JSON, so a comparison in the caller fails too.
        if (!r) {
            ADD_FAILURE() << request << ": no answer";
            return {};
        }
        EXPECT_EQ(r->status, status) << request << " " << body << " -> " << r->body;
        // Checked for refusals as well as for successes: an error answer must also be JSON.
        EXPECT_EQ(r->get_header_value("Content-Type"), "application/json");
        return r->body;
    }
    std::string load(const std::string& player) {
        return answer("loaddata.php", loadDataForm(kGame, player));
    }
    // idsJson is the JSON array as text, so the caller quotes and escapes the ids itself.
    std::string scores(const std::string& idsJson) {
        return answer("loadscore.php", loadScoresForm(kGame, idsJson));
    }
};

TEST_P(Requests, SwitchDocumentHasTheClockAndTheDefaults) {
    // The service's clock is in whole seconds and is read somewhere between these two calls, so
    // the bounds are inclusive. This holds because the service runs on the same machine as the
    // test.
    int64_t before = time(nullptr);
    auto r = get("/commonserver/service/p.php?game=com.game.glim");
    int64_t after = time(nullptr);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    rapidjson::Document doc;
    doc.Parse(r->body.c_str());
    // This has to stop the test, because RapidJSON's member lookups below assert on a value that
    // is not an object.
    ASSERT_TRUE(doc.IsObject()) << r->body;
    EXPECT_EQ(doc.MemberCount(), 3u);
    ASSERT_TRUE(doc["currenttime"].IsInt64());
    EXPECT_GE(doc["currenttime"].GetInt64(), before);
    EXPECT_LE(doc["currenttime"].GetInt64(), after);
    EXPECT_TRUE(doc["showrate"].IsFalse());
    EXPECT_EQ(doc["showad"].GetInt(), 2);

    auto missing = get("/commonserver/service/p.php");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 400);
}

TEST_P(Requests, CloudDocumentRoundTripsExactly) {
    EXPECT_EQ(load("1001"), "{}") << "a player without an entry gets an object without one";
    const std::string doc =
        R"({"1001":{"yezi":120,"hammer":3,"scissor":3,"magic":3,"bomb":3,"maxlevel":4,"hasrated":false,)"
        R"("achievements":[{"id":1,"achieve":true,"reward":false}],"scores":[900,1200,0]}})";
    // The answers are compared as text, so the order of members, the spacing and the form of the
    // numbers must all come back as sent.
    EXPECT_EQ(answer("savedata.php", saveDataForm(kGame, "1001", doc, m_key)), R"({"result":"ok"})");
    EXPECT_EQ(load("1001"), doc);

    // Counts the game would read as 0 or 2^31-1 are stored so, never answered back as sent.
    answer(
        "savedata.php",
        saveDataForm(kGame, "1001", R"({"1001":{"yezi":99999999999,"hammer":-1,"scores":[-5,7]}})", m_key));
    // 99999999999 is above 2147483647 and is cut to it, while -1 and -5 become 0. The 7 beside the
    // -5 is untouched, so elements of an array are corrected one by one.
    EXPECT_EQ(load("1001"), R"({"1001":{"yezi":2147483647,"hammer":0,"scores":[0,7]}})");

    // A newer upload replaces the document.
    const std::string newer = R"({"1001":{"yezi":5}})";
    answer("savedata.php", saveDataForm(kGame, "1001", newer, m_key));
    // Replaced, not merged: hammer and scores from the upload before are gone.
    EXPECT_EQ(load("1001"), newer);
    EXPECT_EQ(load("1002"), "{}");
}

TEST_P(Requests, AmpersandPlusAndPercentSurviveTheRoundTrip) {
    // The id holds each character that form encoding treats specially, and "%t" is not a valid
    // escape, so decoding the value twice would change it or fail.
    const std::string player = "p&q=r+s%t u";
    const std::string doc = "{\"" + player + R"(":{"name":"a&b=c+d%20e%zz f","note":"\u00e9\u4f60"}})";
    answer("savedata.php", saveDataForm(kGame, player, doc, m_key));
    EXPECT_EQ(load(player), doc);

    answer("savescore.php", saveScoresForm(kGame, player, R"({"7":70})", m_key));
    EXPECT_EQ(scores("[\"" + player + "\"]"), "{\"" + player + R"(":{"7":70}})");
    // Array syntax in an id (PostgreSQL takes batches of players as text[] parameters).
    const std::string arrayish = R"(a"b\c{d},e NULL)";
    // This is the same id written as JSON, with a backslash before the quote and before the
    // backslash. The braces, the comma and NULL need no escape in JSON but have a meaning in
    // PostgreSQL's array text.
    const std::string arrayishJson = R"("a\"b\\c{d},e NULL")";
    answer("savescore.php", saveScoresForm(kGame, arrayish, R"({"8":80})", m_key));
    // The answer follows the order of the request: the array-like id comes first although its
    // scores were saved second.
    EXPECT_EQ(scores("[" + arrayishJson + ",\"" + player + "\"]"),
              "{" + arrayishJson + R"(:{"8":80},")" + player + R"(":{"7":70}})");

    // The same value sent raw, as the game once sent it: the '+' arrives as a space, so the digest
    // the service computes differs from the one the game sent, and the save is refused.
    const std::string plusDoc = R"({"9":{"tag":"a+b"}})";
    answer("savedata.php",
           "game=com.game.glim&facebookid=9&data=" + plusDoc +
               "&verify=" + svc::verifyString(plusDoc, kGame, "9", m_key),
           403);
    EXPECT_EQ(load("9"), "{}");
}

TEST_P(Requests, SavesWithABadVerifyAreRefused) {
    const std::string doc = R"({"77":{"yezi":1}})";
    const std::string good = svc::verifyString(doc, kGame, "77", m_key);
    std::string wrongKey = m_key;
    // Only the first character changes, and the choice between 'a' and 'b' makes sure that it
    // does: a key that begins with 'a' gets 'b', every other key gets 'a'. The length stays the
    // same, so the key differs in nothing else.
    wrongKey[0] = wrongKey[0] == 'a' ? 'b' : 'a';
    // Apart from the bad verify each body is complete and its document is acceptable, so a 403 can
    // only come from the digest. The cases include a digest cut to 31 characters, one of unrelated
    // text, an empty one, and the key itself sent in its place.
    const std::string refused[] = {
        "game=com.game.glim&facebookid=77&data=" + formEncode(doc) + "&verify=" + good.substr(0, 31),
        "game=com.game.glim&facebookid=77&data=" + formEncode(doc) + "&verify=" + svc::md5Hex("x"),
        "game=com.game.glim&facebookid=77&data=" + formEncode(doc) + "&verify=",
        saveDataForm(kGame, "77", doc, wrongKey),
        // Signed for another player or game.
        "game=com.game.glim&facebookid=77&data=" + formEncode(doc) +
            "&verify=" + svc::verifyString(doc, kGame, "78", m_key),
        "game=com.game.glim&facebookid=77&data=" + formEncode(doc) +
            "&verify=" + svc::verifyString(doc, "other", "77", m_key),
        "game=com.game.glim&facebookid=77&data=" + formEncode(doc) + "&verify=" + m_key,
    };
    for (const auto& body : refused) answer("savedata.php", body, 403);
    EXPECT_EQ(load("77"), "{}");

    // The scores decode to {"1":5}, but good was computed over the cloud document above. A digest
    // seen with one save must not pass for another.
    answer("savescore.php", "game=com.game.glim&facebookid=77&scores=%7B%221%22%3A5%7D&verify=" + good, 403);
    EXPECT_EQ(scores(R"(["77"])"), "{}");
    EXPECT_EQ(m_service.logPath().empty(), false);
}

TEST_P(Requests, ADocumentThatIsNotTheSendersIsRefused) {
    // Every document in this test is signed with the right key, so the 400 comes from its content.
    // It must be an object whose one member is the sender's id, with an object as the value.
    const std::string others = R"({"other":{"yezi":9999}})";
    answer("savedata.php", saveDataForm(kGame, "me", others, m_key), 400);
    answer("savedata.php", saveDataForm(kGame, "me", R"({"me":{},"other":{}})", m_key), 400);
    answer("savedata.php", saveDataForm(kGame, "me", "not json", m_key), 400);
    answer("savedata.php", saveDataForm(kGame, "me", R"({"me":[1]})", m_key), 400);
    EXPECT_EQ(load("me"), "{}");
    // The sender's own entry could be empty while the foreign one had been written, so both are
    // read.
    EXPECT_EQ(load("other"), "{}");
}

TEST_P(Requests, BestScoresAreKeptPerPlayerAndLevel) {
    answer("savescore.php", saveScoresForm(kGame, "a", R"({"1":100,"2":50})", m_key));
    // Level by level the higher score stays: 1 keeps 100 against 80, 2 rises from 50 to 70, and 3
    // is new with 5. An empty object, sent further down, is accepted and changes nothing.
    answer("savescore.php", saveScoresForm(kGame, "a", R"({"1":80,"2":70,"3":5})", m_key));
    answer("savescore.php", saveScoresForm(kGame, "b", R"({"2":10})", m_key));
    answer("savescore.php", saveScoresForm(kGame, "a", "{}", m_key));
    // A player asked for twice is answered once, at the first place, and one without scores is
    // left out instead of getting an empty object.
    EXPECT_EQ(scores(R"(["a","nobody","b","a"])"), R"({"a":{"1":100,"2":70,"3":5},"b":{"2":10}})");
    EXPECT_EQ(scores(R"(["b"])"), R"({"b":{"2":10}})");
    EXPECT_EQ(scores("[]"), "{}");

    // Anything but levels 1-100 with whole scores from 0 is refused whole.
    for (const char* bad : {R"({"4":1,"0":1})", R"({"4":1,"101":1})", R"({"4":-1})", R"({"4":1.5})",
                            R"({"4":"1"})", R"([4])"}) {
        // Most of these pair a good score for level 4 with a bad entry. The read after the loop
        // would show level 4 if the good part had been stored.
        answer("savescore.php", saveScoresForm(kGame, "a", bad, m_key), 400);
    }
    EXPECT_EQ(scores(R"(["a"])"), R"({"a":{"1":100,"2":70,"3":5}})");

    // A score past 2^31-1 is refused as out of range, in the error answer the game reads.
    const std::string outOfRange = R"x({"error":"a score is out of range (0 to 2147483647)"})x";
    // 2147483648 is the first value past the limit. Unlike the counts in a cloud document, a score
    // is not cut to the limit.
    EXPECT_EQ(answer("savescore.php", saveScoresForm(kGame, "a", R"({"4":2147483648})", m_key), 400),
              outOfRange);

    // Another game keeps its own scores.
    answer("savescore.php", saveScoresForm("other.game", "a", R"({"1":999})", m_key));
    // 999 is above the 100 stored here, so it would show if the two games shared a row.
    EXPECT_EQ(scores(R"(["a"])"), R"({"a":{"1":100,"2":70,"3":5}})");
}

TEST_P(Requests, MalformedRequestsAreRefusedWithAReason) {
    struct Case {
        const char* request;
        std::string body;
        int status;
    };
    const std::string doc = R"({"5":{}})";
    // A field sent twice is refused, not settled by taking the first or the last: the second data
    // is added to a form whose digest is right. A missing verify gives 400, while the empty one in
    // the test of bad digests gives 403. %FF decodes to a byte that is not valid UTF-8.
    const Case cases[] = {
        {"loaddata.php", "game=com.game.glim", 400},
        {"loaddata.php", "facebookid=5", 400},
        {"loaddata.php", "game=com.game.glim&facebookid=", 400},
        {"loaddata.php", "game=com.game.glim&facebookid=5&facebookid=6", 400},
        {"loaddata.php", "game=com.game.glim&facebookid=%FF", 400},
        {"loaddata.php", "game=com.game.glim&facebookid=" + std::string(200, 'x'), 400},
        {"savedata.php", "game=com.game.glim&facebookid=5&data=" + formEncode(doc), 400},
        {"savedata.php", saveDataForm(kGame, "5", doc, m_key) + "&data=" + formEncode(R"({"5":{"yezi":1}})"),
         400},
        {"loadscore.php", "game=com.game.glim", 400},
        {"loadscore.php", loadScoresForm(kGame, R"({"a":1})"), 400},
        {"loadscore.php", loadScoresForm(kGame, R"(["a",2])"), 400},
        {"savescore.php", "game=com.game.glim&facebookid=5&scores=%7B%7D", 400},
    };
    for (const auto& c : cases) {
        auto r = post(c.request, c.body);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status) << c.request << " " << c.body;
        rapidjson::Document doc;
        doc.Parse(r->body.c_str());
        // The order matters: HasMember may only be asked of an object, and the member may only be
        // read once it is known to exist.
        EXPECT_TRUE(doc.IsObject() && doc.HasMember("error") && doc["error"].IsString()) << r->body;
    }

    auto wrongMethod = get("/commonserver/service/loaddata.php?game=com.game.glim&facebookid=5");
    ASSERT_TRUE(wrongMethod);
    EXPECT_EQ(wrongMethod->status, 405);
    auto unknown = post("nothing.php", "game=com.game.glim");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
    auto json = m_client->Post("/commonserver/service/loaddata.php", R"({"game":"g"})", "application/json");
    ASSERT_TRUE(json);
    EXPECT_EQ(json->status, 415);
    // 2 << 20 is 2097152 characters, so the body is refused for its size before its ids could
    // matter.
    auto huge = post("loadscore.php", "game=com.game.glim&facebookids=" + std::string(2 << 20, 'x'));
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->status, 413);
}

TEST_P(Requests, ALongFriendsListIsAnswered) {
    std::string ids = "[";
    // The ids run from 100000000000 to 100000001999, twelve digits each, which makes a list of
    // about 30000 characters.
    for (int i = 0; i < 2000; ++i) ids += (i ? ",\"" : "\"") + std::to_string(100000000000 + i) + "\"";
    ids += "]";
    answer("savescore.php", saveScoresForm(kGame, "100000001999", R"({"2":20})", m_key));
    // Only the last id has scores, so a list cut short anywhere would be answered with {}.
    EXPECT_EQ(scores(ids), R"({"100000001999":{"2":20}})");
}

TEST_P(Requests, TheLogHasOneLineARequestAndNoSecrets) {
    const std::string doc = R"({"55":{"secretish":"payload-text"}})";
    answer("savedata.php", saveDataForm(kGame, "55", doc, m_key));
    // The key's first five characters are replaced and its length is kept, so the log gets a
    // refused save beside the accepted one.
    answer("savedata.php", saveDataForm(kGame, "55", doc, "wrong" + m_key.substr(5)), 403);
    // The service is stopped before its log is read, so lines written while it shuts down are
    // searched too.
    m_service.stop();
    std::string log = svc::testkit::readFile(m_service.logPath());
    EXPECT_NE(log.find("POST /commonserver/service/savedata.php 200"), std::string::npos) << log;
    EXPECT_NE(log.find("POST /commonserver/service/savedata.php 403"), std::string::npos) << log;
    EXPECT_EQ(log.find(m_key), std::string::npos);
    EXPECT_EQ(log.find(m_token), std::string::npos);
    // The digest is computed again from the same document, game, player and key, which gives the
    // string that the accepted save carried.
    EXPECT_EQ(log.find(svc::verifyString(doc, kGame, "55", m_key)), std::string::npos);
    EXPECT_EQ(log.find("payload-text"), std::string::npos);
    if (GetParam() == Backend::Postgres) {
        std::string password = m_db.substr(m_db.find(':', 13) + 1);
        password = password.substr(0, password.find('@'));
        EXPECT_EQ(log.find(password), std::string::npos) << "the database password is in the log";
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, Requests, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         backendName);

}  // namespace
}  // namespace servicetest
