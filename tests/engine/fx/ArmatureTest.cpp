// Armature nodes from an export on disk: loading by base name or by both paths, bone sprites and
// the content box, playing once or looped at a speed scale, events, unknown names, and letting go
// of the exports no live armature plays.
#include "engine/fx/Armature.h"

#include "FxFixture.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"

namespace gx::test {
namespace {

// The frames lie side by side in the 64 x 32 picture SetUp writes: star covers x 0 to 40, spark 40
// to 50. Their sizes differ, so the cases can tell from a bone sprite's content size which picture
// it shows.
const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
  <key>texture</key><string>stars.png</string>
  <key>frames</key><dict>
    <key>star.png</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer>
      <key>w</key><integer>40</integer><key>h</key><integer>20</integer></dict>
    <key>spark.png</key><dict><key>x</key><integer>40</integer><key>y</key><integer>0</integer>
      <key>w</key><integer>10</integer><key>h</key><integer>10</integer></dict>
  </dict></dict></plist>)";

// The star's two keys span the whole movement, so any frame between them has a computable pose.
// The spark's only key, at frame 12, swaps its picture for the star's. The two armatures have
// opposite loop flags, and the cases rely on both defaults.
const char* kData = R"(<?xml version="1.0" encoding="UTF-8"?><animations version="1">
  <armature name="xingxing">
    <bone name="star" frame="star.png" x="0" y="0" z="1"/>
    <bone name="spark" frame="spark.png" x="30" y="0" z="0"/>
    <movement name="play" frames="24" fps="24" loop="0">
      <track bone="star">
        <key frame="0" rotation="0" opacity="255"/>
        <key frame="24" rotation="360" opacity="0"/>
      </track>
      <track bone="spark"><key frame="12" frameName="star.png"/></track>
    </movement>
  </armature>
  <armature name="greyblack">
    <bone name="b" frame="spark.png"/>
    <movement name="play" frames="12" fps="24" loop="1"/>
  </armature>
</animations>)";

class ArmatureTest : public FxTest {
protected:
    void SetUp() override {
        FxTest::SetUp();
        writePicture("stars.png", 64, 32);
        write("xingxing2.plist", kSheet);
        write("xingxing2.xml", kData);
        // A base name without extension stands for the .plist and .xml just written, so those
        // writes must come first. If this assertion fails, the case's body does not run.
        ASSERT_TRUE(ArmatureDataManager::getInstance().addArmatureFileInfo(folder + "xingxing2"));
    }
};

TEST_F(ArmatureTest, BuildsBoneSpritesAroundItsOrigin) {
    Armature* a = Armature::create("xingxing");
    ASSERT_FALSE(a->isEmpty());
    // Star 40 x 20 at the origin, spark 10 x 10 at x = 30: the box runs from -20 to 35.
    EXPECT_EQ(a->getContentSize(), Size(55, 20));
    // The anchor is the bones' origin as a share of the box: 20 of the 55 units lie left of it,
    // and it is halfway up the height of 20.
    EXPECT_NEAR(a->getAnchorPoint().x, 20.0f / 55, 1e-5);
    EXPECT_NEAR(a->getAnchorPoint().y, 0.5f, 1e-5);
    Sprite* star = a->getBoneSprite("star");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->getContentSize(), Size(40, 20));
    // Sprite positions count from the box's lower left corner, so the bone at (0, 0) in the export
    // sits at (20, 10) here.
    EXPECT_EQ(star->getPosition(), Vec2(20, 10));
    EXPECT_EQ(star->getLocalZOrder(), 1);
    EXPECT_EQ(a->getBoneSprite("nope"), nullptr);
}

