// The ledger of leaves and tools: booking the record's changes, merging two installs' ledgers
// (nothing lost, nothing counted twice), its text form and the save record's member.
#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "progress/LeafLedger.h"

namespace {

LeafCounts leaves(int64_t yezi, int64_t hammer = 3) { return LeafCounts{yezi, hammer, 3, 3, 3}; }

LeafLedger install(const char* id) {
    LeafLedger ledger;
    ledger.setInstallId(id);
    return ledger;
}

TEST(LeafLedger, TwoInstallsThatEarnAndSpendApartMergeToBoughtMinusSpent) {
    LeafLedger a = install("aaaa"), b = install("bbbb");
    EXPECT_FALSE(a.catchUp(LeafLedger::startingStock())) << "no change, nothing booked";
    EXPECT_TRUE(a.catchUp(leaves(200)));     // bought 200
    EXPECT_TRUE(a.catchUp(leaves(150, 1)));  // spent 50, used two hammers
    EXPECT_TRUE(b.catchUp(leaves(1200)));    // bought 1200 on the other phone
    LeafLedger ab = LeafLedger::merge(a, b);
    EXPECT_EQ(ab.balance(), leaves(1350, 1));
    EXPECT_EQ(ab.installId(), "aaaa");
    // b takes the merge, spends 100; a merges again, and again: still counted once.
    LeafLedger ba = LeafLedger::merge(b, ab);
    ba.catchUp(leaves(1250, 1));
    LeafLedger again = LeafLedger::merge(LeafLedger::merge(ab, ba), ba);
    EXPECT_EQ(again.balance(), leaves(1250, 1));
    EXPECT_EQ(LeafLedger::merge(ba, again).balance(), again.balance());
    // An older version of an entry never replaces a newer one, in either order.
    EXPECT_EQ(LeafLedger::merge(again, b).balance(), again.balance());
    EXPECT_EQ(LeafLedger::merge(b, again).entries().at("bbbb").seq, 2u);
    // An install whose save went back one change and went on differently: both sides keep the same.
    LeafLedger forked = install("aaaa");
    forked.catchUp(leaves(200));
    forked.catchUp(leaves(210, 1));
    EXPECT_EQ(LeafLedger::merge(a, forked).balance(), LeafLedger::merge(forked, a).balance());
}

TEST(LeafLedger, LegacyCountsAreTakenOnceAsTheLargerOfEachSide) {
    // The service's document and this record were both written before the ledger, holding 555
    // and 120 leaves: they may be one record seen twice, so neither is added to the other.
    LeafLedger local = LeafLedger::fromLegacy(leaves(120, 5));
    const LeafLedger cloud = LeafLedger::fromLegacy(leaves(555, 2));
    local.setInstallId("aaaa");
    local.catchUp(leaves(150, 5));  // a present collected since
    EXPECT_EQ(LeafLedger::merge(local, cloud).balance(), leaves(585, 5));
    EXPECT_TRUE(LeafLedger::fromLegacy(LeafLedger::startingStock()).entries().empty());
    EXPECT_FALSE(LeafLedger::fromLegacy(leaves(9)).hasOwnHistory());
}

TEST(LeafLedger, ReadsItsTextBackAndSkipsDamagedEntries) {
    LeafLedger a = install("aaaa");
    a.catchUp(leaves(-40, 7));
    LeafLedger back;
    ASSERT_TRUE(back.readText(a.toText(true), "test"));
    EXPECT_EQ(back.toText(true), a.toText(true));
    EXPECT_EQ(back.installId(), "aaaa");
    ASSERT_TRUE(back.readText(a.toText(false), "test"));
    EXPECT_EQ(back.installId(), "");

    struct Case {
        const char* text;
        bool read;
        int64_t yezi;  // the balance's leaves
    } cases[] = {
        {R"({"entries":[{"id":"x","seq":2,"yezi":10},{"id":"x","seq":1,"yezi":99}]})", true, 10},
        {R"({"entries":[{"id":"x","seq":-1,"yezi":10},{"seq":1,"yezi":5},{"id":"","seq":1,"yezi":5}]})", true,
         0},
        {R"({"entries":[{"id":"x","seq":1,"yezi":1.5},{"id":"y","seq":1,"yezi":"7"},{"id":"z","seq":1}]})",
         true, 0},
        {R"({"entries":[{"id":"x","seq":1,"yezi":99999999999999999}],"install":7})", true, 0},
        {R"({"entries":[{"id":"a\"b","seq":1,"yezi":5},3,null]})", true, 0},
        {R"({"entries":{}})", false, 0},
        {R"([1,2])", false, 0},
        {R"(not json)", false, 0},
    };
    for (const auto& c : cases) {
        LeafLedger l;
        EXPECT_EQ(l.readText(c.text, "test"), c.read) << c.text;
        EXPECT_EQ(l.balance().yezi, c.yezi) << c.text;
    }
    std::string many = R"({"entries":[)";
    for (int i = 0; i < 300; ++i)
        many += (i ? "," : "") + std::string(R"({"id":"i)") + std::to_string(i) + R"(","seq":1,"yezi":1})";
    LeafLedger big;
    ASSERT_TRUE(big.readText(many + "]}", "test"));
    EXPECT_EQ(big.entries().size(), LeafLedger::kMaxEntries);
}

class LeafLedgerRecord : public ProgressTest {};

// The save record books every change of its counts when it saves, whoever made the change, and
// a record without a booked change is written as before.
TEST_F(LeafLedgerRecord, TheSaveRecordBooksItsChangesAndReadsThemBack) {
    auto* s = GameDataSaver::getInstance();
    s->init();
    s->saveData();
    EXPECT_EQ(savedJson().find("\"ledger\""), std::string::npos);
    s->setCurYezi(200);
    s->setCurBomb(1);
    s->saveData();
    const std::string id = s->currentLedger().installId();
    EXPECT_NE(savedJson().find("\"ledger\":{\"install\":\"" + id), std::string::npos);
    GameDataSaver::resetInstance();
    s = GameDataSaver::getInstance();
    s->init();
    EXPECT_EQ(s->currentLedger().installId(), id);
    EXPECT_EQ(s->currentLedger().balance(), (LeafCounts{200, 3, 3, 3, 1}));
    // A change not saved yet is booked (and saved) before the ledger is handed out.
    s->setCurYezi(150);
    EXPECT_EQ(s->currentLedger().balance().yezi, 150);
    EXPECT_NE(savedJson().find("\"curYezi\":150"), std::string::npos);
    EXPECT_EQ(s->currentLedger().entries().at(id).seq, 2u);
}

TEST_F(LeafLedgerRecord, ARecordWrittenBeforeTheLedgerKeepsItsCountsAsLegacy) {
    auto* s = GameDataSaver::getInstance();
    ASSERT_TRUE(s->applyJson(R"({"curYezi":555,"curHammer":1})"));
    EXPECT_EQ(s->currentLedger().entries().count(LeafLedger::kLegacyId), 1u);
    EXPECT_EQ(s->toJson().find("\"ledger\""), std::string::npos) << "written as it was read";
    ASSERT_TRUE(s->applyJson(R"({"curYezi":5,"ledger":{"entries":"damaged"}})"));
    EXPECT_EQ(s->currentLedger().balance().yezi, 5) << "a damaged ledger reads as none";
}

}  // namespace
