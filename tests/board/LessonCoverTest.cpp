// The lesson covers on the shipped lesson levels (where each first hole goes, the shades and the
// finger), a cover finishing its lesson inside its own handler with nobody else holding it, the
// handbook viewer's paging and banner, and the colour-blind symbols.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/ColourSymbols.h"
#include "board/GlimBottomLayer.h"
#include "board/GlimCoverLayer.h"
#include "board/GlimPlayingScene2.h"
#include "board/GlimTopLayer.h"
#include "board/PieceArt.h"
#include "board/TutorialsLayer.h"
#include "board/rules/LessonRules.h"
#include "engine/base/Log.h"
#include "engine/event/Touch.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/NineSliceSprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "hosts/headless/HeadlessGame.h"
#include "progress/GameDataSaver.h"
#include "shell/host/GameHost.h"

namespace {

// Each test gets a fresh headless game seeded with 1, so the pieces drawn are the same on every
// run. The engine log is off while a test runs.
class LessonCover : public ::testing::Test {
protected:
    void SetUp() override {
        gx::setLogEnabled(false);
        game = std::make_unique<scenario::HeadlessGame>();
        game->seed(1);
    }
    void TearDown() override {
        // The game goes before the log comes back on, so anything it logs while being torn down
        // stays quiet.
        game.reset();
        gx::setLogEnabled(true);
    }
    // Opens and starts a level, then lets the game run on for a moment before handing back its
    // board. The checks in here are EXPECTs, which don't stop the test, so a caller that goes on
    // to use the board should assert on it first.
    GlimPlayingScene2* open(int level) {
        std::string error;
        EXPECT_TRUE(game->openLevel(level, error)) << error;
        EXPECT_TRUE(game->start(error)) << error;
        game->wait(1);
        return game->board();
    }

    std::unique_ptr<scenario::HeadlessGame> game;
};

// Walks the lesson table inside one game, opening each lesson's level in turn. Every expected
// place and size comes from the table row, so a changed row is followed without editing the test.
TEST_F(LessonCover, EachLessonFramesItsCellsOrItsToolButtonUnderShadesAndAFinger) {
    for (const rules::LessonInfo& lesson : rules::kLessons) {
        GlimPlayingScene2* board = open(lesson.level);
        ASSERT_NE(board, nullptr);
        GlimCoverLayer* cover = board->coverLayer;
        ASSERT_NE(cover, nullptr) << lesson.level;
        EXPECT_EQ(cover->level, lesson.level);
        EXPECT_EQ(cover->phase, 1);
        EXPECT_EQ(cover->getLocalZOrder(), 10);
        const gx::Rect hole = cover->holeRect();
        EXPECT_FLOAT_EQ(hole.size.width, lesson.holeWidth);
        EXPECT_FLOAT_EQ(hole.size.height, lesson.holeHeight);
        if (lesson.atToolBar) {
            // Over the centre of the tool button the lesson teaches.
            gx::MenuItemImage* button = board->bottomLayer->toolButton(lesson.tool);
            // The bounding box is in the space of the button's parent, while the hole is placed in
            // the board's space. The centre therefore goes from the parent to world space and from
            // there into the board.
            const gx::Rect box = button->getBoundingBox();
            const gx::Vec2 centre = board->convertToNodeSpace(
                button->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()}));
            // The hole's origin is compared with the button's centre, not with a corner of its
            // box. The tolerances of 1 and 2 units leave room for small differences in the layout.
            EXPECT_NEAR(hole.origin.x, centre.x, 1) << lesson.level;
            EXPECT_NEAR(hole.origin.y, centre.y, 2) << lesson.level;
            EXPECT_FLOAT_EQ(cover->finger->getRotation(), -54);
        } else {
            // For a lesson on cells the table gives offsets from the board's origin, so the
            // expected place moves with the board.
            EXPECT_FLOAT_EQ(hole.origin.x, board->origin.x + lesson.dx) << lesson.level;
            EXPECT_FLOAT_EQ(hole.origin.y, board->origin.y + lesson.dy) << lesson.level;
            EXPECT_GT(cover->finger->getNumberOfRunningActions(), 0u) << "the finger shows the move";
        }
        // Eight half-dark shades, then the finger above them.
        for (gx::LayerColor* shade : cover->shades) {
            ASSERT_NE(shade, nullptr);
            EXPECT_EQ(shade->getOpacity(), 125);
        }
        EXPECT_EQ(cover->getChildren().back(), cover->finger);
    }
    // A level without a lesson has no cover.
    EXPECT_EQ(open(2)->coverLayer, nullptr);
}