TEST_F(ArmatureTest, PlaysOnceAtItsSpeedAndReportsTheEnd) {
    Armature* a = Armature::create("xingxing");
    scene->addChild(a);
    int completes = 0;
    a->getAnimation()->setMovementEventCallFunc(
        [&](Armature* who, MovementEventType t, const std::string& m) {
            EXPECT_EQ(who, a);
            if (t == MovementEventType::Complete && m == "play") ++completes;
        });
    a->getAnimation()->play("play");  // exported as once
    a->getAnimation()->setSpeedScale(2.0f);
    clock.runFrames(15);  // 0.25 s at double speed: frame 12
    Sprite* star = a->getBoneSprite("star");
    // Frame 12 is half of 24: rotation is half of 360, and opacity half of 255, or 127.5. The
    // tolerance of 1 leaves room for rounding it.
    EXPECT_NEAR(star->getRotation(), 180, 1e-2);
    EXPECT_NEAR(star->getOpacity(), 128, 1);
    EXPECT_EQ(a->getBoneSprite("spark")->getContentSize(), Size(40, 20));  // switched picture
    EXPECT_TRUE(a->getAnimation()->isPlaying());
    // Another 0.25 s at double speed adds 12 frames and reaches the end at 24.
    clock.runFrames(15);
    EXPECT_FALSE(a->getAnimation()->isPlaying());
    EXPECT_EQ(completes, 1);
    // Time passing after the end must not report completion a second time.
    clock.advance(1);
    EXPECT_EQ(completes, 1);
    EXPECT_NEAR(star->getRotation(), 360, 1e-2);  // holds the last frame
}

TEST_F(ArmatureTest, LoopsWhenAskedAndCanBeRemovedByItsCallback) {
    Armature* a = Armature::create("xingxing");
    scene->addChild(a);
    int loops = 0;
    a->getAnimation()->setMovementEventCallFunc([&](Armature* who, MovementEventType t, const std::string&) {
        // The type is tested first, so other events leave the count alone. The third loop removes
        // the node from inside its own update; from then on the case looks only at the counter and
        // the scene, as the removed node may be freed.
        if (t == MovementEventType::LoopComplete && ++loops == 3) who->removeFromParent();
    });
    // The 1 asks for looping against the export's loop="0". A loop lasts 24 frames at 24 fps, one
    // second, so 2.5 s completes two and 3.5 s includes the third.
    a->getAnimation()->play("play", 1);
    clock.advance(2.5);
    EXPECT_EQ(loops, 2);
    EXPECT_TRUE(a->getAnimation()->isPlaying());
    clock.advance(1);
    EXPECT_EQ(loops, 3);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ArmatureTest, FindsArmaturesByPathAndLoadsBothPathsOnce) {
    // The export calls this armature plain "greyblack"; the folder in front must not hinder the
    // lookup.
    Armature* bomb = Armature::create("export/greyblack");
    EXPECT_FALSE(bomb->isEmpty());
    scene->addChild(bomb);
    bomb->getAnimation()->play("play");
    bomb->getAnimation()->setSpeedScale(1.2f);
    // At 1.2 speed the 12 frames take about 0.42 s, so 3 s covers seven full loops.
    clock.advance(3);
    EXPECT_TRUE(bomb->getAnimation()->isPlaying());  // exported as looping

    auto& manager = ArmatureDataManager::getInstance();
    // SetUp has already loaded this pair by its base name; naming both paths again still counts as
    // success.
    EXPECT_TRUE(manager.addArmatureFileInfo(folder + "xingxing2.plist", folder + "xingxing2.xml"));
    EXPECT_FALSE(manager.addArmatureFileInfo(folder + "absent"));
    write("broken.xml", "<animations><armature name=");
    EXPECT_FALSE(manager.addArmatureFileInfo(folder + "broken.xml"));
}

TEST_F(ArmatureTest, UnknownNamesGiveAnEmptyNode) {
    Armature* a = Armature::create("qiqiubaozha");
    // An unknown name yields a node, not null, so callers can add it and use its animation without
    // a check.
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isEmpty());
    EXPECT_EQ(a->getChildrenCount(), 0u);
    scene->addChild(a);
    a->getAnimation()->play("play", 1);
    a->getAnimation()->setSpeedScale(1.2f);
    clock.advance(1);
    EXPECT_FALSE(a->getAnimation()->isPlaying());
}

// A second export on a sheet of its own.
const char* kDotSheet = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
  <key>texture</key><string>dots.png</string>
  <key>frames</key><dict>
    <key>dot.png</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer>
      <key>w</key><integer>8</integer><key>h</key><integer>8</integer></dict>
  </dict></dict></plist>)";
