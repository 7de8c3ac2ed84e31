// The cloud save against the real service on loopback: each branch of the decision from a seeded
// service (no entry, apply, upload, nothing to do, first login), what applying keeps, the reader's
// type checks, and the switch document.
#include <gtest/gtest.h>

#include "Digest.h"
#include "OnlineFixture.h"
#include "app/GameFixture.h"
#include "engine/base/Json.h"
#include "engine/event/NotificationCenter.h"
#include "engine/net/HttpClient.h"
#include "online/CloudDocument.h"
#include "online/RequestUtil.h"
#include "online/SyncDecision.h"
#include "online/UserData.h"
#include "progress/GameDataSaver.h"
#include "testkit/GameForms.h"
#include "testkit/ServiceProcess.h"
#include "testkit/Subprocess.h"

namespace onlinetest {
namespace {

constexpr const char* kPlayer = "100000000000001";

std::vector<CloudAchievement> achievements(std::initializer_list<std::pair<bool, bool>> flags) {
    std::vector<CloudAchievement> list;
    int id = 0;
    for (auto [a, r] : flags) list.push_back({++id, a, r});
    return list;
}

// A record of the test's own in place of the save record.
class FakeRecord : public CloudRecordSource {
public:
    CloudRecord read() const override { return values; }
    void apply(const CloudRecord& v) override {
        applied.push_back(v);
        values.curYezi = v.curYezi;
        values.curHammer = v.curHammer;
        values.curBigMouth = v.curBigMouth;
        values.curMagicStick = v.curMagicStick;
        values.curBomb = v.curBomb;
        values.totalStars = v.totalStars;
        values.totalCircles = v.totalCircles;
        values.hasPurchased = v.hasPurchased;
        values.hasRated = v.hasRated;
        values.achievements = v.achievements;
        ++saves;
    }
    uint64_t revision() const override { return saves; }
    bool firstLogin() const override { return first; }

    CloudRecord values;
    std::vector<CloudRecord> applied;
    uint64_t saves = 0;
    bool first = false;
};

CloudRecord someRecord(int level, int yezi) {
    CloudRecord r;
    r.curYezi = yezi;
    r.curHammer = r.curBigMouth = r.curMagicStick = r.curBomb = 3;
    r.maxLevel = level;
    r.totalStars = 10;
    r.achievements =
        achievements({{true, false}, {false, false}, {false, false}, {false, false}, {false, false}});
    r.scores = {500, 600, 900};
    return r;
}

class CloudSync : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        m_key = svc::randomAlphanumeric(32);
        svc::testkit::ServiceConfig c;
        c.binary = GLIM_SERVER_BINARY;
        c.folder = m_folder + "/service";
        c.key = m_key;
        std::string error;
        ASSERT_TRUE(m_service.start(c, error)) << error;
        RequestUtil::getInstance()->init(m_service.baseUrl(), m_key);
        UserData* user = UserData::getInstance();
        user->setRecordSource(&m_record);
        user->init();
        user->setFacebookId(kPlayer);
        m_posted = 0;
        gx::NotificationCenter::getInstance().addObserver(
            this, [this](void*) { ++m_posted; }, "onUserDataDownload");
    }
    void TearDown() override {
        gx::NotificationCenter::getInstance().removeAllObservers(this);
        UserData::resetInstance();
        m_service.stop();
        OnlineTest::TearDown();
    }
    // Puts a document on the service as another install of the player would have.
    void seed(const CloudRecord& r) {
        httplib::Client client(m_service.origin());
        auto answer =
            client.Post("/commonserver/service/savedata.php",
                        svc::testkit::saveDataForm("com.game.glim", kPlayer, cloud::write(kPlayer, r), m_key),
                        "application/x-www-form-urlencoded");
        ASSERT_TRUE(answer && answer->status == 200);
    }
    std::string stored() {
        httplib::Client client(m_service.origin());
        auto answer = client.Post("/commonserver/service/loaddata.php",
                                  svc::testkit::loadDataForm("com.game.glim", kPlayer),
                                  "application/x-www-form-urlencoded");
        return answer ? answer->body : "";
    }
    void load() {
        UserData::getInstance()->loadData();
        deliver();
    }

    std::string m_key;
    svc::testkit::ServiceProcess m_service;
    FakeRecord m_record;
    int m_posted = 0;
};

