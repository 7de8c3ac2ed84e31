// Particle system nodes: loading from a file with its texture, emission over virtual time,
// particles that follow the emitter or stay behind, self-removal, bad files (and a missing one that
// turns up), and the snow.
#include "engine/fx/ParticleSystem.h"

#include "FxFixture.h"
#include "engine/render/Texture2D.h"

namespace gx::test {
namespace {

std::string particleFile(const std::string& extra) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>
        <key>texture</key><string>dot.png</string>
        <key>maxParticles</key><integer>50</integer>
        <key>emissionRate</key><real>10</real>
        <key>life</key><real>100</real>
        <key>speed</key><real>0</real>
        <key>startSize</key><real>4</real>)" +
           extra + "</dict></plist>";
}

using ParticleSystemTest = FxTest;

TEST_F(ParticleSystemTest, LoadsItsTextureBesideTheFileAndEmitsWhileRunning) {
    writePicture("dot.png", 8, 8);
    ParticleSystem* p =
        ParticleSystem::create(write("sparks.plist", particleFile("<key>additive</key><true/>")));
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_EQ(p->getTexture()->getPixelsWide(), 8);
    p->retain();  // kept across frames while outside the scene
    clock.advance(1);
    EXPECT_EQ(p->getParticleCount(), 0u);  // not in a scene yet: no time passes
    scene->addChild(p);
    p->release();
    clock.advance(1.0);
    EXPECT_NEAR(static_cast<double>(p->getParticleCount()), 10, 1);
    clock.runFrames(1);
    EXPECT_EQ(renderer.frame.size(), p->getParticleCount() * 4);  // one batch of quads
    EXPECT_EQ(renderer.blend, BlendFunc::additive());
}

TEST_F(ParticleSystemTest, RelativeParticlesFollowTheEmitterFreeOnesStay) {
    writePicture("dot.png", 8, 8);
    std::string file = write("p.plist", particleFile(""));
    for (auto type : {ParticlePositionType::Relative, ParticlePositionType::Free}) {
        ParticleSystem* p = ParticleSystem::create(file);
        p->setPositionType(type);
        p->setPosition(100, 100);
        scene->addChild(p);
        clock.advance(0.5);
        p->stopSystem();
        clock.runFrames(1);
        auto before = renderer.quadCentres();
        ASSERT_FALSE(before.empty());
        p->setPosition(300, 100);
        clock.runFrames(1);
        auto after = renderer.quadCentres();
        ASSERT_EQ(after.size(), before.size());
        float expected = type == ParticlePositionType::Relative ? 200.0f : 0.0f;
        for (size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i].x - before[i].x, expected, 1e-3);
        p->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, RemovesItselfWhenDoneUnlessToldNot) {
    writePicture("dot.png", 8, 8);
    std::string shortLived = particleFile("<key>duration</key><real>0.2</real>");
    shortLived.replace(shortLived.find("<real>100</real>"), 16, "<real>0.3</real>");
    ParticleSystem* burst = ParticleSystem::create(write("burst.plist", shortLived));
    ParticleSystem* kept = ParticleSystem::create(folder + "burst.plist");
    kept->setAutoRemoveOnFinish(false);
    scene->addChild(burst);
    scene->addChild(kept);
    clock.advance(0.25);
    EXPECT_EQ(burst->getParent(), scene);
    EXPECT_FALSE(burst->isActive());
    clock.advance(1);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(kept->getParent(), scene);
}

TEST_F(ParticleSystemTest, MissingOrDamagedFilesGiveAnEmptyHarmlessEmitter) {
    std::string damaged = write("damaged.plist", "<plist><dict><key>texture</key><str");
    for (const std::string& path : {folder + "absent.plist", damaged}) {
        ParticleSystem* p = ParticleSystem::create(path);
        ASSERT_NE(p, nullptr);
        scene->addChild(p);
        clock.advance(2);
        EXPECT_EQ(p->getParticleCount(), 0u) << path;
        EXPECT_EQ(p->getParent(), scene) << path;
        EXPECT_TRUE(renderer.frame.empty()) << path;
    }
    // A file that was missing is looked for again once it is there.
    writePicture("dot.png", 8, 8);
    ParticleSystem* found = ParticleSystem::create(write("absent.plist", particleFile("")));
    scene->addChild(found);
    clock.advance(1);
    EXPECT_GT(found->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, SnowFallsFromAWideLineAndFollowsItsEmitter) {
    writePicture("halo.png", 16, 16);
    ParticleSnow* snow = ParticleSnow::create();
    snow->setTexture(folder + "halo.png");
    snow->setSpeed(20);
    snow->setScale(3.0f);
    snow->setPositionType(ParticleSystem::PositionType::Relative);
    snow->setPosition(307, 1000);
    scene->addChild(snow, 10);
    EXPECT_TRUE(snow->isActive());
    clock.advance(6);
    auto flakes = renderer.quadCentres();
    ASSERT_GT(flakes.size(), 30u);
    float minX = 1e9f, maxX = -1e9f, meanY = 0;
    for (const Vec2& f : flakes) {
        minX = std::min(minX, f.x);
        maxX = std::max(maxX, f.x);
        EXPECT_LE(f.y, 1000 + 1e-3);  // nothing rises
        meanY += f.y / static_cast<float>(flakes.size());
    }
    EXPECT_LT(meanY, 1000 - 100);  // at 60 points a second on screen they have come down a way
    EXPECT_GT(maxX - minX, 400);   // across most of the screen at scale 3
    EXPECT_FLOAT_EQ(snow->getSpeed(), 20);
}

}  // namespace
}  // namespace gx::test