// This export shares neither sheet nor texture with the first, so its release can be seen
// separately.
const char* kDotData = R"(<animations version="1"><armature name="dot">
    <bone name="d" frame="dot.png"/><movement name="play" frames="12" fps="24" loop="1"/>
  </armature></animations>)";

TEST_F(ArmatureTest, AnExportNoLiveArmaturePlaysGoesWithItsSheetAndLoadsAgainWhenAdded) {
    auto& manager = ArmatureDataManager::getInstance();
    TextureCache& textures = *Director::getInstance().getTextureCache();
    writePicture("dots.png", 8, 8);
    write("dots.plist", kDotSheet);
    write("dots.xml", kDotData);
    ASSERT_TRUE(manager.addArmatureFileInfo(folder + "dots"));
    Armature::create("dot");  // made and dropped within the frame
    Armature* star = Armature::create("xingxing");
    scene->addChild(star);
    star->getAnimation()->play("play");
    // The unparented dot is freed only at the next frame; until then it would still count as a
    // live user of its export.
    clock.runFrames(1);

    // Only the dots export goes. The other stays whole for the live star, including "greyblack",
    // which has no live armature.
    EXPECT_EQ(manager.removeUnusedArmatureFileInfo(), 1);
    EXPECT_EQ(manager.getArmatureData("dot"), nullptr);
    EXPECT_FALSE(SpriteFrameCache::getInstance().isSpriteFramesWithFileLoaded(folder + "dots.plist"));
    // The texture can go only after the sheet's frames, which use it, have been dropped.
    textures.removeUnusedTextures();
    EXPECT_EQ(textures.getTextureForKey(folder + "dots.png"), nullptr);
    // The live armature's export stays whole: its bones still find the pictures they switch to.
    EXPECT_NE(manager.getArmatureData("greyblack"), nullptr);
    EXPECT_NE(textures.getTextureForKey(folder + "stars.png"), nullptr);
    // With the frame already run, this is about 0.52 s, or frame 12.4: just past the key where
    // spark changes picture.
    clock.advance(0.5f);
    EXPECT_EQ(star->getBoneSprite("spark")->getContentSize(), Size(40, 20));

    star->removeFromParent();
    clock.runFrames(1);
    EXPECT_EQ(manager.removeUnusedArmatureFileInfo(), 1);
    EXPECT_EQ(manager.getArmatureData("xingxing"), nullptr);
    EXPECT_EQ(manager.removeUnusedArmatureFileInfo(), 0);
    ASSERT_TRUE(manager.addArmatureFileInfo(folder + "xingxing2"));
    // The full box size shows that both bones and their pictures came back.
    EXPECT_EQ(Armature::create("xingxing")->getContentSize(), Size(55, 20));
}

TEST_F(ArmatureTest, LettingGoOfAnExportKeepsTheSheetAndTheNamesAnotherExportStillHas) {
    // A later export on the same sheet gives "greyblack" again: the name is its own now.
    auto& manager = ArmatureDataManager::getInstance();
    // This "greyblack" uses star.png where the first used spark.png, so a size of 40 x 20 rather
    // than 10 x 10 shows which definition was taken.
    write("more.xml", R"(<animations version="1"><armature name="greyblack">
        <bone name="b" frame="star.png"/><movement name="play" frames="12" fps="24" loop="1"/>
      </armature></animations>)");
    ASSERT_TRUE(manager.addArmatureFileInfo(folder + "xingxing2.plist", folder + "more.xml"));
    Armature* bomb = Armature::create("greyblack");
    scene->addChild(bomb);
    clock.runFrames(1);

    EXPECT_EQ(manager.removeUnusedArmatureFileInfo(), 1);  // xingxing2.xml: nothing of it plays
    EXPECT_EQ(manager.getArmatureData("xingxing"), nullptr);
    EXPECT_NE(manager.getArmatureData("greyblack"), nullptr);
    // The remaining export still draws on this sheet, so it outlives the export that first loaded
    // it.
    EXPECT_TRUE(SpriteFrameCache::getInstance().isSpriteFramesWithFileLoaded(folder + "xingxing2.plist"));
    EXPECT_EQ(bomb->getBoneSprite("b")->getContentSize(), Size(40, 20));
}

}  // namespace
}  // namespace gx::test
