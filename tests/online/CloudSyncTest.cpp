// The cloud save against the real service on loopback: the merge from a seeded service (no entry,
// apply, upload, nothing to do, a login to another account, a copy arriving after a change, an
// upload after another install's), leaves and tools counted by the ledger, the reader's type
// checks, the golden samples and the switch document.
#include <gtest/gtest.h>

#include "Digest.h"
#include "OnlineFixture.h"
#include "app/GameFixture.h"
#include "engine/base/Json.h"
#include "engine/event/NotificationCenter.h"
#include "engine/net/HttpClient.h"
#include "online/CloudDocument.h"
#include "online/CloudMerge.h"
#include "online/RequestUtil.h"
#include "online/SyncDecision.h"
#include "online/UserData.h"
#include "progress/GameDataSaver.h"
#include "progress/LeafLedger.h"
#include "testkit/GameForms.h"
#include "testkit/ServiceProcess.h"
#include "testkit/Subprocess.h"

namespace onlinetest {
namespace {

// The id the fixture logs in with, and the key the player's entry sits under in the service's
// document, so lookups read doc[kPlayer].
constexpr const char* kPlayer = "100000000000001";

// Ids are given by position and start at 1, as the increment comes before the use: {{true, false},
// {false, true}} becomes id 1 achieved and id 2 rewarded. An entry at index i therefore has id i +
// 1.
std::vector<CloudAchievement> achievements(std::initializer_list<std::pair<bool, bool>> flags) {
    std::vector<CloudAchievement> list;
    int id = 0;
    for (auto [a, r] : flags) list.push_back({++id, a, r});
    return list;
}

// A record of the test's own in place of the save record, merging leaves and tools by the ledger
// as the save record does.
class FakeRecord : public CloudRecordSource {
public:
    CloudRecord read() const override { return values; }
    // Takes over the incoming record except for the level, the scores and the length of the
    // achievement list. Those are saved before the assignment, which overwrites them, and put back
    // after it.
    void apply(const CloudRecord& v) override {
        applied.push_back(v);
        const auto keep = values.maxLevel;
        const auto scores = values.scores;
        const auto list = values.achievements;
        values = v;
        values.maxLevel = keep;
        values.scores = scores;
        values.achievements = list;
        // Flags are copied only where both lists have an entry, so a list of 30 applied to a list
        // of 5 leaves 5. Tests that need the longer list look at the service's document instead.
        for (size_t i = 0; i < list.size() && i < v.achievements.size(); ++i)
            values.achievements[i] = v.achievements[i];
    }
    // The counts come from the balance of the merged ledger, not from either record. That is why
    // both sides are turned into ledgers first, even when one has only plain counts.
    void mergeCurrency(const CloudRecord& local, const CloudRecord& copy,
                       CloudRecord& merged) const override {
        LeafLedger mine = ledgerOf(local);
        mine.setInstallId(kInstall);
        const LeafLedger both = LeafLedger::merge(mine, ledgerOf(copy));
        const LeafCounts c = both.balance();
        merged.curYezi = static_cast<int>(c.yezi);
        merged.curHammer = static_cast<int>(c.hammer);
        merged.curBigMouth = static_cast<int>(c.scissor);
        merged.curMagicStick = static_cast<int>(c.magic);
        merged.curBomb = static_cast<int>(c.bomb);
        // Without history the text stays empty, and a record with an empty ledger is written with
        // no "ledger" member. This keeps plain documents comparable with cloud::write of a plain
        // record.
        merged.ledger = both.hasOwnHistory() ? both.toText(false) : "";
    }
    // Builds a ledger from the record's text together with its counts, so a record with an empty
    // text still has a balance to merge. The counts go in by position: leaves, hammer, scissor,
    // magic, bomb, where curBigMouth is the scissor and curMagicStick the magic.
    static LeafLedger ledgerOf(const CloudRecord& r) {
        return LeafLedger::ofDocument(
            r.ledger, LeafCounts{r.curYezi, r.curHammer, r.curBigMouth, r.curMagicStick, r.curBomb}, "test");
    }
    // This install earns or spends `leaves` (and changes its hammers by `hammers`), booked as the
    // save record books every change.
    void change(int leaves, int hammers = 0) {
        // The ledger has to be built before the counts move. Built afterwards it would start from
        // the new totals, and catchUp would find no difference to book.
        LeafLedger ledger = ledgerOf(values);
        ledger.setInstallId(kInstall);
        values.curYezi += leaves;
        values.curHammer += hammers;
        // catchUp is given the new totals, not the change: from 0 leaves, change(200) passes 200,
        // and a following change(-60) passes 140.
        ledger.catchUp(LeafCounts{values.curYezi, values.curHammer, values.curBigMouth, values.curMagicStick,
                                  values.curBomb});
        values.ledger = ledger.toText(false);
    }

