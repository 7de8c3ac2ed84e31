// The map screen on the headless director: scrolled to the level last picked, the friends' marker
// stacks and their fan-out, and the default portrait standing in for one that cannot be read.
#include <string>

#include "engine/event/EventDispatcher.h"
#include "engine/fx/Armature.h"
#include "engine/fx/ArmatureAnimation.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/ui/ScrollView.h"
#include "progress/AchievementRules.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"
#include "screens/AvatarItem.h"
#include "screens/GlimMapLayer.h"
#include "screens/GlimMapScene.h"
#include "screens/GlimMapTopLayer.h"
#include "screens/GlimMenuLayer.h"
#include "screens/ScreensFixture.h"

namespace {

// Runs the real map scene frame by frame and then reads positions, textures and child nodes from
// it. Friends and the player's picture come from functions set on GlimMapLayer itself, and the
// tests that need them set them before the scene is created. Progress such as the current level is
// likewise put into MapControl first.
class MapScreenTest : public ScreensTest {
protected:
    // The sources belong to the class and not to one map, so without this they would carry over
    // into the next test in the same process.
    void TearDown() override {
        GlimMapLayer::setFriendSource(nullptr);
        GlimMapLayer::setPlayerPictureSource(nullptr);
        ScreensTest::TearDown();
    }
};

TEST_F(MapScreenTest, TheMapOpensScrolledToTheLevelLastPicked) {
    MapControl::getInstance()->setCurLevel(50);
    GlimMapScene* map = run(GlimMapScene::create());
    frames(1);
    // Half of the 1091.5555 high canvas is taken off the level's height of 5300, which gives about
    // 4754.2.
    EXPECT_FLOAT_EQ(map->scrolled(), 5300 - 1091.5555f / 2);

    // The second map starts on a cleared director, so nothing of the first scene is left running.
    // Level 2 lies less than half a screen up, so this map stays at its bottom.
    gx::Director::getInstance().reset();
    MapControl::getInstance()->setCurLevel(2);
    map = run(GlimMapScene::create());
    frames(1);
    EXPECT_FLOAT_EQ(map->scrolled(), 0);
}

TEST_F(MapScreenTest, EveryDecorationPlaysAndTheThreeBirdsFlyEvenWithoutTheLoadingScreen) {
    GlimMapScene* map = run(GlimMapScene::create());
    frames(1);
    int decorations = 0, flying = 0;
    for (gx::Node* child : map->getMapLayer()->getChildren()) {
        auto* armature = dynamic_cast<gx::Armature*>(child);
        // An armature without loaded data is empty and is not counted, so the total of ten also
        // shows that the data was loaded. Running actions tell the birds, which are moved across
        // the map, from decorations that only play in place.
        if (!armature || armature->isEmpty()) continue;
        ++decorations;
        if (armature->getNumberOfRunningActions() > 0) ++flying;
    }
    EXPECT_EQ(decorations, 10);
    EXPECT_EQ(flying, 3);
    for (int tag : {53, 54, 55}) EXPECT_NE(map->getMapLayer()->getChildByTag(tag), nullptr);
}

TEST_F(MapScreenTest, OnlyTheBackgroundRowsNearTheWindowAreInMemory) {
    MapControl::getInstance()->setCurLevel(1);
    GlimMapScene* map = run(GlimMapScene::create());
    frames(1);
    gx::TextureCache& cache = *gx::Director::getInstance().getTextureCache();
    GlimMapLayer* layer = map->getMapLayer();
    // At the bottom the window (1091.6 high) shows rows 0 and 1; nothing above is read.
    EXPECT_EQ(layer->loadedPieceRows(), 2);
    EXPECT_NE(cache.getTextureForKey("Images/uibg/bg_1.jpg"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("Images/uibg/bg_12.jpg"), nullptr);

    // Scrolled to the middle, the bottom rows go and the middle ones come.
    map->getScrollView()->setContentOffset(gx::Vec2(0, -6000));
    frames(1);
    EXPECT_LE(layer->loadedPieceRows(), 3);
    EXPECT_EQ(cache.getTextureForKey("Images/uibg/bg_1.jpg"), nullptr);
    EXPECT_NE(cache.getTextureForKey("Images/uibg/bg_12.jpg"), nullptr);
    EXPECT_NE(cache.getTextureForKey("Images/uibg/bg_13.jpg"), nullptr);

    // The postcards' pictures are read when the list first slides in.
    const std::string card = achievements::postcardPath(0);
    EXPECT_EQ(cache.getTextureForKey(card), nullptr);
    map->getMenuLayer()->toggle();
    EXPECT_NE(cache.getTextureForKey(card), nullptr);
}

TEST_F(MapScreenTest, TheDecorationsRestAfterHalfAMinuteWithoutATouchAndWakeAtTheNext) {
    GlimMapScene* map = run(GlimMapScene::create());
    frames(1);
    GlimMapLayer* layer = map->getMapLayer();
    auto* bird = dynamic_cast<gx::Armature*>(layer->getChildByTag(53));
    ASSERT_NE(bird, nullptr);
    advance(29);
    EXPECT_FALSE(layer->isResting());
    const gx::Vec2 flying = bird->getPosition();
    advance(2);
    ASSERT_TRUE(layer->isResting());
    const gx::Vec2 resting = bird->getPosition();
    EXPECT_NE(flying, resting);
    advance(1);
    EXPECT_EQ(bird->getPosition(), resting);
    EXPECT_FALSE(bird->getAnimation()->isPlaying());

    // Any touch wakes it, even one the map itself does not take.
    gx::Director::getInstance().getEventDispatcher()->dispatchTouch(gx::TouchPhase::Began, {5, 5});
    gx::Director::getInstance().getEventDispatcher()->dispatchTouch(gx::TouchPhase::Ended, {5, 5});
    EXPECT_FALSE(layer->isResting());
    advance(0.5f);
    EXPECT_NE(bird->getPosition(), resting);
}

TEST_F(MapScreenTest, FriendsOnOneLevelShareAStackThatFansOutAndFoldsBack) {
    // The three friends on level 12 include one whose picture does not exist, and that friend must
    // still get a marker. Level 340 is past the end of the map and lands on 100.
    GlimMapLayer::setFriendSource([] {
        return std::vector<maprules::Friend>{{12, ""}, {12, "no/such/picture.png"}, {12, ""}, {340, ""}};
    });
    GlimMapScene* map = run(GlimMapScene::create());
    frames(1);
    const auto& avatars = map->getMapLayer()->avatars();
    ASSERT_EQ(avatars.count(12), 1u);
    ASSERT_EQ(avatars.count(1), 1u);    // the player, on the only open level
    ASSERT_EQ(avatars.count(100), 1u);  // a friend's level from outside, kept on the map
    AvatarItem* stack = avatars.at(12);
    ASSERT_EQ(stack->markers().size(), 3u);
    // Without a picture source the player's marker shows the default portrait.
    const auto portraitOf = [](gx::Node* marker) {
        // The portrait is expected to be the marker's first child. If that child is not a sprite
        // the result is null, which then fails the comparison with the default texture.
        auto* portrait = dynamic_cast<gx::Sprite*>(marker->getChildren().at(0));
        return portrait ? portrait->getTexture() : nullptr;
    };
    // Textures are compared by pointer, which works because sprites made from the same file share
    // one texture.
    gx::Texture2D* standard = gx::Sprite::create(AvatarItem::kDefaultPortrait)->getTexture();
    EXPECT_EQ(portraitOf(avatars.at(1)->markers()[0]), standard);
    // Later markers lie behind earlier ones and 10 higher.
    EXPECT_GT(stack->markers()[0]->getLocalZOrder(), stack->markers()[1]->getLocalZOrder());
    EXPECT_FLOAT_EQ(stack->markers()[2]->getPositionY() - stack->markers()[0]->getPositionY(), 20);

    // Calling the callback directly stands in for a tap, and the same call folds the stack again
    // later.
    stack->avatarCallback(stack);
    // 0.2 seconds is 12 frames, enough for the markers to arrive. Spread out they stand at heights
    // 48, 140 and 232, and folded at 48, 58 and 68.
    advance(0.2f);
    EXPECT_TRUE(stack->isSpread());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(stack->markers()[static_cast<size_t>(i)]->getPosition(), gx::Vec2(37, 48 + 92.0f * i));
    stack->avatarCallback(stack);
    advance(0.2f);
    EXPECT_FALSE(stack->isSpread());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(stack->markers()[static_cast<size_t>(i)]->getPosition(), gx::Vec2(37, 48 + 10.0f * i));
}

TEST_F(MapScreenTest, ThePlayersMarkerShowsThePlayersPictureOnceItIsKnown) {
    GlimMapLayer::setPlayerPictureSource([] { return std::string("demo-friends/player.jpg"); });
    GlimMapScene* map = run(GlimMapScene::create());
    frames(1);
    gx::Node* marker = map->getMapLayer()->avatars().at(1)->markers().at(0);
    auto* portrait = dynamic_cast<gx::Sprite*>(marker->getChildren().at(0));
    ASSERT_NE(portrait, nullptr);
    EXPECT_NE(portrait->getTexture(), gx::Sprite::create(AvatarItem::kDefaultPortrait)->getTexture());
    // The picture is scaled to a width of 62 whatever its own size.
    EXPECT_FLOAT_EQ(portrait->getContentSize().width * portrait->getScale(), 62);
}

// Searches depth first, looking at a node before its children, and returns the first match or
// null.
gx::Node* findNamed(gx::Node* node, const std::string& name) {
    if (!node) return nullptr;
    if (node->getName() == name) return node;
    for (gx::Node* child : node->getChildren())
        if (gx::Node* found = findNamed(child, name)) return found;
    return nullptr;
}

// A node's box in window points (nothing on the head bar is rotated).
gx::Rect windowBox(const gx::Node* node) {
    // The bounding box is in the parent's coordinates, so the parent converts it, and the node
    // must have one. Converting both corners carries the scale of the nodes above into the size.
    const gx::Rect box = node->getBoundingBox();
    const gx::Vec2 low = node->getParent()->convertToWorldSpace(gx::Vec2(box.getMinX(), box.getMinY()));
    const gx::Vec2 high = node->getParent()->convertToWorldSpace(gx::Vec2(box.getMaxX(), box.getMaxY()));
    return gx::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

// The counts were once drawn under their "+" ("130" read "13") and half off the heart.
TEST_F(MapScreenTest, TheHeadBarsCountsStandClearOfTheirPlusButtonsAndTheLivesSitInTheHeart) {
    GlimMapScene* map = run(GlimMapScene::create());
    frames(1);
    GlimMapTopLayer* bar = map->getTopLayer();
    gx::Node* leaves = findNamed(bar, "head.leaves");
    gx::Node* store = findNamed(bar, "map.store");
    gx::Node* refill = findNamed(bar, "map.refill");
    gx::Node* lives = findNamed(bar, "head.lives");
    gx::Node* heart = findNamed(bar, "head.heart");
    ASSERT_TRUE(leaves && store && refill && lives && heart);
    // The values step across the points where a digit is added, such as 9999 to 10000, since that
    // is where the text grows wider.
    for (int n : {0, 130, 9999, 10000, 12345, 99999, 100000, 123456, 999999}) {
        bar->setYeziNum(n);
        const gx::Rect text = windowBox(leaves), plus = windowBox(store);
        const gx::Rect box = windowBox(leaves->getParent());
        EXPECT_LT(text.getMaxX(), plus.getMinX()) << n;
        EXPECT_GT(text.getMinX(), box.getMinX()) << n;
        // An empty label could pass both edge checks, so the text must also have some width.
        EXPECT_GT(text.size.width, 0) << n;
    }
    // The leaves box and the postcards button, the lives box and the settings corner, apart.
    EXPECT_LT(windowBox(store->getParent()->getParent()).getMaxX(),
              windowBox(bar->getPostcardsButton()).getMinX());
    EXPECT_GT(windowBox(refill->getParent()->getParent()).getMinX(), 3 + 104);  // the settings button
    for (int n = 0; n <= 5; ++n) {
        bar->setLiveNum(n);
        const gx::Rect digit = windowBox(lives), inside = windowBox(heart);
        // Only the middle of the digit's left and right edges is tested, because the corners of
        // its box may reach outside the heart's.
        EXPECT_TRUE(inside.containsPoint(gx::Vec2(digit.getMinX(), digit.getMidY())) &&
                    inside.containsPoint(gx::Vec2(digit.getMaxX(), digit.getMidY())))
            << n;
        EXPECT_LT(inside.getMaxX(), windowBox(findNamed(bar, "map.refill")).getMinX());
    }
}

// A board writes in sizes the map does not, each open font holding its shaping and glyph caches;
// the map closes them a frame after it opens and opens its own again as its labels change.
TEST_F(MapScreenTest, AFrameAfterItOpensTheMapClosesTheFontsOfTheScreensBeforeAndStillWrites) {
    for (float size : {26.0f, 41.0f, 60.0f}) gx::layoutText("120", gx::TextStyle{"fonts/HAMRFAT.TTF", size});
    ASSERT_GE(gx::openFontCount(), 3u);
    GlimMapScene* map = run(GlimMapScene::create());
    frames(2);
    EXPECT_EQ(gx::openFontCount(), 0u);

    GameDataSaver::getInstance()->setCurLives(3);
    map->getTopLayer()->updateMapTopLayer();
    frames(1);
    EXPECT_NE(map->getTopLayer()->countdownText(), "FULL");
    EXPECT_EQ(gx::openFontCount(), 1u);  // the countdown's
}

TEST_F(MapScreenTest, APortraitThatCannotBeReadFallsBackToTheDefaultOne) {
    gx::Sprite* fallback = AvatarItem::portrait("no/such/picture.png");
    gx::Sprite* standard = gx::Sprite::create(AvatarItem::kDefaultPortrait);
    // Without this check two missing textures would compare as equal and the test would pass with
    // no portrait at all.
    ASSERT_NE(standard->getTexture(), nullptr);
    EXPECT_EQ(fallback->getTexture(), standard->getTexture());
    EXPECT_EQ(AvatarItem::portrait("")->getTexture(), standard->getTexture());
}

}  // namespace
