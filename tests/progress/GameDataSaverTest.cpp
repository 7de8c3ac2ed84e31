// The save record: first-start defaults, the exact save document, every field read back,
// partial and hostile documents, the life catch-up at load, failed writes, and the purchase and
// offer-wall credits.
#include <gtest/gtest.h>

#include <algorithm>

#include "ProgressFixture.h"
#include "shell/Analytics.h"

namespace {

// These tests drive the save record through a full cycle: set fields, save, rebuild the instance,
// read the file back and compare. The record is a process-wide instance, so the file on disk is
// what carries values from one instance to the next, and a pointer taken before a restart has to
// be replaced by the one the restart returns. Time comes from the fixture's clock and the encoding
// from its host, which lets a test fix the second of a save or make the encoder refuse. Documents
// are either written to the file before a restart or applied directly to the record.
class GameDataSaverTest : public ProgressTest {
protected:
    GameDataSaver* saver() { return GameDataSaver::getInstance(); }
    // A fresh process: the instance is rebuilt and init() reads what is on disk.
    GameDataSaver* restart() {
        GameDataSaver::resetInstance();
        saver()->init();
        return saver();
    }
};

TEST_F(GameDataSaverTest, FirstStartHasTheDefaults) {
    auto* s = restart();
    EXPECT_EQ(s->getCurLives(), 5);
    EXPECT_EQ(s->getCurYezi(), 0);
    EXPECT_EQ(s->getCurHammer(), 3);
    EXPECT_EQ(s->getCurBigMouth(), 3);
    EXPECT_EQ(s->getCurMagicStick(), 3);
    EXPECT_EQ(s->getCurBomb(), 3);
    // All four switches start on; they share one check, so a failure here does not tell which one
    // was off.
    EXPECT_TRUE(s->getVoiceBtn() && s->getMusicBtn() && s->getNotificationBtn() && s->getVibrationBtn());
    EXPECT_EQ(s->getDisplayTime(), 1800);
    EXPECT_EQ(s->getDailyCount(), 1);
    EXPECT_EQ(s->getAdStartLevel(), 2);
    auto achievements = s->getAchievements();
    // ASSERT rather than EXPECT, because the loop below indexes up to 29 and must not run on a
    // shorter list.
    ASSERT_EQ(achievements.size(), 30u);
    for (int i = 0; i < 30; ++i) {
        const auto& a = achievements[i];
        // Ids count from 1 while positions count from 0, so position 0 holds id 1 and position 29
        // holds id 30.
        EXPECT_EQ(a->getId(), i + 1);
        EXPECT_FALSE(a->getAchieve() || a->getReward());
    }
    EXPECT_EQ(s->getGuideProgress(), std::vector<bool>(12, false));
    EXPECT_EQ(s->getProductAmounts().at("coconut3"), 1200);
    EXPECT_EQ(s->getProductAmounts().at("fivemoves"), 5);
    // 29.99 has no exact binary form, so the literal is narrowed to float first; comparing the
    // stored float with the double would fail.
    EXPECT_EQ(s->getProductPrices().at("coconut5"), static_cast<float>(29.99));
    EXPECT_EQ(s->getProductAmounts().size(), 6u);
    // Loading with no file present must not create one; only a later save does.
    EXPECT_FALSE(std::filesystem::exists(path(GameDataSaver::kFileName)));
}

TEST_F(GameDataSaverTest, SavesTheExactCompactDocumentThroughTheEncoder) {
    // init() is not called here, so the members left unset, such as musicBtn and hasRated, show
    // the values a bare instance starts with.
    auto* s = saver();
    s->setCurLives(4), s->setCurYezi(7), s->setCurHammer(1), s->setCurBigMouth(2), s->setCurMagicStick(0);
    s->setCurBomb(9), s->setDisplayTime(1234), s->setVoiceBtn(false), s->setNotificationBtn(false);
    // The name mixes a two-byte UTF-8 letter with quotation marks: the expected document keeps the
    // letter's bytes as they are and puts a backslash before each quote.
    s->setFacebookId("42"), s->setFacebookName("Zo\xc3\xab \"Q\""), s->setFacebookPicPath("p.png");
    s->setTotalCircles(11), s->setTotalBombs(12), s->setTotalStars(13), s->setTotalFishes(14),
        s->setTotalIces(15);
    s->setTotalHammers(16), s->setTotalScissors(17), s->setTotalMaigic(18), s->setTotalToolbombs(19);
    s->setDailyCount(3), s->setLastLoginTime(1699999999), s->setHasDailyReward(true),
        s->setHasPurchased(true);
    s->setNeedToPopRate(true), s->setAdStartLevel(9);  // neither is saved
    // The ids 7 and 9 do not reach the file. The writer numbers entries by position, so these two
    // come out as 1 and 2 in the expected text.
    s->setAchievements(
        {std::make_shared<Achievement>(7, true, false), std::make_shared<Achievement>(9, false, true)});
    // The getter hands out the record's own vector, so this assignment replaces it. Three flags
    // are then written as three, with no padding to twelve.
    s->getGuideProgress() = {true, false, true};
    // The clock runs in milliseconds and the record in whole seconds: 1700000123456 becomes
    // 1700000123, with the fraction dropped.
    clock.setMillis(1'700'000'123'456);
    s->saveData();

    EXPECT_EQ(s->getRecordTime(), 1700000123);
    std::string file = readFile(GameDataSaver::kFileName);
    EXPECT_EQ(file.rfind("enc:", 0), 0u) << "the file holds the encoder's output, not plain JSON";
    // The install id is not fixed by the test, so it is read from the record and spliced into the
    // expected text. Asking for the ledger books nothing more, since the counts have not changed
    // since the save; seq stays 1.
    const std::string id = s->currentLedger().installId();
    EXPECT_EQ(id.size(), 16u);
    // The whole text is compared, so member order and the absence of spaces count too. The ledger
    // holds differences from the starting stock of 0 leaves and 3 of each tool: leaves 7-0=7,
    // hammer 1-3=-2, scissor 2-3=-1 (from curBigMouth), magic 0-3=-3 (from curMagicStick), bomb
    // 9-3=6.
    EXPECT_EQ(
        savedJson(),
        "{\"curLives\":4,\"curYezi\":7,\"curHammer\":1,\"curBigMouth\":2,\"curMagicStick\":0,\"curBomb\":9,"
        "\"displayTime\":1234,\"recordTime\":1700000123,\"voiceBtn\":false,\"musicBtn\":true,"
        "\"notificationBtn\":false,\"vibrationBtn\":true,\"facebookId\":\"42\","
        "\"facebookName\":\"Zo\xc3\xab \\\"Q\\\"\",\"facebookPicPath\":\"p.png\",\"totalCircles\":11,"
        "\"totalBombs\":12,\"totalStars\":13,\"totalFishes\":14,\"totalIces\":15,\"totalHammers\":16,"
        "\"totalScissors\":17,\"totalMagic\":18,\"totalToolbombs\":19,\"dailyCount\":3,"
        "\"lastLoginTime\":1699999999,\"hasDailyReward\":true,\"hasRated\":false,\"hasPurchased\":true,"
        "\"achievements\":[{\"id\":1,\"achieve\":true,\"reward\":false},{\"id\":2,\"achieve\":false,"
        "\"reward\":true}],\"guideprogress\":[true,false,true],"
        // The counts set above differ from the starting stock: a change of this install, booked.
        "\"ledger\":{\"install\":\"" +
            id + "\",\"entries\":[{\"id\":\"" + id +
            "\",\"seq\":1,\"yezi\":7,\"hammer\":-2,\"scissor\":-1,\"magic\":-3,\"bomb\":6}]}}");
}

TEST_F(GameDataSaverTest, ASavedRecordSurvivesARestart) {
    auto* s = restart();
    s->setCurYezi(345), s->setCurLives(2), s->setDisplayTime(900), s->setHasRated(true),
        s->setFacebookName("Ann");
    // The list holds shared pointers, so changing an element through the getter changes the record
    // itself and no setter call is needed.
    s->getAchievements()[4]->setAchieve(true);
    s->getGuideProgress()[3] = true;
    s->saveData();

    s = restart();  // same wall-clock second: the timer is not advanced
    EXPECT_EQ(s->getCurYezi(), 345);
    EXPECT_EQ(s->getCurLives(), 2);
    EXPECT_EQ(s->getDisplayTime(), 900);
    EXPECT_TRUE(s->getHasRated());
    EXPECT_EQ(s->getFacebookName(), "Ann");
    ASSERT_EQ(s->getAchievements().size(), 30u);
    EXPECT_TRUE(s->getAchievements()[4]->getAchieve());
    EXPECT_EQ(s->getGuideProgress().size(), 12u);
    EXPECT_TRUE(s->getGuideProgress()[3]);
}

// Every saved field by name, for comparing two records field by field.
std::vector<std::pair<std::string, std::string>> savedFields(GameDataSaver* s) {
    // Booleans become "0" or "1" here, so every value can be held and compared as a string.
    auto n = [](auto v) { return std::to_string(v); };
    // The list is kept by hand: a field newly added to the save is checked by the round-trip test
    // only once it is added here too. Pairing each value with its name makes a mismatch say which
    // field differs.
    std::vector<std::pair<std::string, std::string>> f = {
        {"curLives", n(s->getCurLives())},
        {"curYezi", n(s->getCurYezi())},
        {"curHammer", n(s->getCurHammer())},
        {"curBigMouth", n(s->getCurBigMouth())},
        {"curMagicStick", n(s->getCurMagicStick())},
        {"curBomb", n(s->getCurBomb())},
        {"displayTime", n(s->getDisplayTime())},
        {"recordTime", n(s->getRecordTime())},
        {"voiceBtn", n(s->getVoiceBtn())},
        {"musicBtn", n(s->getMusicBtn())},
        {"notificationBtn", n(s->getNotificationBtn())},
        {"vibrationBtn", n(s->getVibrationBtn())},
        {"facebookId", s->getFacebookId()},
        {"facebookName", s->getFacebookName()},
        {"facebookPicPath", s->getFacebookPicPath()},
        {"totalCircles", n(s->getTotalCircles())},
        {"totalBombs", n(s->getTotalBombs())},
        {"totalStars", n(s->getTotalStars())},
        {"totalFishes", n(s->getTotalFishes())},
        {"totalIces", n(s->getTotalIces())},
        {"totalHammers", n(s->getTotalHammers())},
        {"totalScissors", n(s->getTotalScissors())},
        {"totalMagic", n(s->getTotalMaigic())},
        {"totalToolbombs", n(s->getTotalToolbombs())},
        {"dailyCount", n(s->getDailyCount())},
        {"lastLoginTime", n(s->getLastLoginTime())},
        {"hasDailyReward", n(s->getHasDailyReward())},
        {"hasRated", n(s->getHasRated())},
        {"hasPurchased", n(s->getHasPurchased())},
    };
    for (const auto& a : s->getAchievements()) {
        f.emplace_back("achievement " + n(a->getId()), n(a->getAchieve()) + "," + n(a->getReward()));
    }
    std::string guide;
    // One character per flag makes the length part of the comparison, so a lost or extra flag
    // shows as well as a changed one.
    for (bool flag : s->getGuideProgress()) guide += flag ? '1' : '0';
    f.emplace_back("guideprogress", guide);
    return f;
}

TEST_F(GameDataSaverTest, EverySavedFieldIsReadBackUnderItsOwnKey) {
    // Distinct values, none a default: a reader that misspells a key or swaps two shows here.
    auto* s = restart();
    s->setCurLives(4), s->setCurYezi(101), s->setCurHammer(102), s->setCurBigMouth(103);
    s->setCurMagicStick(104), s->setCurBomb(105), s->setDisplayTime(1106);
    s->setVoiceBtn(false), s->setMusicBtn(false), s->setNotificationBtn(false), s->setVibrationBtn(false);
    s->setFacebookId("fb-107"), s->setFacebookName("Name 108"), s->setFacebookPicPath("pic-109.png");
    s->setTotalCircles(110), s->setTotalBombs(111), s->setTotalStars(112), s->setTotalFishes(113);
    s->setTotalIces(114), s->setTotalHammers(115), s->setTotalScissors(116), s->setTotalMaigic(117);
    s->setTotalToolbombs(118), s->setDailyCount(119), s->setLastLoginTime(1'600'000'120);
    s->setHasDailyReward(true), s->setHasRated(true), s->setHasPurchased(true);
    auto achievements = s->getAchievements();
    for (size_t i = 0; i < achievements.size(); ++i) {
        // The pattern repeats every three entries: both true, both false, then achieve true with
        // reward false. The third kind is what exposes a reader that swaps the two members.
        achievements[i]->setAchieve(i % 3 != 1);
        achievements[i]->setReward(i % 3 == 0);
    }
    auto& guide = s->getGuideProgress();
    // Even positions are true, and 11 as well. Without that exception the last flag would be
    // false, its default, and a reader that dropped it would go unnoticed.
    for (size_t i = 0; i < guide.size(); ++i) guide[i] = i % 2 == 0 || i == 11;
    clock.setMillis(1'700'000'121'000);
    s->saveData();
    // Taken after the save, because saving sets recordTime; taken earlier, the snapshot would hold
    // the old time. The strings are copies, so they outlast the restart.
    const auto saved = savedFields(s);

    s = restart();  // same wall-clock second: the timer is not advanced
    const auto loaded = savedFields(s);
    ASSERT_EQ(loaded.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(loaded[i], saved[i]);
    EXPECT_EQ(s->getRecordTime(), 1'700'000'121);
    // Not part of the save: back to their defaults.
    EXPECT_FALSE(s->getNeedToPopRate());
    EXPECT_EQ(s->getAdStartLevel(), 2);
}

TEST_F(GameDataSaverTest, ADocumentWithOnlyLeavesChangesOnlyTheLeavesAndKeepsEveryAchievement) {
    writeSave("{\"curYezi\":250}");
    auto* s = restart();
    EXPECT_EQ(s->getCurYezi(), 250);
    EXPECT_EQ(s->getCurLives(), 5);
    EXPECT_EQ(s->getCurHammer(), 3);
    EXPECT_EQ(s->getDisplayTime(), 1800);
    EXPECT_TRUE(s->getMusicBtn());
    ASSERT_EQ(s->getAchievements().size(), 30u);
    for (const auto& a : s->getAchievements()) EXPECT_FALSE(a->getAchieve());
    EXPECT_EQ(s->getGuideProgress(), std::vector<bool>(12, false));
}

TEST_F(GameDataSaverTest, GuideProgressExtendsOrOverwritesInPlace) {
    // Fourteen flags against the default twelve: the list grows to hold the extra ones instead of
    // cutting them off.
    writeSave("{\"guideprogress\":[true,true,true,true,true,true,true,true,true,true,true,true,true,false]}");
    EXPECT_EQ(restart()->getGuideProgress(), std::vector<bool>({true, true, true, true, true, true, true,
                                                                true, true, true, true, true, true, false}));

    writeSave("{\"guideprogress\":[true,false,true,7,true]}");
    // Positions the document does not reach, 5 to 11, keep their defaults. The skipped number
    // still uses up its position, so the true after it lands at 4 and not at 3.
    std::vector<bool> expected(12, false);
    expected[0] = expected[2] = expected[4] = true;  // the number at position 3 is skipped
    EXPECT_EQ(restart()->getGuideProgress(), expected);
}

// The reader's own rules for members of the wrong type (a file holding such a document is not
// trusted at all: SaveDamageTest).
TEST_F(GameDataSaverTest, MembersOfTheWrongTypeNeverCrashAndKeepOrFalsifyTheField) {
    auto* s = restart();
    // Applied straight to the record, past the file and the encoder. Numbers are cut to whole ones
    // and held to the int range: 12.9 gives 12, 1e300 gives INT_MAX and -99999999999 gives
    // INT_MIN. A string or null where a number belongs leaves the field alone, whereas a switch
    // that is anything but true turns off, even though its default is on.
    s->applyJson(
        "{\"curLives\":\"five\",\"curYezi\":12.9,\"curHammer\":1e300,\"curBomb\":-99999999999,\"voiceBtn\":1,"
        "\"musicBtn\":\"true\",\"displayTime\":null,\"facebookId\":77,\"facebookName\":\"a\\u0000b\","
        "\"achievements\":[{\"id\":\"x\",\"achieve\":true,\"reward\":true},{\"id\":3,\"achieve\":1},5,"
        "{\"id\":4,\"achieve\":true,\"reward\":\"yes\"}],\"guideprogress\":{\"0\":true}}");
    EXPECT_EQ(s->getCurLives(), 5);
    EXPECT_EQ(s->getCurYezi(), 12);
    EXPECT_EQ(s->getCurHammer(), INT_MAX);
    EXPECT_EQ(s->getCurBomb(), INT_MIN);
    EXPECT_FALSE(s->getVoiceBtn());
    EXPECT_FALSE(s->getMusicBtn());
    EXPECT_EQ(s->getDisplayTime(), 1800);
    EXPECT_EQ(s->getFacebookId(), "");
    // The explicit length of 3 is needed because building the string from the literal alone would
    // stop at the embedded zero byte.
    EXPECT_EQ(s->getFacebookName(), std::string("a\0b", 3));
    // The one whole entry comes first, as the file's positions say; the rest are filled in.
    ASSERT_EQ(s->getAchievements().size(), 30u);
    // The entry that survives is the one written with id 4: it becomes the first achievement and
    // takes id 1 from its position. Its reward "yes" is not true and so reads as false.
    EXPECT_EQ(s->getAchievements()[0]->getId(), 1);
    EXPECT_TRUE(s->getAchievements()[0]->getAchieve());
    EXPECT_FALSE(s->getAchievements()[1]->getAchieve());
    EXPECT_FALSE(s->getAchievements()[0]->getReward());
    EXPECT_EQ(s->getGuideProgress(), std::vector<bool>(12, false));
}

TEST_F(GameDataSaverTest, AnUnreadableFileLeavesTheRecordAsItWas) {
    // 200000 open brackets: a reader that recursed once per level without a limit could run out of
    // stack.
    std::string deep(200000, '[');
    const std::pair<const char*, std::string> files[] = {
        {"empty", ""},
        {"not encoded", "{\"curYezi\":99}"},
        {"truncated", "{\"curYezi\":99,\"curLives\":"},
        {"not JSON", "enc:\x01\x02garbage"},
        {"array root", "[{\"curYezi\":99}]"},
        {"number root", "99"},
        {"trailing text", "{\"curYezi\":99} {}"},
        {"deeply nested", "{\"curYezi\":99,\"x\":" + deep},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        std::string encoded = bytes;
        // These two go to disk raw because they test the decoding step. The others are encoded
        // first, so that decoding succeeds and the JSON reader is what meets the damage.
        if (std::string(name) != "not encoded" && std::string(name) != "not JSON" && !bytes.empty()) {
            encoded = host.secureEncode(bytes);
        }
        writeFile(GameDataSaver::kFileName, encoded);
        auto* s = restart();
        // Several of the documents hold a readable curYezi of 99 before the damage, so 0 here
        // shows that nothing is applied from a document that fails later on.
        EXPECT_EQ(s->getCurYezi(), 0);
        EXPECT_EQ(s->getAchievements().size(), 30u);
        EXPECT_EQ(s->getGuideProgress().size(), 12u);
    }
}

struct CatchUp {
    const char* name;
    int lives;
    int64_t displayTime;
    // Seconds between the record's saved time and the load; negative when the clock was set back.
    int64_t elapsed;
    int expectLives;
    int64_t expectDisplay;
    // Whether loading rewrites the file. In these cases that happens when at least one life was
    // earned and the count is still below full.
    bool expectSaved;
};

TEST_F(GameDataSaverTest, LoadingMakesUpTheLivesEarnedWhileAway) {
    // The timer's remainder is used up first, then whole periods of 1800 seconds. With 3 lives,
    // 600 on the timer and 700 elapsed, 600 earns the fourth life and the other 100 leaves 1700.
    // At 5 lives the timer goes back to 1800 and spare time is dropped. Reaching zero exactly
    // earns nothing yet: 100+1800+1800 from 1 life gives 3 lives and a timer of 0, not a fourth
    // life.
    const CatchUp cases[] = {
        {"two lives earned, the rest lost at full", 3, 600, 2500, 5, 1800, false},
        {"one life earned, timer restarted", 3, 600, 700, 4, 1700, true},
        {"timer runs down to zero only", 2, 300, 300, 2, 0, false},
        {"part of the timer", 4, 1000, 400, 4, 600, false},
        {"clock set back", 3, 600, -5000, 3, 600, false},
        {"full lives ignore the clock", 5, 1800, 100000, 5, 1800, false},
        {"exactly two periods", 1, 100, 100 + 1800 + 1800, 3, 0, true},
        {"two hours away with four lives", 4, 1500, 7200, 5, 1800, false},
        {"zero lives, long away", 0, 1800, 1800 * 4 + 10, 4, 1790, true},
    };
    const int64_t saveSecond = 1'700'000'000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeSave("{\"curLives\":" + std::to_string(c.lives) + ",\"displayTime\":" +
                  std::to_string(c.displayTime) + ",\"recordTime\":" + std::to_string(saveSecond) + "}");
        std::string before = readFile(GameDataSaver::kFileName);
        clock.setMillis((saveSecond + c.elapsed) * 1000);
        auto* s = restart();
        EXPECT_EQ(s->getCurLives(), c.expectLives);
        EXPECT_EQ(s->getDisplayTime(), c.expectDisplay);
        // Comparing bytes is enough to detect a save, since no case has zero elapsed time and a
        // rewrite would therefore store a different recordTime.
        EXPECT_EQ(readFile(GameDataSaver::kFileName) != before, c.expectSaved);
        if (c.expectSaved) {
            // The saved time must move along with the lives; with the old time kept, the next load
            // would count the same absence again.
            EXPECT_EQ(s->getRecordTime(), saveSecond + c.elapsed);
        }
    }
}

TEST_F(GameDataSaverTest, HostileTimesNeitherOverflowNorSpin) {
    // Subtracting a recordTime this close to the lowest int64 from any positive time overflows,
    // and granting lives one by one from -2147483648 would take over two billion rounds. The
    // record must simply end up at full lives with a full timer.
    writeSave(
        "{\"curLives\":-2147483648,\"displayTime\":-9223372036854775808,\"recordTime\":-"
        "9223372036854775807}");
    auto* s = restart();
    EXPECT_EQ(s->getCurLives(), 5);
    EXPECT_EQ(s->getDisplayTime(), 1800);
}

TEST_F(GameDataSaverTest, AFailedWriteKeepsThePreviousSave) {
    auto* s = restart();
    s->setCurYezi(100);
    s->saveData();
    const std::string good = readFile(GameDataSaver::kFileName);

    for (auto step : {gx::FileUtils::WriteStep::Open, gx::FileUtils::WriteStep::Write,
                      gx::FileUtils::WriteStep::Sync, gx::FileUtils::WriteStep::Rename}) {
        // The hook makes the write fail at the one step it answers true for. Each round replaces
        // the hook of the round before, so every stage is tested on its own against the same good
        // file.
        gx::FileUtils::getInstance().setWriteFaultHook(
            [step](gx::FileUtils::WriteStep at) { return at == step; });
        s->setCurYezi(999);
        s->saveData();
        EXPECT_EQ(readFile(GameDataSaver::kFileName), good) << "step " << static_cast<int>(step);
        EXPECT_EQ(s->getCurYezi(), 999) << "the record in memory is unaffected";
    }
    // The file helper is shared by the whole process, so a hook left in place would fail the saves
    // that follow.
    gx::FileUtils::getInstance().setWriteFaultHook(nullptr);

    host.refuse = true;  // a host without the encoder answers ""
    // The encoder's empty answer has to stop the save before the file is touched, or the good save
    // would be replaced by an empty one.
    s->saveData();
    host.refuse = false;
    EXPECT_EQ(readFile(GameDataSaver::kFileName), good);
    EXPECT_EQ(restart()->getCurYezi(), 100);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == GameDataSaver::kFileName ||
                    name == std::string(GameDataSaver::kFileName) + ".last-good")
            << "no temporary file is left behind: " << name;
    }
}