    // Has to differ from the id a test gives another install, otherwise the bookings of the two
    // could not be told apart in a merge.
    static constexpr const char* kInstall = "00000000000000aa";
    CloudRecord values;
    // A copy of what each apply call received, in order; an empty list proves that a load left the
    // record alone.
    std::vector<CloudRecord> applied;
};

// Two records made with the same arguments are equal, and others differ only in level and leaves,
// so a test's outcome follows from the fields it sets itself. The ledger stays empty until
// change() books something.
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

// Each test runs its own service process and points the UserData singleton at m_record. Tests
// prepare the service with seed(), the game's side through m_record, and compare both after
// deliver().
class CloudSync : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        // The service and the game's requests must share this key, and seed() signs its form with
        // it too.
        m_key = svc::randomAlphanumeric(32);
        svc::testkit::ServiceConfig c;
        c.binary = GLIM_SERVER_BINARY;
        c.folder = m_folder + "/service";
        c.key = m_key;
        std::string error;
        // The service has to be up before RequestUtil is set, which needs its base URL. If the
        // start fails, the assertion leaves SetUp and gtest skips the test body, but TearDown
        // still runs.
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
    // The observer captures this fixture and UserData was handed the address of m_record, so both
    // ties are cut here, while the fixture still exists.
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
    // Returns the body as the service sent it, which lets tests compare whole documents as text. A
    // player without an entry gives "{}", while an empty string means that no answer came.
    std::string stored() {
        httplib::Client client(m_service.origin());
        auto answer = client.Post("/commonserver/service/loaddata.php",
                                  svc::testkit::loadDataForm("com.game.glim", kPlayer),
                                  "application/x-www-form-urlencoded");
        return answer ? answer->body : "";
    }
    // Request and delivery in one step. A test that has to change the record between the two calls
    // loadData() and deliver() itself.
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

// The score alone, 1200 against 900, is enough for the decision to be Apply, since level and
// achievements agree on both sides.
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
    // Neither side has a ledger, so the larger count wins: 450 over 120 leaves here, 7 over 3
    // hammers below.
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
    // No saveDatas() was called: the load itself sent the merged record back, and the one
    // deliver() inside load() covered both the download and that upload.
    doc.Parse(stored().c_str());
    EXPECT_TRUE(doc[kPlayer]["hasrated"].GetBool());
    EXPECT_EQ(doc[kPlayer]["totalstars"].GetInt(), 10);
}

TEST_F(CloudSync, AHigherLocalLevelReachesTheServiceWithoutTakingItsLeaves) {
    seed(someRecord(3, 999));
    m_record.values = someRecord(5, 10);
    load();
    // Neither document has a ledger: the larger count of each side stands for both.
    EXPECT_EQ(m_record.values.curYezi, 999);
    // The level is written in by hand, so the service must hold 5 even if the record had come out
    // of the load with another level.
    CloudRecord expected = m_record.values;
    expected.maxLevel = 5;
    EXPECT_EQ(stored(), cloud::write(kPlayer, expected));
    EXPECT_EQ(m_posted, 1);
}

// With nothing to take and nothing to give, the load must neither call apply nor post the
// notification, and the stored text stays as it was seeded.
TEST_F(CloudSync, EqualSidesNeedNothing) {
    seed(someRecord(4, 300));
    m_record.values = someRecord(4, 300);
    load();
    EXPECT_EQ(UserData::getInstance()->getLastDecision(), SyncDecision::Nothing);
    EXPECT_TRUE(m_record.applied.empty());
    EXPECT_EQ(m_posted, 0);
    EXPECT_EQ(stored(), cloud::write(kPlayer, someRecord(4, 300)));
}

// A guest with one achievement and 200 leaves bought logs in to an account holding 30
// achievements, 555 leaves and level 9: both keep everything either had.
TEST_F(CloudSync, ALoginToAnotherAccountMergesTheGuestIntoIt) {
    CloudRecord account = someRecord(9, 555);
    account.achievements.clear();
    for (int i = 1; i <= 30; ++i) account.achievements.push_back({i, true, i % 2 == 0});
    // Takes achievement 5 out of the account, so that the guest, who has only this one, is its
    // sole source in the merged list.
    account.achievements[4] = {5, false, false};
    account.hasPurchased = true;
    account.curHammer = 8;
    seed(account);
    m_record.values = someRecord(2, 0);
    m_record.values.achievements =
        achievements({{false, false}, {false, false}, {false, false}, {false, false}, {true, false}});
    // Booked through change() instead of being set, because only booked leaves add up. The opening
    // counts merge as the larger, 0 and 555 giving 555, and the 200 booked on top make 755. The
    // hammers were not booked, so 3 and 8 give 8, not 11.
    m_record.change(200);
    load();
    const CloudRecord& r = m_record.values;
    EXPECT_EQ(r.curYezi, 755) << "the guest's bought leaves and the account's";
    EXPECT_EQ(r.curHammer, 8);
    EXPECT_TRUE(r.hasPurchased);
    // Runs over the guest's five entries, as apply does not lengthen the list: 1 to 4 come from
    // the account, 5 is the guest's own. The full 30 are checked in the stored document.
    for (size_t i = 0; i < r.achievements.size(); ++i) EXPECT_TRUE(r.achievements[i].achieve) << i;
    rapidjson::Document doc;
    doc.Parse(stored().c_str());
    const auto& s = doc[kPlayer];
    EXPECT_EQ(s["yezi"].GetInt(), 755);
    EXPECT_EQ(s["maxlevel"].GetInt(), 9) << "the service's level stays";
    EXPECT_EQ(s["achievements"].Size(), 30u);
    EXPECT_TRUE(s["achievements"][4]["achieve"].GetBool()) << "the guest's achievement 5 joined the account";
    EXPECT_TRUE(s["achievements"][29]["achieve"].GetBool());
    EXPECT_EQ(s["scores"][2].GetInt(), 900);
}

// A new install logs in and collects a present before the service's copy has arrived.
TEST_F(CloudSync, ACopyThatArrivesAfterTheRecordChangedIsMergedWithTheChange) {
    CloudRecord service = someRecord(6, 555);
    service.hasPurchased = true;
    service.curBomb = 9;
    service.scores = {800, 900, 1000, 1100, 1200};
    seed(service);
    m_record.values = someRecord(1, 0);
    // One score against the service's five, so the merge has to carry on past the end of the
    // shorter list.
    m_record.values.scores = {0};
    UserData::getInstance()->loadData();
    // The change must fall between the request and its delivery, which is why load() is not used.
    // The record opened with 0 leaves against the service's 555, and the booked 30 then bring it
    // to 585.
    m_record.change(30);
    deliver();
    EXPECT_EQ(m_record.values.curYezi, 585);
    EXPECT_EQ(m_record.values.curBomb, 9);
    EXPECT_TRUE(m_record.values.hasPurchased);
    rapidjson::Document doc;
    doc.Parse(stored().c_str());
    const auto& s = doc[kPlayer];
    EXPECT_EQ(s["yezi"].GetInt(), 585);
    EXPECT_EQ(s["bomb"].GetInt(), 9);
    EXPECT_TRUE(s["haspurchased"].GetBool());
    EXPECT_EQ(s["maxlevel"].GetInt(), 6);
    EXPECT_EQ(s["scores"][4].GetInt(), 1200) << "a short local list never zeroes the service's scores";
    EXPECT_TRUE(s.HasMember("ledger"));

    // Spending on this install and earning on another, then meeting again: bought minus spent.
    CloudRecord other;
    cloud::read(s, other);
    // The other install starts from the stored ledger, which already holds this install's 30
    // leaves, and books its 1200 under its own id. The ledger is built before other.curYezi is
    // raised, so that there is a difference to book.
    LeafLedger theirs = FakeRecord::ledgerOf(other);
    theirs.setInstallId("00000000000000bb");
    theirs.catchUp(LeafCounts{other.curYezi + 1200, other.curHammer, other.curBigMouth, other.curMagicStick,
                              other.curBomb});
    other.ledger = theirs.toText(false);
    other.curYezi += 1200;
    seed(other);
    // This side now has 485 leaves and the service 1785. Taking the larger would lose the
    // spending; merging the bookings gives 1685. The hammers likewise end at 2, although the
    // service still says 3.
    m_record.change(-100, -1);
    UserData::getInstance()->saveDatas();
    deliver();
    EXPECT_EQ(m_record.values.curYezi, 555 + 30 + 1200 - 100);
    EXPECT_EQ(m_record.values.curHammer, 2);
    // Parsing again replaces the tree that s refers to, so the lookup below starts from doc anew.
    doc.Parse(stored().c_str());
    EXPECT_EQ(doc[kPlayer]["yezi"].GetInt(), 555 + 30 + 1200 - 100);
    // The same copy once more credits nothing twice.
    load();
    EXPECT_EQ(m_record.values.curYezi, 555 + 30 + 1200 - 100);
}

// The service still holds an older state of this install (an upload that was replaced, another
// install that took it and uploaded since): the load never takes this install's leaves back.
TEST_F(CloudSync, ALoadNeverLowersTheLeavesThisInstallBoughtItself) {
    m_record.values = someRecord(4, 0);
    m_record.change(230);
    // A snapshot after the first of five purchases: the service stays at 230 while the record goes
    // on to 5 * 230 - 60 = 1090. Both ledgers hold bookings of the same install, so the later
    // state must win; adding them would give 1320.
    seed(m_record.values);
    for (int purchase = 0; purchase < 4; ++purchase) m_record.change(230);
    m_record.change(-60, 2);
    load();
    EXPECT_EQ(m_record.values.curYezi, 1150 - 60);
    EXPECT_EQ(m_record.values.curHammer, 5);
    rapidjson::Document doc;
    doc.Parse(stored().c_str());
    EXPECT_EQ(doc[kPlayer]["yezi"].GetInt(), 1150 - 60) << "the service took the newer state";
}

// An upload is the merge with the service's newest copy: another install's level, totals and
// scores that reached the service after this install loaded are not replaced.
TEST_F(CloudSync, AnUploadNeverLowersWhatAnotherInstallPutOnTheService) {
    seed(someRecord(4, 0));
    m_record.values = someRecord(4, 0);
    load();
    CloudRecord other = someRecord(7, 0);
    other.totalStars = 40;
    other.scores = {500, 600, 900, 700, 300, 200};
    // Seeded after the load, so what the game last saw is out of date. The upload can keep level 7
    // and the 40 stars only by fetching the service's copy again.
    seed(other);
    // Something only this side has, to show that the merge works in both directions and does not
    // simply leave the service's copy standing.
    m_record.values.totalCircles = 3;
    UserData::getInstance()->saveDatas();
    deliver();
    rapidjson::Document doc;
    doc.Parse(stored().c_str());
    const auto& s = doc[kPlayer];
    EXPECT_EQ(s["maxlevel"].GetInt(), 7);
    EXPECT_EQ(s["totalstars"].GetInt(), 40);
    EXPECT_EQ(s["totalcircles"].GetInt(), 3);
    EXPECT_EQ(s["scores"].Size(), 6u);
}

// Numbers merge as the larger, flags as either, and lists to the longer length. Achievement 1 is
// achieved on one side and rewarded on the other, so it ends up with both; the scores {10, 0, 30}
// and {5, 20} give {10, 20, 30}.
TEST(CloudMerge, NothingGoesDownAndFlagsStaySet) {
    CloudRecord local = someRecord(5, 0), copy = someRecord(3, 0);
    local.totalBombs = 9;
    copy.totalBombs = 4;
    copy.totalIces = 12;
    copy.hasRated = true;
    local.achievements = achievements({{true, false}, {false, false}});
    copy.achievements = achievements({{false, true}, {true, false}, {true, true}});
    local.scores = {10, 0, 30};
    copy.scores = {5, 20};
    const CloudRecord m = mergeProgress(local, copy);
    EXPECT_EQ(m.maxLevel, 5);
    EXPECT_EQ(m.totalBombs, 9);
    EXPECT_EQ(m.totalIces, 12);
    EXPECT_TRUE(m.hasRated);
    ASSERT_EQ(m.achievements.size(), 3u);
    EXPECT_TRUE(m.achievements[0].achieve && m.achievements[0].reward);
    EXPECT_TRUE(m.achievements[1].achieve);
    EXPECT_TRUE(m.achievements[2].reward);
    EXPECT_EQ(m.scores, (std::vector<int>{10, 20, 30}));
}

// Compared as text because member order counts: other tests check the stored document against
// cloud::write character by character. The empty ledger shows up as no member at all.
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
    // Set beforehand to values other than the defaults, so that a field left alone can be told
    // from one that was read as 0 or false.
    copy.totalScissors = 17;
    copy.curHammer = 4;
    copy.hasRated = true;
    rapidjson::Document doc;
    // Each member breaks a different rule: a negative number, a number in quotes, a fraction, a
    // value beyond the range of int, and 1 in place of true. Valid members among them must still
    // be read.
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
    // An object without an id is kept with -1, and "yes" is no boolean, so its reward stays false.
    EXPECT_EQ(copy.achievements[1].id, -1);
    EXPECT_FALSE(copy.achievements[1].reward);
    // Bad scores become 0 instead of being dropped, because a score belongs to its level by
    // position: 50 has to stay fourth. Achievements carry their own id, so a bad element there can
    // be left out.
    EXPECT_EQ(copy.scores, (std::vector<int>{100, 0, 0, 50}));
}

