// What a win adds beyond the level: postcards earned from the totals, the rating prompt once a run
// with its 100 leaves, and the full-screen advertisement only for a player who has not paid.
#include <gtest/gtest.h>

#include <functional>

#include "ScreensFixture.h"
#include "progress/AchievementRules.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"
#include "screens/RateDialog.h"
#include "screens/WinDialog.h"

namespace {

// Plays wins by adding a WinDialog to a bare layer, letting two seconds pass and then reading the
// saver and the counts kept by the host. Both kinds of advertisement add to one count, so the
// tests ask whether one was shown and not which. What a win does depends on flags in the saver,
// which each test sets before the win.
class AdHost : public RecordingHost {
public:
    void showAd(const std::string&) override { ++adCalls; }
    void showInterstitial() override { ++adCalls; }
    void rate() override { ++rates; }
    int adCalls = 0, rates = 0;
};

// Searches depth first from a node that must not be null, and gives null when no prompt is open
// below it.
RateDialog* findRate(gx::Node* node) {
    if (auto* r = dynamic_cast<RateDialog*>(node)) return r;
    for (gx::Node* child : node->getChildren())
        if (RateDialog* found = findRate(child)) return found;
    return nullptr;
}

gx::MenuItem* findItem(gx::Node* node, const std::string& name) {
    if (auto* item = dynamic_cast<gx::MenuItem*>(node); item && item->getName() == name) return item;
    for (gx::Node* child : node->getChildren())
        if (gx::MenuItem* found = findItem(child, name)) return found;
    return nullptr;
}

class WinExtrasTest : public ScreensTest {
protected:
    // The services must be running before the recorders go in, and both recorders must be in place
    // before the first win asks them for anything.
    void SetUp() override {
        ScreensTest::SetUp();
        ScreenFlow::install(&changes);
        GameHost::install(&host);
        play = run(gx::Layer::create());
    }
    // The host is a member of this test, so it is taken out before it is destroyed.
    void TearDown() override {
        GameHost::install(nullptr);
        ScreensTest::TearDown();
    }
    // Earlier dialogs stay on the layer, so each win returns its own dialog and the prompt is
    // looked for inside that one.
    WinDialog* win(int level) {
        WinDialog* w = WinDialog::create(level, 1, 10);
        play->addChild(w, 10);
        advance(2);  // past the star reveal, where the prompt or the advertisement comes
        return w;
    }
    GameDataSaver* saver() { return GameDataSaver::getInstance(); }
    RecordedChanges changes;
    AdHost host;
    gx::Layer* play = nullptr;
};

TEST_F(WinExtrasTest, AWinEarnsWhatTheTotalsReachAndTheBadgeCountsThem) {
    // Fifty hammers are not enough for achievement 17, and the 51st earns it at the next win.
    saver()->setTotalHammers(50);
    win(3);
    EXPECT_FALSE(achievements::isEarned(*saver(), 17));
    saver()->setTotalHammers(51);
    saver()->setTotalStars(160);
    win(4);
    EXPECT_TRUE(achievements::isEarned(*saver(), 17));
    EXPECT_EQ(achievements::uncollected(*saver()), 4);
    // Saved with the win.
    GameDataSaver::resetInstance();
    // Dropping the instance loses what was in memory, so the count below can only come from
    // storage.
    GameDataSaver::getInstance()->init();
    EXPECT_EQ(achievements::uncollected(*GameDataSaver::getInstance()), 4);
}

TEST_F(WinExtrasTest, TheRatingPromptComesOnceAfterLevelTwoAndPaysOnce) {
    saver()->setNeedToPopRate(true);
    saver()->setAdStartLevel(1);
    // A prompt is already waiting, but level 2 is too early for it. It stays pending for the next
    // win.
    WinDialog* second = win(2);
    EXPECT_EQ(findRate(second), nullptr);
    EXPECT_EQ(host.adCalls, 1);  // level 2 gets the advertisement

    const int leaves = saver()->getCurYezi();
    WinDialog* third = win(3);
    RateDialog* rate = findRate(third);
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(host.adCalls, 1) << "the prompt takes this turn";
    gx::MenuItem* button = findItem(rate, "rate.rate");
    ASSERT_NE(button, nullptr);
    // The first tap closes the dialog that owns the button. The extra reference keeps the button
    // alive for the second tap, which must not pay another 100 leaves.
    button->retain();
    button->activate();
    button->activate();  // a double tap
    button->release();
    EXPECT_EQ(saver()->getCurYezi(), leaves + 100);
    EXPECT_TRUE(saver()->getHasRated());
    EXPECT_EQ(host.rates, 1);
    EXPECT_EQ(findRate(third), nullptr);

    win(4);
    EXPECT_EQ(host.adCalls, 2) << "the next win shows the advertisement";
}

TEST_F(WinExtrasTest, APlayerWhoPaidSeesNoAdvertisementButMayBeAskedToRate) {
    saver()->setHasPurchased(true);
    saver()->setAdStartLevel(1);
    saver()->setNeedToPopRate(true);
    win(5);
    win(6);
    EXPECT_EQ(host.adCalls, 0);
    // Both flags are set again so that the win on level 7 has a prompt to show, whatever the two
    // wins before it used up.
    saver()->setNeedToPopRate(true);
    saver()->setHasRated(false);
    EXPECT_NE(findRate(win(7)), nullptr);
}

}  // namespace