TEST_F(GameDataSaverTest, PurchasesAndOfferWallRewardsCreditTheRecord) {
    auto* s = restart();
    int leavesPosts = 0, movesPosts = 0;
    auto& center = gx::NotificationCenter::getInstance();
    center.addObserver(
        this, [&](void*) { ++leavesPosts; }, "onUserDataDownload");
    // The event name is matched as spelled, so it has to stay identical to the one the record
    // posts.
    center.addObserver(
        &leavesPosts, [&](void*) { ++movesPosts; }, "buyMovesScucess");

    s->verifyPurchase("coconut3");
    EXPECT_EQ(s->getCurYezi(), 1200);
    EXPECT_TRUE(s->getHasPurchased());
    EXPECT_EQ(leavesPosts, 1);
    // The credit is already in the file when the call returns; no separate save is needed.
    EXPECT_NE(savedJson().find("\"curYezi\":1200"), std::string::npos);
    EXPECT_EQ(Analytics::recentEvents().back(), "pay cash=9.99 source=1 coin=1200");

    s->verifyPurchase("fivemoves");
    EXPECT_EQ(s->getCurYezi(), 1200);
    EXPECT_EQ(movesPosts, 1);
    EXPECT_EQ(Analytics::recentEvents().back(), "pay cash=0.99 source=1 item=5 amount=1 price=0.99")
        << "the moves' payment names the item and its price";

    s = restart();
    // The flag is cleared and saved first, so that the true seen afterwards can only come from the
    // unknown product. Such a product still marks the player as a purchaser but adds no leaves and
    // posts nothing.
    s->setHasPurchased(false);
    s->saveData();
    s->verifyPurchase("unknown.product");
    EXPECT_TRUE(s->getHasPurchased());
    EXPECT_EQ(s->getCurYezi(), 1200);
    EXPECT_EQ(leavesPosts, 1);
    EXPECT_TRUE(restart()->getHasPurchased()) << "a purchaser stays one after the next load";
    // The restart inside the check above rebuilt the instance, so the pointer has to be fetched
    // again.
    s = GameDataSaver::getInstance();

    // Leading spaces and trailing text are tolerated: 1200+35=1235, "abc" adds 0, and " 15xyz"
    // adds 15 to give 1250. "abc" still posts, which makes the post count 1+3=4.
    const std::pair<const char*, int> rewards[] = {{"35", 1235}, {"abc", 1235}, {" 15xyz", 1250}, {"", 1250}};
    for (const auto& [text, leaves] : rewards) {
        s->getFreeCrystal(text);
        EXPECT_EQ(s->getCurYezi(), leaves) << text;
    }
    EXPECT_EQ(leavesPosts, 4) << "every non-empty reward posts, an empty one does nothing";

    // A reward only ever adds: negative or oversized amounts are refused, nothing posted.
    for (const char* text : {"-5", "99999999999999999999", "4294967296"}) {
        // 4294967296 is 2^32, which would become 0 if cut to 32 bits, and the twenty-digit number
        // does not fit in 64 bits. Both have to be refused before any narrowing.
        s->getFreeCrystal(text);
        EXPECT_EQ(s->getCurYezi(), 1250) << text;
    }
    EXPECT_EQ(leavesPosts, 4);
    // 2147483000+150000 is 2147633000, above the int limit of 2147483647, so the sum has to be
    // limited rather than the reward refused.
    s->setCurYezi(2147483000);
    s->getFreeCrystal("150000");
    EXPECT_EQ(s->getCurYezi(), 2147483647) << "the count stops at what it can hold, never wraps";
}

}  // namespace

