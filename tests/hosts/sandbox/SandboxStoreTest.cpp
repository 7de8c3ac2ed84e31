// The sandbox store played through the game's own receivers and save record: each way a store
// answers (again after a restart, twice, late, cancelled, declined) credits a paid purchase once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "app/GameHostCallbacks.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/event/NotificationCenter.h"
#include "engine/nodes/MenuItem.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "hosts/sandbox/SandboxHost.h"
#include "hosts/sandbox/SandboxStoreFile.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"
#include "progress/Purchases.h"
#include "progress/SaveFiles.h"
#include "shell/Analytics.h"

namespace {

// Plays whole lifetimes of the game: `start` and `stop` stand for a process beginning and being
// killed, and the folder is what carries over between them. Answers go to the game's own
// receivers, so the cases judge by the leaves in the save record. The clock is not reset by a
// restart.
class SandboxStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        gx::setLogEnabled(false);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = (std::filesystem::temp_directory_path() /
                  ("glim-store-" + std::to_string(::getpid()) + "-" + info->name()))
                     .string() +
                 "/";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        gx::FileUtils::getInstance().setWritablePath(folder);
        gx::WallClock::set(&clock);
        HostCallbacks::install(&GameHostCallbacks::instance());
    }
    void TearDown() override {
        // The host goes first, while the folder, clock and callbacks it may use are still in
        // place.
        stop();
        // A case that fails halfway can leave its hook installed, which would break the writes of
        // the cases after it.
        gx::FileUtils::getInstance().setWriteFaultHook(nullptr);
        HostCallbacks::install(nullptr);
        gx::WallClock::set(nullptr);
        gx::NotificationCenter::getInstance().clear();
        std::filesystem::remove_all(folder);
    }
    // A new process of the game: its host from `settings`, the save record read from the folder.
    void start(const SandboxSettings& settings) {
        stop();
        host = std::make_unique<SandboxHost>(folder, settings);
        // Installed before the record is read, because the save file is opened through the host.
        GameHost::install(host.get());
        GameDataSaver::getInstance()->init();
    }
    // The process killed: whatever the store had not answered yet goes with it.
    void stop() {
        // The global pointer is cleared before the host it points to is destroyed. Resetting the
        // records afterwards forces the next start to read the files.
        GameHost::install(nullptr);
        host.reset();
        GameDataSaver::resetInstance();
        MapControl::resetInstance();
    }
    // Needs a started host, as `stop` leaves the pointer empty.
    void advance(int64_t millis) {
        clock.advanceMillis(millis);
        host->pump(clock.nowMillis());
    }
    int leaves() { return GameDataSaver::getInstance()->getCurYezi(); }

    std::string folder;
    gx::ManualWallClock clock;
    std::unique_ptr<SandboxHost> host;
};

// Starts from the scripted settings with a 100 ms delay. `change` runs last, so a case can
// override the delay too, as the late report does with 120'000.
SandboxSettings store(std::function<void(SandboxSettings&)> change = nullptr) {
    SandboxSettings s = SandboxSettings::scripted();
    s.storeDelayMillis = 100;
    if (change) change(s);
    return s;
}

