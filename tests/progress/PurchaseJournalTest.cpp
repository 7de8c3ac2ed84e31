// The purchase journal in the save record: requests of an earlier run still answered once, cancels,
// repeats by order id and by count, and what a damaged or oversized journal reads as.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ProgressFixture.h"
#include "progress/PurchaseJournal.h"
#include "progress/Purchases.h"

namespace {

// Most tests walk a purchase through its life: a request opens an entry, a cancel or a settled
// report closes it, and load() then shows what survived on disk. A report is credited only while a
// request for that product is open and its order id is not already remembered. Tests of the bounds
// use a PurchaseJournal of their own, apart from the save record.
class PurchaseJournalTest : public ProgressTest {
protected:
    // Rebuilds the record from disk, so anything not saved before the call is gone.
    GameDataSaver* load() {
        GameDataSaver::resetInstance();
        GameDataSaver* s = GameDataSaver::getInstance();
        s->init();
        return s;
    }
    std::string fixture(const std::string& name) {
        std::ifstream in(std::filesystem::path(GLIM_SOURCE_DIR) / "tests/progress/fixtures" / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Looked up anew on each call, since load() replaces the instance that owns the journal.
    PurchaseJournal& journal() { return GameDataSaver::getInstance()->getPurchaseJournal(); }
};

// Each report uses up one open request. The first takes the only one for coconut1, so a later
// report without an order id finds nothing to answer, while fivemoves still has its own.
TEST_F(PurchaseJournalTest, RequestsSavedByAnEarlierRunAreAnsweredOnceEach) {
    writeSave(fixture("journal-two-open.json"));
    load();
    EXPECT_EQ(purchases::waiting("coconut1"), 1);
    EXPECT_TRUE(purchases::settle("coconut1", "GPA.7"));
    EXPECT_FALSE(purchases::settle("coconut1", "GPA.7")) << "the same order again";
    EXPECT_FALSE(purchases::settle("coconut1", "")) << "no request of it is open any more";
    EXPECT_TRUE(purchases::settle("fivemoves", ""));
    GameDataSaver::getInstance()->saveData();

    load();
    EXPECT_TRUE(journal().openRequests().empty());
    EXPECT_FALSE(purchases::settle("coconut1", "GPA.7")) << "credited orders are remembered across runs";
}

TEST_F(PurchaseJournalTest, ACancelSettlesItsRequestSoALaterPurchaseReportedTwiceCountsOnce) {
    load();
    ASSERT_TRUE(purchases::request("coconut1"));
    EXPECT_NE(savedJson().find("\"open\":[{\"id\":1,\"product\":\"coconut1\"}]"), std::string::npos)
        << "saved before the store was asked";
    // The cancel must save by itself: the load() below reads the file, and an unsaved cancel would
    // bring the request back. The next purchase would then have two open requests, and a store
    // that repeats its report without an id would be credited twice.
    purchases::cancel("coconut1");
    EXPECT_EQ(purchases::waiting("coconut1"), 0);
    EXPECT_EQ(load()->toJson().find("\"purchases\""), std::string::npos) << "an empty journal is not written";

    ASSERT_TRUE(purchases::request("coconut1"));
    EXPECT_TRUE(purchases::settle("coconut1", ""));
    EXPECT_FALSE(purchases::settle("coconut1", "")) << "a store without order ids repeating itself";
}

// Keeping a credit is saved here by an explicit saveData(). Using it is followed directly by
// load(), so the 0 at the end can only come from a save made while spending.
TEST_F(PurchaseJournalTest, FiveMovesKeptForLaterAreSavedAndSpentOnce) {
    load();
    purchases::keepMovesCredit();
    GameDataSaver::getInstance()->saveData();
    load();
    EXPECT_EQ(purchases::movesCredit(), 1);
    EXPECT_TRUE(purchases::useMovesCredit());
    EXPECT_FALSE(purchases::useMovesCredit());
    load();
    EXPECT_EQ(purchases::movesCredit(), 0) << "spending saved at once";
}

TEST_F(PurchaseJournalTest, ADamagedJournalKeepsOnlyItsWholeEntries) {
    writeSave(fixture("journal-damaged.json"));
    load();
    ASSERT_EQ(journal().openRequests().size(), 1u);
    EXPECT_EQ(journal().openRequests()[0].product, "coconut2");
    EXPECT_EQ(journal().movesCredit(), 0);
    EXPECT_EQ(journal().settle("coconut1", "1"), PurchaseJournal::Answer::Repeat) << "no open request of it";
    // The next id stays above every open one, even at the top of the range.
    EXPECT_EQ(journal().open("coconut3"), INT64_MAX);
    // The id stops at the top and does not wrap to a negative number, so at this limit two
    // requests carry the same id.
    EXPECT_EQ(journal().open("coconut4"), INT64_MAX);
}

TEST_F(PurchaseJournalTest, TheJournalHoldsTheNewestRequestsAndOrdersWithinItsBounds) {
    PurchaseJournal j;
    // Ids count up from 1, so after 25 requests those numbered 1 to 5 are gone and 6 to 25 remain,
    // which is 20.
    for (int i = 0; i < 25; ++i) j.open("coconut1");
    EXPECT_EQ(j.openRequests().size(), PurchaseJournal::kMaxOpen);
    EXPECT_EQ(j.openRequests().front().id, 6) << "the oldest went";

    PurchaseJournal orders;
    for (int i = 0; i < 150; ++i) {
        orders.open("coconut1");
        ASSERT_EQ(orders.settle("coconut1", "o" + std::to_string(i)), PurchaseJournal::Answer::Credit);
    }
    // Two requests are open. The repeat of o149 must leave both, and o0, forgotten since only the
    // last 100 orders are kept, is credited and takes one. That leaves the single request expected
    // after the read.
    orders.open("coconut1");
    orders.open("coconut1");
    EXPECT_EQ(orders.settle("coconut1", "o149"), PurchaseJournal::Answer::Repeat);
    EXPECT_EQ(orders.settle("coconut1", "o0"), PurchaseJournal::Answer::Credit) << "beyond the 100 kept";

    // What is written reads back the same.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    // The journal writes itself as a member of an object, so the caller has to open and close that
    // object around it.
    w.StartObject();
    orders.write(w);
    w.EndObject();
    rapidjson::Document doc;
    ASSERT_TRUE(gx::parseJson(buffer.GetString(), doc));
    PurchaseJournal again;
    again.read(doc);
    EXPECT_EQ(again.waiting("coconut1"), 1);
    // A request is still open here, so the answer can come only from the remembered order id,
    // which shows that the orders were written and read too.
    EXPECT_EQ(again.settle("coconut1", "o149"), PurchaseJournal::Answer::Repeat);
}

}  // namespace