namespace {

TEST_F(GameDataSaverTest, TheColourBlindModeIsSavedOnlyWhileOnAndOlderFilesReadAsOff) {
    // A file written before the mode existed: everything else reads as before, the mode is off.
    writeSave("{\"curYezi\":40,\"guideprogress\":[true]}");
    auto* s = restart();
    EXPECT_FALSE(s->getColorBlind());
    EXPECT_EQ(s->getCurYezi(), 40);
    s->saveData();
    EXPECT_EQ(savedJson().find("colorBlind"), std::string::npos)
        << "off writes the document older versions wrote";

    s->setColorBlind(true);
    s->saveData();
    const std::string on = savedJson();
    // The one flag in the file was laid over the twelve defaults, so twelve are written. No ledger
    // member stands in between, because the counts have not changed since this older record was
    // loaded.
    const std::string last =
        "\"guideprogress\":[true,false,false,false,false,false,false,false,false,false,false,false],"
        "\"colorBlind\":true}";
    // The sizes are unsigned: with a shorter document the subtraction below would wrap around and
    // substr would throw.
    ASSERT_GE(on.size(), last.size());
    EXPECT_EQ(on.substr(on.size() - last.size()), last) << "the last member, after the lesson flags";
    EXPECT_TRUE(restart()->getColorBlind());

    // Anything but true is off, and switching off drops the member again.
    writeSave("{\"colorBlind\":1}");
    EXPECT_FALSE(restart()->getColorBlind());
    writeSave("{\"colorBlind\":true}");
    s = restart();
    s->setColorBlind(false);
    s->saveData();
    EXPECT_FALSE(restart()->getColorBlind());
    EXPECT_EQ(savedJson().find("colorBlind"), std::string::npos);
}

// A save says so in one short line; the whole document only in a verbose run.
TEST_F(GameDataSaverTest, ASaveLogsOneShortLineAndTheDocumentOnlyWhenVerbose) {
    auto* s = restart();
    s->setCurYezi(321);
    // The log switches are global, so both are turned off again at the end to keep later tests
    // quiet.
    gx::setLogEnabled(true);
    for (bool verbose : {false, true}) {
        gx::setLogVerbose(verbose);
        testing::internal::CaptureStderr();
        s->saveData();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("saveData: gamedata.json saved (lives 5, leaves 321"), std::string::npos) << log;
        // One comparison covers both rounds: the document must be missing from the quiet log and
        // present in the verbose one.
        EXPECT_EQ(log.find("\"curYezi\":321") != std::string::npos, verbose) << log;
        // Counts line ends: at most one in the quiet round, at most two in the verbose one.
        EXPECT_LT(std::count(log.begin(), log.end(), '\n'), verbose ? 3 : 2) << log;
    }
    gx::setLogVerbose(false);
    gx::setLogEnabled(false);
}

}  // namespace