TEST_F(CloudSync, APlayerWithoutAnEntryChangesNothingAndTheNextUploadCreatesIt) {
    m_record.values = someRecord(4, 120);
    load();
    EXPECT_TRUE(m_record.applied.empty());
    EXPECT_EQ(m_posted, 0);
    EXPECT_EQ(stored(), "{}");
    UserData::getInstance()->saveDatas();
    deliver();
    EXPECT_EQ(stored(), cloud::write(kPlayer, m_record.values));
}

TEST_F(CloudSync, AHigherScoreOnTheServiceAppliesItsCopyWithoutLosingLocalProgress) {
    // Same level, same achievements; the service holds 1200 on level 3 where the record holds 900.
    CloudRecord service = someRecord(4, 450);
    service.scores = {500, 600, 1200};
    service.curHammer = 7;
    service.totalStars = 8;  // lower than here: the larger total stays
    service.totalCircles = 30;
    service.hasPurchased = true;
    seed(service);
    m_record.values = someRecord(4, 120);
    m_record.values.hasRated = true;
    load();
    ASSERT_EQ(m_record.applied.size(), 1u);
    EXPECT_EQ(UserData::getInstance()->getLastDecision(), SyncDecision::Apply);
    const CloudRecord& r = m_record.values;
    EXPECT_EQ(r.curYezi, 450);
    EXPECT_EQ(r.curHammer, 7);
    EXPECT_EQ(r.totalStars, 10);
    EXPECT_EQ(r.totalCircles, 30);
    EXPECT_TRUE(r.hasPurchased);
    EXPECT_TRUE(r.hasRated) << "a flag either side has is kept";
    EXPECT_EQ(r.scores, (std::vector<int>{500, 600, 900}))
        << "level scores are not taken from the cloud copy";
    EXPECT_EQ(m_posted, 1);
    // What only this side had (the rating, the larger star total) went to the service as well.
    rapidjson::Document doc;
    doc.Parse(stored().c_str());
    EXPECT_TRUE(doc[kPlayer]["hasrated"].GetBool());
    EXPECT_EQ(doc[kPlayer]["totalstars"].GetInt(), 10);
}

TEST_F(CloudSync, AHigherLocalLevelUploadsTheRecord) {
    seed(someRecord(3, 999));
    m_record.values = someRecord(5, 10);
    load();
    EXPECT_EQ(UserData::getInstance()->getLastDecision(), SyncDecision::Upload);
    EXPECT_TRUE(m_record.applied.empty());
    EXPECT_EQ(stored(), cloud::write(kPlayer, m_record.values));
    EXPECT_EQ(m_posted, 1);
}

TEST_F(CloudSync, EqualSidesNeedNothing) {
    seed(someRecord(4, 300));
    m_record.values = someRecord(4, 100);
    load();
    EXPECT_EQ(UserData::getInstance()->getLastDecision(), SyncDecision::Nothing);
    EXPECT_TRUE(m_record.applied.empty());
    EXPECT_EQ(m_posted, 0);
    EXPECT_EQ(stored(), cloud::write(kPlayer, someRecord(4, 300)));
}

TEST_F(CloudSync, AfterALoginWithAnotherAccountALocalAchievementUploadsEvenBelowTheServicesLevel) {
    CloudRecord service = someRecord(9, 50);
    seed(service);
    m_record.values = someRecord(2, 5);
    m_record.values.achievements[4].achieve = true;  // achievement 5, which the service lacks
    m_record.first = true;
    load();
    EXPECT_EQ(UserData::getInstance()->getLastDecision(), SyncDecision::Upload);
    EXPECT_EQ(stored(), cloud::write(kPlayer, m_record.values));

    // Without that achievement the first-login rule applies the service's copy.
    seed(service);
    m_record.values = someRecord(2, 5);
    load();
    EXPECT_EQ(UserData::getInstance()->getLastDecision(), SyncDecision::Apply);
    EXPECT_EQ(m_record.values.curYezi, 50);
}

TEST_F(CloudSync, ACopyThatArrivesAfterTheRecordChangedUploadsInsteadOfApplying) {
    seed(someRecord(6, 800));
    m_record.values = someRecord(4, 100);
    UserData::getInstance()->loadData();
    // The player goes on playing while the answer is on its way.
    m_record.values.curYezi = 130;
    ++m_record.saves;
    deliver();
    EXPECT_EQ(UserData::getInstance()->getLastDecision(), SyncDecision::Upload);
    EXPECT_TRUE(m_record.applied.empty());
    EXPECT_EQ(stored(), cloud::write(kPlayer, m_record.values));
}

