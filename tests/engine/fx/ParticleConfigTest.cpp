// Particle files: a full file, missing keys taking their defaults, bad values, damaged files;
// and the emitter's rate, duration, pool limit and life-time changes.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/fx/ParticleConfig.h"
#include "engine/fx/ParticleEmitter.h"

namespace gx {
namespace {

// Covers the particle file reader and the emitter that runs on its result, with no renderer, scene
// or clock. File tests wrap a few keys in a plist document, parse it and compare the resulting
// config with the file's values or the defaults. Emitter tests fill a config by hand, pass time in
// chosen steps to update and check the particle count, state and values against simple arithmetic.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
           "</dict></plist>";
}

// Keeps the log silent while damaged input is parsed on purpose. The two aliases below give TEST_F
// separate suite names over this one class.
class Quiet : public ::testing::Test {
protected:
    void SetUp() override { setLogEnabled(false); }
    void TearDown() override { setLogEnabled(true); }
};
using ParticleFile = Quiet;
using Emitter = Quiet;

TEST_F(ParticleFile, ReadsEveryKey) {
    ParticleConfig c;
    // speedVariance is written as an integer among reals to show that both are read as numbers,
    // and the last key is unknown to show that it does not spoil the file.
    ASSERT_TRUE(parseParticleConfig(plist(R"(
        <key>texture</key><string>halo.png</string>
        <key>maxParticles</key><integer>40</integer>
        <key>duration</key><real>0.5</real>
        <key>emissionRate</key><real>80</real>
        <key>life</key><real>2</real><key>lifeVariance</key><real>0.5</real>
        <key>angle</key><real>270</real><key>angleVariance</key><real>10</real>
        <key>speed</key><real>20</real><key>speedVariance</key><integer>5</integer>
        <key>gravityX</key><real>1</real><key>gravityY</key><real>-9</real>
        <key>sourceVarianceX</key><real>300</real><key>sourceVarianceY</key><real>2</real>
        <key>startSize</key><real>8</real><key>startSizeVariance</key><real>1</real>
        <key>endSize</key><real>2</real><key>endSizeVariance</key><real>0.5</real>
        <key>startSpin</key><real>10</real><key>startSpinVariance</key><real>1</real>
        <key>endSpin</key><real>90</real><key>endSpinVariance</key><real>2</real>
        <key>startColor</key><string>1 0.5 0.25 1</string>
        <key>startColorVariance</key><string>0.1 0.1 0.1 0</string>
        <key>endColor</key><string>0 0 1 0.5</string>
        <key>endColorVariance</key><string>0 0 0 0.1</string>
        <key>additive</key><true/>
        <key>positionType</key><string>relative</string>
        <key>autoRemove</key><false/>
        <key>somethingNewer</key><string>ignored</string>)"),
                                    c, "good.plist"));
    EXPECT_EQ(c.texture, "halo.png");
    EXPECT_EQ(c.maxParticles, 40);
    EXPECT_FLOAT_EQ(c.duration, 0.5f);
    // The rate in the file wins over the derived one, which would be 40 / 2 = 20.
    EXPECT_FLOAT_EQ(c.effectiveEmissionRate(), 80);
    EXPECT_FLOAT_EQ(c.lifeVariance, 0.5f);
    EXPECT_FLOAT_EQ(c.angle, 270);
    EXPECT_FLOAT_EQ(c.speedVariance, 5);
    EXPECT_FLOAT_EQ(c.gravity.y, -9);
    EXPECT_FLOAT_EQ(c.sourceVariance.x, 300);
    EXPECT_FLOAT_EQ(c.endSize, 2);
    EXPECT_FLOAT_EQ(c.endSpinVariance, 2);
    EXPECT_FLOAT_EQ(c.startColor.g, 0.5f);
    EXPECT_FLOAT_EQ(c.endColor.a, 0.5f);
    EXPECT_FLOAT_EQ(c.endColorVariance.a, 0.1f);
    EXPECT_TRUE(c.additive);
    EXPECT_EQ(c.positionType, ParticlePositionType::Relative);
    EXPECT_FALSE(c.autoRemove);
}

TEST_F(ParticleFile, MissingKeysAndBadValuesKeepTheDefaults) {
    ParticleConfig c;
    // Each bad value fails in its own way: text for a number, a number with letters after it, a
    // colour with two parts of four, an unknown word, a string in place of a boolean, and a last
    // key with no value. Each one leaves its own field at the default while the good keys still
    // count.
    ASSERT_TRUE(parseParticleConfig(plist(R"(
        <key>texture</key><string>dot.png</string>
        <key>maxParticles</key><integer>50</integer>
        <key>life</key><real>4</real>
        <key>speed</key><string>fast</string>
        <key>angle</key><real>12abc</real>
        <key>startColor</key><string>1 1</string>
        <key>positionType</key><string>sideways</string>
        <key>additive</key><string>yes</string>
        <key>duration</key>)"),
                                    c, "partial.plist"));
    // An untouched config supplies the default speed to compare with.
    ParticleConfig d;
    EXPECT_FLOAT_EQ(c.speed, d.speed);
    EXPECT_FLOAT_EQ(c.angle, 90);
    EXPECT_FLOAT_EQ(c.startColor.g, 1);
    EXPECT_FLOAT_EQ(c.startColor.a, 1);
    EXPECT_EQ(c.positionType, ParticlePositionType::Free);
    EXPECT_FALSE(c.additive);
    EXPECT_FLOAT_EQ(c.duration, -1);
    EXPECT_FLOAT_EQ(c.endSize, -1);
    EXPECT_TRUE(c.autoRemove);
    EXPECT_FLOAT_EQ(c.effectiveEmissionRate(), 50.0f / 4.0f);  // maxParticles / life
}

TEST_F(ParticleFile, DamagedFilesAreRefused) {
    const char* bad[] = {
        "",
        "<plist><dict><key>texture</key><string>a.png</string>",  // cut short
        "<html><body/></html>",
        "<plist><array/></plist>",
        "<plist><dict><key>life</key><real>2</real></dict></plist>",  // no texture
        "\x89PNG\r\n\x1a\n garbage",
    };
    for (const char* text : bad) {
        ParticleConfig c;
        // 999 is a marker: finding 50 afterwards shows that a refused file resets the config and
        // does not leave the caller's old values in it.
        c.speed = 999;
        EXPECT_FALSE(parseParticleConfig(text, c, "bad.plist")) << text;
        EXPECT_FLOAT_EQ(c.speed, 50) << "left at the defaults";
    }
    ParticleConfig huge;
    // An oversized pool is cut down and not refused, which bounds the memory a file can ask for.
    ASSERT_TRUE(parseParticleConfig(
        plist("<key>texture</key><string>a.png</string><key>maxParticles</key><integer>2000000000</integer>"),
        huge, "huge.plist"));
    EXPECT_LE(huge.maxParticles, 5000);
}

TEST_F(Emitter, EmitsAtItsRateUpToThePoolAndStopsAfterItsDuration) {
    ParticleConfig c;
    c.texture = "a.png";
    c.maxParticles = 30;
    c.emissionRate = 20;
    c.life = 10;
    c.duration = 1;
    ParticleEmitter e(c);
    // 30 steps of 1/60 s at 20 a second give 10 particles.
    for (int i = 0; i < 30; ++i) e.update(1.0f / 60, {});  // half a second
    EXPECT_EQ(e.count(), 10u);
    EXPECT_TRUE(e.isActive());
    // The total is now 1.5 s, but emission lasts for 1 s, so 20 x 1 = 20 particles. That is below
    // the pool of 30, so the duration and not the pool is what stops it.
    for (int i = 0; i < 60; ++i) e.update(1.0f / 60, {});
    EXPECT_EQ(e.count(), 20u);  // emission ended at one second
    EXPECT_FALSE(e.isActive());
    // Inactive means no more emission; finished also needs the last particle to be gone. A step of
    // 11 s outlasts the life of 10 s and clears them.
    EXPECT_FALSE(e.isFinished());
    e.update(11, {});
    EXPECT_TRUE(e.isFinished());

    // A duration of -1 means no end. One second at this rate would make 1000 particles, but the
    // pool holds 30, and a full pool does not make the emitter inactive.
    c.duration = -1;
    c.emissionRate = 1000;
    ParticleEmitter full(c);
    for (int i = 0; i < 10; ++i) full.update(0.1f, {});
    EXPECT_EQ(full.count(), 30u);
    EXPECT_TRUE(full.isActive());
}

TEST_F(Emitter, ParticlesMoveAndChangeOverTheirLife) {
    ParticleConfig c;
    c.texture = "a.png";
    c.emissionRate = 1;
    c.life = 2;
    c.angle = 270;  // straight down
    c.speed = 10;
    c.startSize = 8;
    c.endSize = 4;
    c.startColor = {1, 1, 1, 1};
    c.endColor = {1, 1, 1, 0};
    ParticleEmitter e(c);
    // The first step emits one particle at its end, and the second ages it by 1 s of its 2 s life
    // while emitting another.
    e.update(1.0f, {5, 7});
    ASSERT_EQ(e.count(), 1u);
    e.update(1.0f, {5, 7});
    ASSERT_EQ(e.count(), 2u);
    // The order of particles is not relied on. Size shrinks from 8 to 4, so the smaller one is the
    // older.
    const Particle* old = &e.particles()[0];
    if (e.particles()[1].size < old->size) old = &e.particles()[1];
    // Halfway through its life the particle has moved 10 x 1 = 10 down, its size is (8 + 4) / 2 =
    // 6 and its alpha 0.5.
    EXPECT_NEAR(old->position.y, -10, 1e-3);
    EXPECT_NEAR(old->position.x, 0, 1e-3);
    EXPECT_NEAR(old->size, 6, 1e-3);
    EXPECT_NEAR(old->color.a, 0.5, 1e-3);
    // The emitter's place at birth is kept apart from position, which is why position starts from
    // zero and not from (5, 7).
    EXPECT_EQ(old->origin, Vec2(5, 7));
}

}  // namespace
}  // namespace gx
