// Armature data and playback without a scene: parsing and interpolation of key frames, playing
// once versus looped, the speed scale, events, and damaged files.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Log.h"
#include "engine/fx/ArmatureAnimation.h"
#include "engine/fx/ArmatureData.h"

namespace gx {
namespace {

const char* kExport = R"(<?xml version="1.0" encoding="UTF-8"?>
<animations version="1">
  <armature name="loading">
    <bone name="ring" frame="ring.png" x="0" y="0" z="1"/>
    <bone name="glow" frame="glow.png" x="10" y="-4" z="0" opacity="128"/>
    <bone name="ring"/>
    <movement name="play" frames="24" fps="24" loop="1">
      <track bone="ring">
        <key frame="24" rotation="360"/>
        <key frame="0" x="0" y="0" rotation="0" scaleX="1" scaleY="1" opacity="255"/>
        <key frame="12" x="20" frameName="ring2.png"/>
      </track>
      <track bone="ghost"><key frame="0" x="5"/></track>
    </movement>
    <movement name="pop" frames="10" fps="20" loop="0"/>
  </armature>
  <armature name="xingxing">
    <bone name="star" frame="star.png"/>
    <movement name="play" frames="12" fps="24" loop="0"/>
  </armature>
  <armature/>
</animations>)";

class ArmatureFile : public ::testing::Test {
protected:
    void SetUp() override {
        setLogEnabled(false);
        ASSERT_TRUE(parseArmatureFile(kExport, "test.xml", m_armatures));
        ASSERT_EQ(m_armatures.size(), 2u);
    }
    void TearDown() override { setLogEnabled(true); }
    const ArmatureData& loading() const { return m_armatures[0]; }
    std::vector<ArmatureData> m_armatures;
};

TEST_F(ArmatureFile, ReadsBonesMovementsAndSkipsBadParts) {
    const ArmatureData& a = loading();
    EXPECT_EQ(a.name, "loading");
    ASSERT_EQ(a.bones.size(), 2u);  // the duplicate bone is dropped
    EXPECT_EQ(a.bones[1].setup.position, Vec2(10, -4));
    EXPECT_FLOAT_EQ(a.bones[1].setup.opacity, 128);
    EXPECT_EQ(a.bones[0].z, 1);
    const MovementData* play = a.movement("play");
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play->loop);
    EXPECT_FLOAT_EQ(play->durationSeconds(), 1.0f);
    EXPECT_EQ(play->tracks.size(), 1u);  // the unknown bone's track is dropped
    EXPECT_FALSE(a.movement("pop")->loop);
    EXPECT_EQ(a.movement("nope"), nullptr);
}

TEST_F(ArmatureFile, PosesInterpolateBetweenSortedKeys) {
    const ArmatureData& a = loading();
    const MovementData* play = a.movement("play");
    struct Case {
        float frame, x, rotation;
        const char* picture;
    } cases[] = {
        // The key at 12 leaves out its rotation, so it keeps the 0 of the key before it.
        {0, 0, 0, "ring.png"},      {6, 10, 0, "ring.png"},     {12, 20, 0, "ring2.png"},
        {18, 20, 180, "ring2.png"}, {24, 20, 360, "ring2.png"}, {40, 20, 360, "ring2.png"},
    };
    for (const auto& c : cases) {
        BonePose p = a.poseAt(0, play, c.frame);
        EXPECT_NEAR(p.position.x, c.x, 1e-3) << c.frame;
        EXPECT_NEAR(p.rotation, c.rotation, 1e-3) << c.frame;
        EXPECT_EQ(p.frameName, c.picture) << c.frame;
    }
    // A bone without a track keeps its set-up pose.
    BonePose glow = a.poseAt(1, play, 6);
    EXPECT_EQ(glow.position, Vec2(10, -4));
    EXPECT_EQ(glow.frameName, "glow.png");
}

TEST_F(ArmatureFile, PlaysOnceOrLoopedAtItsSpeed) {
    std::vector<std::pair<MovementEventType, std::string>> events;
    ArmatureAnimation anim(nullptr, &loading());
    anim.setMovementEventCallFunc(
        [&](Armature*, MovementEventType t, const std::string& m) { events.emplace_back(t, m); });

    anim.play("play");  // exported looping
    EXPECT_TRUE(anim.isPlaying());
    for (int i = 0; i < 30; ++i) anim.update(1.0f / 24);  // 30 frames of a 24-frame loop
    EXPECT_TRUE(anim.isPlaying());
    EXPECT_NEAR(anim.getCurrentFrame(), 6, 1e-3);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, MovementEventType::Start);
    EXPECT_EQ(events[1].first, MovementEventType::LoopComplete);

    events.clear();
    anim.play("play", 0);  // once, whatever the export says
    anim.setSpeedScale(2.0f);
    for (int i = 0; i < 11; ++i) anim.update(1.0f / 24);
    EXPECT_TRUE(anim.isPlaying());
    anim.update(1.0f / 24);  // 12 steps at double speed reach frame 24
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_TRUE(anim.isComplete());
    EXPECT_FLOAT_EQ(anim.getCurrentFrame(), 24);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].first, MovementEventType::Complete);
    EXPECT_EQ(events[1].second, "play");

    anim.play("pop", 1);  // looped although exported as once
    anim.setSpeedScale(0.5f);
    anim.update(1.0f);  // 20 fps at half speed: 10 frames, one full loop
    EXPECT_TRUE(anim.isPlaying());
    EXPECT_NEAR(anim.getCurrentFrame(), 0, 1e-3);

    anim.play("nope");  // unknown: the current movement goes on
    EXPECT_EQ(anim.getCurrentMovementID(), "pop");
}

TEST_F(ArmatureFile, ACompleteCallbackMayStartTheNextMovement) {
    ArmatureAnimation anim(nullptr, &loading());
    anim.setMovementEventCallFunc([&](Armature*, MovementEventType t, const std::string& m) {
        if (t == MovementEventType::Complete && m == "pop") anim.play("play", 1);
    });
    anim.play("pop");
    anim.update(1.0f);
    EXPECT_TRUE(anim.isPlaying());
    EXPECT_EQ(anim.getCurrentMovementID(), "play");
    EXPECT_FLOAT_EQ(anim.getCurrentFrame(), 0);
}

TEST(ArmatureFileDamaged, IsRefusedOrGivesNothing) {
    setLogEnabled(false);
    std::vector<ArmatureData> out;
    for (const char* text : {"", "<animations><armature name=\"a\">", "<plist/>", "\x01\x02garbage"}) {
        EXPECT_FALSE(parseArmatureFile(text, "bad.xml", out)) << text;
        EXPECT_TRUE(out.empty());
    }
    // Odd numbers are tamed rather than trusted.
    ASSERT_TRUE(parseArmatureFile(R"(<animations><armature name="a"><bone name="b" x="nan"/>
        <movement name="m" frames="-5" fps="0"/></armature></animations>)",
                                  "odd.xml", out));
    EXPECT_FLOAT_EQ(out[0].bones[0].setup.position.x, 0);
    EXPECT_FLOAT_EQ(out[0].movements[0].frames, 0);
    EXPECT_FLOAT_EQ(out[0].movements[0].fps, 24);
    ArmatureAnimation anim(nullptr, &out[0]);
    anim.play("m", 1);
    anim.update(1.0f);  // a looped movement without length must not spin
    EXPECT_TRUE(anim.isPlaying());
    setLogEnabled(true);
}

}  // namespace
}  // namespace gx