TEST(CloudDocument, IsWrittenInTheTablesOrder) {
    CloudRecord r = someRecord(4, 120);
    r.achievements = achievements({{true, false}, {false, true}});
    r.scores = {900, 0};
    EXPECT_EQ(
        cloud::write("42", r),
        R"({"42":{"yezi":120,"hammer":3,"scissor":3,"magic":3,"bomb":3,"maxlevel":4,"totalcircles":0,)"
        R"("totalbombs":0,"totalstars":10,"totalfishes":0,"totalices":0,"totalhammers":0,"totalscissors":0,)"
        R"("totalmagic":0,"totaltoolbombs":0,"hasrated":false,"haspurchased":false,)"
        R"("achievements":[{"id":1,"achieve":true,"reward":false},{"id":2,"achieve":false,"reward":true}],)"
        R"("scores":[900,0]}})");
}

TEST(CloudDocument, ReadsEachMemberOnlyWithItsTypeAndNegativeNumbersAsZero) {
    CloudRecord copy;
    copy.totalScissors = 17;
    copy.curHammer = 4;
    copy.hasRated = true;
    rapidjson::Document doc;
    doc.Parse(
        R"({"yezi":-5,"hammer":"9","scissor":2.5,"magic":1e12,"bomb":2,"hasrated":1,"haspurchased":true,)"
        R"("achievements":[{"id":3,"achieve":true},7,{"reward":"yes"}],"scores":[100,-3,"x",50]})");
    cloud::read(doc, copy);
    EXPECT_EQ(copy.curYezi, 0) << "negative as 0";
    EXPECT_EQ(copy.curHammer, 4) << "a string is no number: the field stays";
    EXPECT_EQ(copy.curBigMouth, 0) << "not a whole number: the field stays";
    EXPECT_EQ(copy.curMagicStick, 0);
    EXPECT_EQ(copy.curBomb, 2);
    EXPECT_EQ(copy.totalScissors, 17) << "a missing member leaves its field";
    EXPECT_TRUE(copy.hasRated) << "1 is not true or false: the field stays";
    EXPECT_TRUE(copy.hasPurchased);
    ASSERT_EQ(copy.achievements.size(), 2u) << "an element that is no object is skipped";
    EXPECT_EQ(copy.achievements[0].id, 3);
    EXPECT_TRUE(copy.achievements[0].achieve);
    EXPECT_FALSE(copy.achievements[0].reward);
    EXPECT_EQ(copy.achievements[1].id, -1);
    EXPECT_FALSE(copy.achievements[1].reward);
    EXPECT_EQ(copy.scores, (std::vector<int>{100, 0, 0, 50}));
}

TEST(SyncDecision, FollowsTheRulesInOrder) {
    using D = SyncDecision;
    const auto none = achievements({{false, false}, {false, false}});
    const auto first = achievements({{true, false}, {false, false}});
    const auto firstRewarded = achievements({{true, true}, {false, false}});
    const std::vector<int> low = {100, 200}, high = {100, 300}, empty;
    struct Case {
        const char* what;
        bool firstLogin;
        int L, S;
        const std::vector<CloudAchievement>* A;
        const std::vector<CloudAchievement>* B;
        const std::vector<int>* H;
        const std::vector<int>* G;
        D expected;
    };
    const std::vector<CloudAchievement> noList;
    const Case cases[] = {
        {"cloud level higher", false, 3, 5, &first, &none, &high, &low, D::Apply},
        {"local level higher", false, 5, 3, &none, &first, &low, &high, D::Upload},
        {"cloud has no achievements", false, 4, 4, &none, &noList, &low, &high, D::Upload},
        {"cloud achieved more", false, 4, 4, &none, &first, &high, &low, D::Apply},
        {"cloud rewarded more", false, 4, 4, &first, &firstRewarded, &high, &low, D::Apply},
        {"local achieved more", false, 4, 4, &first, &none, &low, &high, D::Upload},
        {"cloud has no scores", false, 4, 4, &none, &none, &low, &empty, D::Upload},
        {"cloud scored higher", false, 4, 4, &none, &none, &low, &high, D::Apply},
        {"local scored higher", false, 4, 4, &none, &none, &high, &low, D::Upload},
        {"all equal", false, 4, 4, &none, &none, &low, &low, D::Nothing},
        {"first login, local achievement", true, 2, 9, &first, &none, &low, &low, D::Upload},
        {"first login, cloud below", true, 5, 3, &none, &none, &low, &low, D::Upload},
        {"first login, otherwise", true, 3, 3, &none, &first, &high, &low, D::Apply},
        {"first login, empty cloud list", true, 3, 4, &first, &noList, &low, &low, D::Apply},
    };
    for (const auto& c : cases) {
        SyncSides s{c.firstLogin, c.L, c.S, c.A, c.B, c.H, c.G};
        EXPECT_EQ(decideSync(s), c.expected) << c.what;
    }
}

