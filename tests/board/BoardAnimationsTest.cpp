// The board's animations across the map: the map lets go of those it does not play once it has
// settled, and a board opened from it has them back by the end of its fade in.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/GlimPlayingScene2.h"
#include "engine/base/Log.h"
#include "engine/fx/ArmatureDataManager.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "hosts/headless/HeadlessGame.h"

namespace {

bool loaded(const std::string& armature) {
    return gx::ArmatureDataManager::getInstance().getArmatureData(armature) != nullptr;
}

TEST(BoardAnimations, TheMapLetsTheBoardsGoAndABoardOpenedFromItHasThemBackAsItFadesIn) {
    gx::setLogEnabled(false);
    auto game = std::make_unique<scenario::HeadlessGame>();
    game->seed(1);
    game->setLessonsDone(true);
    game->openCover();
    std::string error;
    ASSERT_TRUE(game->press("cover.guest", error)) << error;
    game->wait(3);  // the loading screen's preload, then the map settles

    // The map's own decorations play on; the loading screen's and the board's exports are gone,
    // and with them the sheets' pictures.
    gx::TextureCache& textures = *gx::Director::getInstance().getTextureCache();
    EXPECT_TRUE(loaded("Export/1"));
    for (const char* armature : {"loading", "xianfeixing", "daochu/#97f56d", "jiandao", "daochu/nv_ku"})
        EXPECT_FALSE(loaded(armature)) << armature;
    EXPECT_FALSE(gx::SpriteFrameCache::getInstance().isSpriteFramesWithFileLoaded("Effects/linenew.plist"));
    EXPECT_EQ(textures.getTextureForKey("Effects/linenew.png"), nullptr);

    ASSERT_TRUE(game->press("level.1", error)) << error;
    game->wait(1);
    // They come back one a frame while the board fades in, none in the frame that builds it.
    ASSERT_TRUE(game->press("start.start", error)) << error;
    EXPECT_FALSE(loaded("xianfeixing"));
    game->wait(0.5);  // the fade, 0.4 s
    ASSERT_NE(game->board(), nullptr);
    for (const char* armature :
         {"xianfeixing", "daochu/#97f56d", "jiandao", "daochu/nv_ku", "hongxiandonghua"})
        EXPECT_TRUE(loaded(armature)) << armature;
    EXPECT_NE(textures.getTextureForKey("Effects/linenew.png"), nullptr);

    // Back on the map, once the board has gone, they go again.
    game->openMap();
    game->frames(2);
    EXPECT_FALSE(loaded("xianfeixing"));
    EXPECT_TRUE(loaded("Export/1"));

    game.reset();
    gx::setLogEnabled(true);
}

}  // namespace