TEST_F(CloudSync, TheSwitchDocumentComesFromTheServiceWithItsWholeClock) {
    GameDataSaver* saver = GameDataSaver::getInstance();
    // Taken before the request, so the service's clock, which is this machine's, must lie between
    // this value and the time read after the delivery.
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
    // The cases build on each other: each expects what the earlier ones left in the saver, so
    // their order matters. The last one shows that members are read one by one, as 3.5 is refused
    // for showad while showrate in the same document is taken.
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
    // A valid body with a new value, so only the unset completion flags can keep the 99 from being
    // taken.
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
    // Fixed values are checked before the round trip, since a reader and a writer that mixed up
    // the same two fields would still reproduce the bytes.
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

TEST(ProtocolSamples, TheCloudDocumentWithALedgerCountsEveryEntryOnce) {
    const std::string golden = sample("clouddata_ledger.json");
    ASSERT_FALSE(golden.empty());
    rapidjson::Document doc;
    ASSERT_TRUE(gx::parseJson(golden, doc));
    CloudRecord copy;
    cloud::read(doc["100000000000001"], copy);
    EXPECT_EQ(cloud::write("100000000000001", copy), golden);
    LeafLedger ledger;
    ASSERT_TRUE(ledger.readText(copy.ledger, "sample"));
    EXPECT_EQ(ledger.toText(false), copy.ledger);
    EXPECT_EQ(ledger.entries().size(), 3u);
    // The document states the counts twice, as plain members and through its ledger entries; the
    // sum of the three entries has to match the plain members.
    EXPECT_EQ(ledger.balance(),
              (LeafCounts{copy.curYezi, copy.curHammer, copy.curBigMouth, copy.curMagicStick, copy.curBomb}));
    // The older sample has none, and the next copy read without one forgets the last one's.
    cloud::read(doc["100000000000001"], copy);
    rapidjson::Document older;
    ASSERT_TRUE(gx::parseJson(sample("clouddata.json"), older));
    // Unlike the other members, a missing ledger clears its field. If the old text stayed, the new
    // counts would be paired with the bookings of another document.
    cloud::read(older["100000000000001"], copy);
    EXPECT_TRUE(copy.ledger.empty());
}

TEST(ProtocolSamples, TheSwitchDocumentReadsIntoTheRecord) {
    glimtest::endGame();
    gx::HttpResponse response;
    // The status code is left unset and the document is still read, so these two flags are what
    // counts.
    response.completed = response.succeeded = true;
    response.body = sample("switches.json");
    GameDataSaver::getInstance()->onHttpRequestRpt(response);
    EXPECT_EQ(GameDataSaver::getInstance()->getServiceTime(), 1798236000);
    EXPECT_TRUE(GameDataSaver::getInstance()->getNeedToPopRate());
    EXPECT_EQ(GameDataSaver::getInstance()->getAdStartLevel(), 3);
    // There is no fixture to clean up here, so the saver is dropped by hand to keep the sample's
    // values out of later tests in the same process.
    GameDataSaver::resetInstance();
}

}  // namespace
}  // namespace onlinetest
