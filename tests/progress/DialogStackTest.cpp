// The open-dialog list: dialogs are held while listed and let go when dropped, the Back key closes
// the newest first, a login closes them all, and the scenario dump lists them.
#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "progress/SaveStateDump.h"

namespace {

// A dialog that, like the game's dialogs, takes itself off the list when it is cleaned up, and
// counts how many of its kind are alive.
class SelfRemovingDialog : public gx::Layer {
public:
    // Shared by all tests in the process, so a dialog leaked by one test would also fail the ones
    // after it.
    static inline int alive = 0;
    // The caller gets no reference of its own. The one from new is handed to the autorelease pool,
    // so the dialog lives on only while a parent or the list retains it.
    static SelfRemovingDialog* create(const std::string& name) {
        auto* d = new SelfRemovingDialog();
        d->init();
        d->setName(name);
        d->autorelease();
        return d;
    }
    SelfRemovingDialog() { ++alive; }
    ~SelfRemovingDialog() override { --alive; }
    // Takes the dialog off the list before the base class cleans up. When the list itself is
    // closing the dialog, this call can reach remove() in the middle of that work, so the list has
    // to cope with it.
    void cleanup() override {
        MapControl::getInstance()->getDialogStack().remove(this);
        gx::Layer::cleanup();
    }
};

class DialogStackTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        gx::Director::getInstance().reset();
        screen = gx::Node::create();
        // Nothing else holds this node, so without the retain it would go with the autorelease
        // pool while the test still uses it.
        screen->retain();
    }
    // The screen's references go first, then the list's with the MapControl instance, then the
    // director is reset. Only after that can the count of living dialogs be expected to be zero.
    void TearDown() override {
        screen->release();
        MapControl::resetInstance();
        gx::Director::getInstance().reset();
        EXPECT_EQ(SelfRemovingDialog::alive, 0) << "every dialog was let go";
        ProgressTest::TearDown();
    }
    // Leaves the dialog with two holders, its parent and the list, which the tests then take away
    // one at a time.
    SelfRemovingDialog* open(const std::string& name) {
        auto* d = SelfRemovingDialog::create(name);
        screen->addChild(d);
        MapControl::getInstance()->getDialogStack().push(d);
        return d;
    }
    DialogStack& stack() { return MapControl::getInstance()->getDialogStack(); }
    gx::Node* screen = nullptr;
};

TEST_F(DialogStackTest, AListedDialogIsHeldUntilItIsDropped) {
    auto* d = open("store");
    // The baseline includes the references of both the screen and the list. A second push must not
    // raise it, or one remove() would no longer be enough to let the dialog go.
    unsigned held = d->getReferenceCount();
    stack().push(d);
    EXPECT_EQ(stack().size(), 1u) << "listed once";
    EXPECT_EQ(d->getReferenceCount(), held);
    // This retain makes up for the reference removeChild() drops, so the count stays at the
    // baseline. Passing false skips cleanup(), which would have taken the dialog off the list.
    d->retain();
    screen->removeChild(d, false);  // off the screen, still listed: the list keeps it alive
    EXPECT_EQ(d->getReferenceCount(), held);
    d->release();
    // The result tells whether the dialog was listed, so a repeated remove() answers false and
    // drops no second reference.
    EXPECT_TRUE(stack().remove(d));
    EXPECT_FALSE(stack().remove(d));
    // Drops what create() left in the pool; after that nothing may hold the dialog.
    gx::AutoreleasePool::getInstance().clear(true);
    EXPECT_EQ(SelfRemovingDialog::alive, 0);
}

TEST_F(DialogStackTest, TheBackKeyClosesTheNewestDialogFirst) {
    auto* older = open("refill");
    open("store");
    EXPECT_TRUE(stack().closeNewest());
    EXPECT_EQ(stack().names(), std::vector<std::string>{"refill"});
    EXPECT_EQ(screen->getChildrenCount(), 1u);
    // With the newest gone, back() moves to the one opened before it.
    EXPECT_EQ(stack().back(), older);
    EXPECT_TRUE(stack().closeNewest());
    EXPECT_FALSE(stack().closeNewest()) << "an empty list leaves the Back key to the screen";
    EXPECT_EQ(screen->getChildrenCount(), 0u);
}

TEST_F(DialogStackTest, AHeldDialogTakesTheBackKeyWithoutClosingUntilItIsLetGo) {
    auto* offer = open("buy");
    stack().setHeld(offer, true);
    // True means the key was used up, not that something closed: the screen behind must not react
    // to it either.
    EXPECT_TRUE(stack().closeNewest()) << "the key is taken";
    EXPECT_EQ(stack().names(), std::vector<std::string>{"buy"});
    EXPECT_EQ(screen->getChildrenCount(), 1u);
    stack().setHeld(offer, false);
    EXPECT_TRUE(stack().closeNewest());
    EXPECT_TRUE(stack().empty());

    // The hold has to end together with the listing, even though nobody calls setHeld() with
    // false.
    auto* dropped = open("buy");
    stack().setHeld(dropped, true);
    stack().remove(dropped);
    EXPECT_FALSE(stack().isHeld(dropped)) << "a dialog off the list holds nothing";
    // Here cleanup() asks to remove a dialog that is already off the list, which must do no harm.
    screen->removeAllChildren();
}

TEST_F(DialogStackTest, ALoginClosesEveryDialogAndLeavingTheCoverOnlyLetsThemGo) {
    open("a"), open("b"), open("c");
    stack().closeAll();
    EXPECT_TRUE(stack().empty());
    EXPECT_EQ(screen->getChildrenCount(), 0u);

    // clear() only gives up the list's references. The dialog stays a child of the screen and goes
    // with it in TearDown().
    open("d");
    stack().clear();
    EXPECT_TRUE(stack().empty());
    EXPECT_EQ(screen->getChildrenCount(), 1u) << "clear() does not touch the screen";
}

TEST_F(DialogStackTest, TheScenarioDumpHoldsLivesTimerLeavesToolsDialogsLessonsAndColourBlindMode) {
    auto* saver = GameDataSaver::getInstance();
    // The bomb count is set to 0 while the other tools keep their starting 3, so the dump shows
    // that an empty tool is written and not left out.
    saver->setCurLives(3), saver->setDisplayTime(754), saver->setCurYezi(90), saver->setCurBomb(0);
    saver->getGuideProgress() = {true, false};
    saver->setColorBlind(true);
    open("store");
    // Without a name a dialog is listed by its tag, here as "tag 100".
    auto* unnamed = open("");
    unnamed->setTag(100);
    rapidjson::Document doc;
    // The value's memory comes from the document's allocator, so the document has to outlive it.
    rapidjson::Value state = saveStateJson(doc.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    state.Accept(writer);
    // Compared as text, so the order of the keys counts as well as their values.
    EXPECT_STREQ(buffer.GetString(),
                 "{\"lives\":3,\"lifeTimer\":754,\"leaves\":90,\"tools\":{\"hammer\":3,\"scissors\":3,"
                 "\"magicWand\":3,\"bomb\":0},\"openDialogs\":[\"store\",\"tag 100\"],\"hasPurchased\":false,"
                 "\"switches\":{\"sound\":true,\"music\":true,\"notification\":true,\"vibration\":true},"
                 "\"guide\":[true,false],\"colorBlind\":true}");
}

}  // namespace