TEST_F(SandboxStoreTest, APurchaseTheStoreDeliversAgainAfterARestartIsCreditedOnce) {
    const SandboxSettings holding = store([](SandboxSettings& s) { s.storeHoldUntilRestart = true; });
    start(holding);
    ASSERT_TRUE(purchases::request("coconut1"));
    // A hundred times the delay, so the store is really holding the answer and not just slow.
    advance(10'000);
    EXPECT_EQ(leaves(), 0) << "the game was killed before the store answered";
    // Read from disk, since this file is what the next process will have to go by.
    EXPECT_EQ(SandboxStoreFile::load(folder + SandboxSettings::kHeldFileName).held.size(), 1u);

    start(holding);
    EXPECT_EQ(purchases::waiting("coconut1"), 1) << "the request outlived the process";
    // The held purchase is answered after the usual delay, counted from the new start.
    advance(100);
    EXPECT_EQ(leaves(), 200);
    EXPECT_EQ(purchases::waiting("coconut1"), 0);
    EXPECT_TRUE(SandboxStoreFile::load(folder + SandboxSettings::kHeldFileName).held.empty());

    // The third start uses the same holding settings but finds nothing held, so no further credit
    // can come.
    start(holding);
    advance(10'000);
    EXPECT_EQ(leaves(), 200) << "saved once, delivered once";
}

TEST_F(SandboxStoreTest, APurchaseReportedTwiceIsCreditedOnceWithOrWithoutTheStoresOrderId) {
    for (bool orderIds : {true, false}) {
        // A fresh record: without its last good copy too, which a missing file would start from.
        std::filesystem::remove(folder + GameDataSaver::kFileName);
        // Removing a file that is not there is no error, so the first round passes through here as
        // well.
        std::filesystem::remove(folder + GameDataSaver::kFileName + savefiles::kLastGoodSuffix);
        start(store([&](SandboxSettings& s) {
            s.storeReports = 2;
            s.storeOrderIds = orderIds;
        }));
        purchases::request("coconut2");
        advance(100);
        EXPECT_EQ(leaves(), 550) << orderIds;
    }
    // The same order once more, in the next process: it was credited already.
    start(store([](SandboxSettings& s) { s.storeReports = 2; }));
    purchases::request("coconut1");
    advance(100);
    // The last round left 550 in the record, which this start read back; one pack of 200 makes
    // 750, and crediting both reports would make 950.
    ASSERT_EQ(leaves(), 750);
    // Rebuilds the id the store gave the order: its number is the one before `nextOrder`, and its
    // time is that of the request, 100 ms before the present clock.
    const std::string order =
        "sandbox-" +
        std::to_string(SandboxStoreFile::load(folder + SandboxSettings::kHeldFileName).nextOrder - 1) + "-" +
        std::to_string(clock.nowMillis() - 100);
    purchases::request("coconut1");  // a second purchase is waiting, and the first comes back
    // This store answers nothing, so whatever happens next comes from the report made by hand
    // below.
    start(store([](SandboxSettings& s) { s.store = SandboxSettings::Answer::Never; }));
    HostCallbacks::get().onBuyItemFinished("coconut1", order);
    EXPECT_EQ(leaves(), 750) << "an order is credited once, even with a request of its product open";
    // The repeat must not use up the open request either, or the second purchase would later be
    // taken for settled.
    EXPECT_EQ(purchases::waiting("coconut1"), 1);
}

TEST_F(SandboxStoreTest, ACancelledPurchaseLeavesNoRequestOpenForALaterReportTwice) {
    start(store([](SandboxSettings& s) { s.store = SandboxSettings::Answer::Cancel; }));
    purchases::request("coconut1");
    advance(100);
    EXPECT_EQ(purchases::waiting("coconut1"), 0) << "the cancel settled it";
    // A store without order ids that repeats itself: only the journal can tell the repeat.
    start(store([](SandboxSettings& s) {
        s.storeReports = 2;
        s.storeOrderIds = false;
    }));
    purchases::request("coconut1");
    advance(100);
    // Had the cancelled request stayed open, the two reports would have found two requests to
    // settle and credited 400.
    EXPECT_EQ(leaves(), 200);
}

TEST_F(SandboxStoreTest, ADeclinedPurchaseNeverReportedDoesNotLetALaterOrderCountTwice) {
    start(store([](SandboxSettings& s) { s.store = SandboxSettings::Answer::Fail; }));
    purchases::request("coconut1");
    advance(10'000);
    EXPECT_EQ(purchases::waiting("coconut1"), 1) << "a decline is never reported: the request stays";
    start(store([](SandboxSettings& s) { s.storeReports = 2; }));
    // Two requests for the same product are now open, the declined one and this one, and the
    // report comes twice. Matching by product alone would credit 400.
    purchases::request("coconut1");
    advance(100);
    EXPECT_EQ(leaves(), 200) << "the order's id tells the repeat from the declined request";
}

TEST_F(SandboxStoreTest, APurchaseDeliveredAgainAfterBothSaveFilesWereDamagedIsStillCreditedOnce) {
    for (bool orderIds : {true, false}) {
        SCOPED_TRACE(orderIds ? "with order ids" : "without order ids");
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const SandboxSettings holding = store([&](SandboxSettings& s) {
            s.storeHoldUntilRestart = true;
            s.storeOrderIds = orderIds;
            s.storeReports = 2;
        });
        start(holding);
        ASSERT_TRUE(purchases::request("coconut1"));
        advance(10'000);
        // The game has to be down before its files are damaged, so that the next start reads the
        // damage from disk.
        stop();
        // The last good copy is damaged as well; otherwise the record would start from it and
        // still know the request.
        for (const std::string& name : {std::string(GameDataSaver::kFileName),
                                        std::string(GameDataSaver::kFileName) + savefiles::kLastGoodSuffix}) {
            std::ofstream(folder + name) << "GS1:damaged";
        }
        start(holding);
        advance(200);
        // An order id names the purchase: paid for, it is credited once. Without one nothing tells
        // it from a repeat, and it is refused as before.
        EXPECT_EQ(leaves(), orderIds ? 200 : 0);
        // A further start shows that the credit reached the file and that the store does not
        // deliver the purchase once more.
        start(holding);
        advance(10'000);
        EXPECT_EQ(leaves(), orderIds ? 200 : 0) << "credited once, saved";
    }
}

TEST_F(SandboxStoreTest, ADamagedStoreFileIsKeptAsideRatherThanWrittenOver) {
    // Cut short while it held a purchase for the next start.
    const std::string damaged = "{\"nextOrder\":3,\"held\":[{\"product\":\"coconut1\",\"ord";
    const std::string file = folder + SandboxSettings::kHeldFileName;
    { std::ofstream(file) << damaged; }
    start(store());
    ASSERT_TRUE(purchases::request("coconut2"));
    advance(200);
    EXPECT_EQ(leaves(), 550) << "the store goes on";
    // The new purchase made the store write its file again; the damaged text must have been moved
    // away before that.
    std::ifstream kept(file + ".unreadable");
    std::stringstream text;
    text << kept.rdbuf();
    EXPECT_EQ(text.str(), damaged) << "the held purchase stays where it can be mended";
}

TEST_F(SandboxStoreTest, ALateReportIsStillCreditedAndFiveMovesWithNoOfferAreKept) {
    start(store([](SandboxSettings& s) { s.storeDelayMillis = 120'000; }));
    purchases::request("coconut3");
    purchases::request("fivemoves");
    // One millisecond short of the two minutes, so the next step is the one that delivers both
    // purchases.
    advance(119'999);
    EXPECT_EQ(leaves(), 0);
    // Cleared just before the delivery, so the events looked at below come from these two reports.
    Analytics::clearRecentEvents();
    advance(1);
    // These are the leaves of coconut3 alone; the five moves are counted apart from them.
    EXPECT_EQ(leaves(), 1200);
    EXPECT_EQ(purchases::movesCredit(), 1) << "no out-of-moves offer was open to take them";
    // The last event belongs to fivemoves because it was requested second and is reported second.
    EXPECT_EQ(Analytics::recentEvents().back(), "pay cash=0.99 source=1 item=5 amount=1 price=0.99");
    start(store());
    EXPECT_EQ(purchases::movesCredit(), 1) << "kept in the save record";
    // Nothing here saves by hand, so the 0 after the next start shows that using the credit stores
    // it at once.
    EXPECT_TRUE(purchases::useMovesCredit());
    start(store());
    EXPECT_EQ(purchases::movesCredit(), 0);
}

TEST_F(SandboxStoreTest, NoPurchaseIsAskedForWhileItsRequestCannotBeSaved) {
    start(store());
    // Returning true makes the write step fail, and the hook does so for whichever step it is
    // asked about.
    gx::FileUtils::getInstance().setWriteFaultHook([](gx::FileUtils::WriteStep) { return true; });
    EXPECT_FALSE(purchases::request("coconut1"));
    // The store must not be asked before the request is saved: a payment could otherwise arrive
    // that no later process knows of.
    EXPECT_EQ(host->purchasesAsked(), 0);
    EXPECT_EQ(purchases::waiting("coconut1"), 0);
    gx::FileUtils::getInstance().setWriteFaultHook(nullptr);
    EXPECT_TRUE(purchases::request("coconut1"));
    EXPECT_EQ(host->purchasesAsked(), 1);
}

}  // namespace

namespace {

// The sheet's menu item of that name, wherever it sits under the sheet.
gx::MenuItem* sheetButton(gx::Node* node, const std::string& name) {
    if (!node) return nullptr;
    if (node->getName() == name) return dynamic_cast<gx::MenuItem*>(node);
    for (gx::Node* child : node->getChildren()) {
        if (gx::MenuItem* item = sheetButton(child, name)) return item;
    }
    return nullptr;
}

TEST_F(SandboxStoreTest, TheSheetAsksForOnePurchaseAtATimeInRequestOrder) {
    gx::Director::getInstance().reset();
    // The sheet is shown inside the running scene, so there has to be one before the first
    // request.
    gx::Director::getInstance().runWithScene(gx::Scene::create());
    start(store([](SandboxSettings& s) { s.storeSheet = true; }));
    purchases::request("coconut1");
    purchases::request("coconut2");
    EXPECT_EQ(host->sheetProduct(), "coconut1");
    // The sheet on show counts along with the one waiting behind it.
    EXPECT_EQ(host->pendingSheets(), 2u);
    gx::Scene* scene = gx::Director::getInstance().getRunningScene();
    gx::MenuItem* buy = sheetButton(scene, "storesheet.buy");
    ASSERT_NE(buy, nullptr);
    // Stands for the player's tap; the answer still takes the store's 100 ms.
    buy->activate();
    advance(100);
    EXPECT_EQ(leaves(), 200);
    EXPECT_EQ(host->sheetProduct(), "coconut2") << "the next sheet once the first is answered";
    // Looked up afresh, since the second purchase has a sheet of its own and the first one's
    // buttons must not be used again.
    gx::MenuItem* cancel = sheetButton(scene, "storesheet.cancel");
    ASSERT_NE(cancel, nullptr);
    cancel->activate();
    advance(100);
    EXPECT_EQ(host->sheetProduct(), "");
    EXPECT_EQ(purchases::waiting("coconut2"), 0) << "the cancel reached the game";
    EXPECT_EQ(leaves(), 200);

    purchases::request("coconut3");
    stop();  // the game ends with the sheet up: the sheet goes, its request stays journalled
    // The scene outlives the host here, so a sheet left in it would keep buttons that lead to a
    // destroyed host.
    EXPECT_EQ(sheetButton(scene, "storesheet.buy"), nullptr);
    // Takes the scene out of the shared Director, so the next case does not inherit it.
    gx::Director::getInstance().reset();
}

}  // namespace