TEST_F(LessonCover, ACoverFinishingInsideItsOwnHandlerIsNotUsedOnceItIsGone) {
    // Called straight, with no dispatcher holding the cover: the handler that removes it is the
    // last to hold it, and the address sanitizer run sees any use of it after it is freed.
    GlimPlayingScene2* board = open(11);
    ASSERT_NE(board->coverLayer, nullptr);
    gx::RefPtr<gx::Touch> touch(new gx::Touch(0));
    touch->release();  // the RefPtr holds the one reference
    gx::Vec2 a, b;
    ASSERT_TRUE(game->cellPoint(0, 1, a) && game->cellPoint(0, 2, b));
    touch->begin(a);
    // A plain pointer that holds no reference. It is needed because the handler clears the board's
    // own pointer, and it must not be followed after the call that finishes the lesson.
    GlimCoverLayer* cover = board->coverLayer;
    EXPECT_TRUE(cover->onTouchBegan(touch, nullptr));
    // The handler is called directly and the board sees no touch, so the link a drag from the
    // first cell to the second would have built is put in by hand.
    board->selectedDots = {board->dotAt(0, 1), board->dotAt(0, 2)};
    touch->moveTo(b);
    cover->onTouchEnded(touch, nullptr);
    EXPECT_EQ(board->coverLayer, nullptr);
    EXPECT_TRUE(rules::guideFlag(GameDataSaver::getInstance()->getGuideProgress(), 3));
    // The hole's sprite is looked for among the board's own children, beside the cover, so
    // removing the cover alone would not be enough to take it away.
    for (gx::Node* child : board->getChildren()) {
        EXPECT_EQ(dynamic_cast<GlimCoverLayer*>(child), nullptr) << "the cover is gone";
        EXPECT_EQ(dynamic_cast<gx::NineSliceSprite*>(child), nullptr) << "and its hole with it";
    }

    // Level 31 ends at the touch down itself.
    board = open(31);
    // Arms the bomb tool without a tap on its button; the lesson's second phase depends on this.
    board->bottomLayer->bombCallback(nullptr);
    cover = board->coverLayer;
    ASSERT_NE(cover, nullptr);
    touch->moveTo({0, 0});
    cover->onTouchEnded(touch, nullptr);  // the release after arming moves the hole
    ASSERT_EQ(cover->phase, 2);
    gx::Vec2 c;
    ASSERT_TRUE(game->cellPoint(2, 3, c));
    touch->begin(c);
    EXPECT_TRUE(cover->onTouchBegan(touch, nullptr));
    // No touch end is sent this time: the cover must already be gone when the touch down returns.
    EXPECT_EQ(board->coverLayer, nullptr);
    EXPECT_TRUE(rules::guideFlag(GameDataSaver::getInstance()->getGuideProgress(), 7));
}

// Counts the banner calls the handbook makes.
struct BannerHost : NullGameHost {
    // Runs on across both passes of the test, since the same host serves the unpaid and the paid
    // one.
    int hidden = 0;
    std::vector<std::string> shown;
    void showAd(const std::string& position) override { shown.push_back(position); }
    void hideAd() override { ++hidden; }
};