TEST_F(CloudSync, TheSwitchDocumentComesFromTheServiceWithItsWholeClock) {
    GameDataSaver* saver = GameDataSaver::getInstance();
    const int64_t before = time(nullptr);
    saver->requestSwitches(m_service.baseUrl());
    deliver();
    EXPECT_GE(saver->getServiceTime(), before);
    EXPECT_LE(saver->getServiceTime(), time(nullptr));
    EXPECT_FALSE(saver->getNeedToPopRate());
    EXPECT_EQ(saver->getAdStartLevel(), 2);

    struct Case {
        const char* body;
        int64_t time;
        bool rate;
        int ad;
    };
    const Case cases[] = {
        {R"({"currenttime":4102444800,"showrate":true,"showad":7})", 4102444800LL, true, 7},  // after 2038
        {R"({"currenttime":"soon","showrate":1,"showad":-4})", 4102444800LL, true, 7},  // wrong types stay
        {R"([{"showrate":false}])", 4102444800LL, true, 7},                             // no object
        {"not json", 4102444800LL, true, 7},
        {R"({"showad":3.5,"showrate":false})", 4102444800LL, false, 7},
    };
    for (const auto& c : cases) {
        gx::HttpResponse response;
        response.completed = response.succeeded = true;
        response.statusCode = 200;
        response.body = c.body;
        saver->onHttpRequestRpt(response);
        EXPECT_EQ(saver->getServiceTime(), c.time) << c.body;
        EXPECT_EQ(saver->getNeedToPopRate(), c.rate) << c.body;
        EXPECT_EQ(saver->getAdStartLevel(), c.ad) << c.body;
    }
    gx::HttpResponse failed;
    failed.body = R"({"showad":99})";
    saver->onHttpRequestRpt(failed);
    EXPECT_EQ(saver->getAdStartLevel(), 7) << "a transfer that did not complete is not read";
}

}  // namespace
}  // namespace onlinetest

namespace onlinetest {
namespace {

std::string sample(const char* name) {
    return svc::testkit::readFile(std::string(GLIM_SOURCE_DIR) + "/protocol/samples/" + name);
}

// The golden samples of protocol/: the game reads them into known values and writes the same bytes
// (the service's tests read the same files).
TEST(ProtocolSamples, TheCloudDocumentReadsAndWritesBackByteForByte) {
    const std::string golden = sample("clouddata.json");
    ASSERT_FALSE(golden.empty());
    rapidjson::Document doc;
    ASSERT_TRUE(gx::parseJson(golden, doc));
    CloudRecord copy;
    cloud::read(doc["100000000000001"], copy);
    EXPECT_EQ(copy.curYezi, 450);
    EXPECT_EQ(copy.curBomb, 2);
    EXPECT_EQ(copy.maxLevel, 41);
    EXPECT_EQ(copy.totalIces, 7);
    EXPECT_TRUE(copy.hasPurchased);
    ASSERT_EQ(copy.achievements.size(), 3u);
    EXPECT_TRUE(copy.achievements[0].reward);
    EXPECT_EQ(copy.scores, (std::vector<int>{30, 1200, 0}));
    EXPECT_EQ(cloud::write("100000000000001", copy), golden);
}

TEST(ProtocolSamples, TheSwitchDocumentReadsIntoTheRecord) {
    glimtest::endGame();
    gx::HttpResponse response;
    response.completed = response.succeeded = true;
    response.body = sample("switches.json");
    GameDataSaver::getInstance()->onHttpRequestRpt(response);
    EXPECT_EQ(GameDataSaver::getInstance()->getServiceTime(), 1798236000);
    EXPECT_TRUE(GameDataSaver::getInstance()->getNeedToPopRate());
    EXPECT_EQ(GameDataSaver::getInstance()->getAdStartLevel(), 3);
    GameDataSaver::resetInstance();
}

}  // namespace
}  // namespace onlinetest
