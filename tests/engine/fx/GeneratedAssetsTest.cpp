// The generated asset tree through the effect loaders: every armature export and particle file
// the game opens loads cleanly, names its pictures, and plays.
#include <filesystem>

#include "FxFixture.h"
#include "engine/fx/Armature.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"

namespace gx::test {
namespace {

// Loads the generated effect files by the relative names the tests list, found through a search
// path to the resource folder, and plays them in the running scene. The path is added after the
// base SetUp and cleared before the base TearDown, as it is shared state that would reach other
// tests. Without the Effects folder SetUp skips the test body, yet gtest still runs TearDown, so
// clearing must also work when no path was added.
class GeneratedAssets : public FxTest {
protected:
    void SetUp() override {
        FxTest::SetUp();
        if (!std::filesystem::exists(std::string(GLIM_RESOURCE_DIR) + "/Effects")) {
            GTEST_SKIP() << "no generated assets in " << GLIM_RESOURCE_DIR;
        }
        FileUtils::getInstance().addSearchPath(GLIM_RESOURCE_DIR);
    }
    void TearDown() override {
        FileUtils::getInstance().clearSearchPaths();
        FxTest::TearDown();
    }
};

TEST_F(GeneratedAssets, EveryArmatureTheGameNamesLoadsWithItsPicturesAndPlays) {
    const char* exports[] = {
        "Effects/back/mossrun_20141015",
        "Effects/endface_output/endface",
        "Effects/boom1",
        "Effects/boom2",
        "Effects/linenew",
        "Effects/line2new",
        "Effects/balloon",
        "Effects/stephint",
        "Effects/dotbreak_output/dotbreak",
        "Effects/hammer_output/hammer",
        "Effects/scissor_output/scissor",
        "Effects/magicstick_output/magicstick",
        "Effects/xingxing2",
    };
    auto& manager = ArmatureDataManager::getInstance();
    // All exports are registered before any node is made, since armatures are looked up by name in
    // what the manager holds. EXPECT lets the loop go on, so one run reports each export that
    // fails.
    for (const char* e : exports) EXPECT_TRUE(manager.addArmatureFileInfo(e)) << e;
    EXPECT_TRUE(manager.addArmatureFileInfo("Effects/loading_output/loading_20141023.plist",
                                            "Effects/loading_output/loading_20141023.xml"));

    const char* names[] = {
        "loading",        "xingxing", "export/greyblack",  "qiqiubaozha",    "hongxiandonghua",
        "chuizi",         "jiandao",  "daochu/magicstick", "daochu/nv_xiao", "daochu/nv_ku",
        "daochu/#97f56d", "Export/1", "Export/2",          "Export/3",       "Export/4",
        "Export/6",       "Export/9", "Export/10",         "Export/11",
    };
    // The trace adds the armature's name to any failure in its pass through the loop.
    for (const char* name : names) {
        SCOPED_TRACE(name);
        Armature* a = Armature::create(name);
        // This one is fatal because an empty node has no bones to measure or movement to play.
        ASSERT_FALSE(a->isEmpty());
        EXPECT_GT(a->getContentSize().width, 0);
        for (const Node* bone : a->getChildren()) EXPECT_GT(bone->getContentSize().width, 0);
        // Nodes stay in the scene as later ones join, so the last advance runs them together, past
        // the end of short movements and through repeats of looping ones.
        scene->addChild(a);
        a->getAnimation()->play("play");
        EXPECT_TRUE(a->getAnimation()->isPlaying());
        clock.advance(0.1);
    }
    clock.advance(5);
}

TEST_F(GeneratedAssets, EveryParticleFileLoadsItsTextureAndEmits) {
    const char* files[] = {
        "Effects/particle.plist",           "Effects/particle1.plist",      "Effects/particle2.plist",
        "Effects/particle_IceOrange.plist", "Effects/particlepoison.plist", "Effects/poisondisappear.plist",
    };
    for (const char* f : files) {
        SCOPED_TRACE(f);
        ParticleSystem* p = ParticleSystem::create(f);
        EXPECT_NE(p->getTexture(), nullptr);
        EXPECT_TRUE(p->isActive());
        scene->addChild(p);
        // Particles appear only as time passes, so the count is read after a short advance.
        clock.advance(0.1);
        EXPECT_GT(p->getParticleCount(), 0u);
    }
    // Snow is set up in code and not from a file, so only its separately named picture is checked
    // here.
    ParticleSnow* snow = ParticleSnow::create();
    snow->setTexture("Effects/halo.png");
    EXPECT_NE(snow->getTexture(), nullptr);
}

}  // namespace
}  // namespace gx::test