TEST_F(LessonCover, TheHandbookPagesBetweenOneAndNineAndHomeBringsTheBannerBackUnlessPaid) {
    BannerHost host;
    GameHost::install(&host);
    for (bool paid : {false, true}) {
        GameDataSaver::getInstance()->setHasPurchased(paid);
        std::string error;
        ASSERT_TRUE(game->openHandbook(error)) << error;
        TutorialsLayer* viewer = nullptr;
        // The viewer is found by its type among the running scene's direct children, as opening
        // the handbook returns no pointer to it.
        for (gx::Node* child : gx::Director::getInstance().getRunningScene()->getChildren())
            if (auto* v = dynamic_cast<TutorialsLayer*>(child)) viewer = v;
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->getLocalZOrder(), TutorialsLayer::kZOrder);
        EXPECT_EQ(viewer->page, 1);
        viewer->backCallback(nullptr);
        EXPECT_EQ(viewer->page, 1);
        EXPECT_FALSE(viewer->backButton->isVisible());
        // Eight presses lead from page 1 to page 9; the other four must change nothing.
        for (int i = 0; i < 12; ++i) viewer->nextCallback(nullptr);
        EXPECT_EQ(viewer->page, 9);
        EXPECT_FALSE(viewer->nextButton->isVisible());
        EXPECT_TRUE(viewer->backButton->isVisible());
        viewer->backCallback(nullptr);
        EXPECT_EQ(viewer->page, 8);
        EXPECT_TRUE(viewer->nextButton->isVisible());
        // Taken just before going home, so only the banner calls made by that step count: one more
        // when unpaid, none when paid.
        const size_t shownBefore = host.shown.size();
        viewer->homeCallback(nullptr);
        EXPECT_EQ(host.shown.size(), shownBefore + (paid ? 0 : 1));
        if (!paid) {
            EXPECT_EQ(host.shown.back(), "bottom");
        }
    }
    EXPECT_EQ(host.hidden, 2);
    // The host is a local of this test, so it is taken out before it goes out of scope.
    GameHost::install(nullptr);
}

TEST_F(LessonCover, EveryColourHasItsOwnSymbolShownOnlyInTheColourBlindMode) {
    std::set<std::string> pictures;
    for (int id = 1; id <= 10; ++id) {
        const char* picture = colourblind::symbolPicture(id);
        ASSERT_NE(picture, nullptr) << id;
        // The set compares the text of the names and drops repeats, so ten entries at the end mean
        // ten different pictures.
        pictures.insert(picture);
    }
    EXPECT_EQ(pictures.size(), 10u);
    for (int id : {0, 11, 16, 17, 19}) EXPECT_EQ(colourblind::symbolPicture(id), nullptr) << id;

    game->setLessonsDone(true);
    GlimPlayingScene2* board = open(2);
    GlimSprite* piece = board->dotAt(0, 0);
    // The later checks expect the symbol to equal the piece's colour, which needs a piece that
    // carries a tinted colour.
    ASSERT_TRUE(pieces::isTinted(piece->colorId));
    EXPECT_EQ(piece->symbolColour(), 0);
    auto* icon = dynamic_cast<SymbolSprite*>(board->topLayer->targetIcons[0]);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->symbolColour(), 0);

    // The mode is switched with the level already open, and the same piece and target icon must
    // follow from 0 to their own colour without being built again.
    game->setColourBlind(true);
    EXPECT_TRUE(GameDataSaver::getInstance()->getColorBlind());
    EXPECT_EQ(piece->symbolColour(), piece->colorId);
    EXPECT_EQ(icon->symbolColour(), icon->colorId);
    // A tool bomb shows the bomb's picture, not its colour.
    piece->setPicture(pieceart::kBlackBomb);
    EXPECT_EQ(piece->symbolColour(), 0);
    // The link's frame carries the link's symbol.
    GlimSprite* left = board->dotAt(1, 1);
    // A link of a single dot, set up by hand, is enough for drawLink to place symbols.
    board->selectedDots = {left};
    board->linking = true;
    board->drawLink();
    // Checked first, because the loop below would pass without testing anything if there were no
    // symbols.
    ASSERT_FALSE(board->linkSymbols->getChildren().empty());
    for (gx::Node* symbol : board->linkSymbols->getChildren())
        EXPECT_EQ(static_cast<gx::Sprite*>(symbol)->getTexture(),
                  gx::Sprite::create(colourblind::symbolPicture(left->colorId))->getTexture());
    // The handbook's pages come with every dot's symbol drawn on.
    EXPECT_EQ(TutorialsLayer::pagePicture(3), "Images/tutorials/tutorials-3-cb.jpg");
    EXPECT_TRUE(gx::FileUtils::getInstance().isFileExist(TutorialsLayer::pagePicture(3)));
    game->setColourBlind(false);
    // The selection is still in place, so this draws the same link again; with the mode off, the
    // symbols of the earlier draw must be cleared.
    board->drawLink();
    EXPECT_TRUE(board->linkSymbols->getChildren().empty());
    EXPECT_EQ(TutorialsLayer::pagePicture(3), "Images/tutorials/tutorials-3.jpg");
}

}  // namespace
