// The head-up bar: the star progress arithmetic on the 614-wide canvas, the score label, the
// moves warning, target icons, labels and ticks, and the class-wide total and stars.
#include <cmath>

#include "BoardFixture.h"
#include "board/GlimTopLayer.h"
#include "board/PieceArt.h"
#include "engine/fx/Armature.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"

namespace {

// Feeds points, move counts and target progress into the bar and checks what it shows. Most tests
// build the bar alone in a scene from the config made here, whose star thresholds default to 1000,
// 2000 and 3000; the moves warning needs a whole board, and the progress arithmetic is also called
// directly. The total and the stars are static members shared by all bars, and a new bar resets
// only the total, so a test that depends on the stars must set them first.
LevelConfig configWith(std::vector<TargetConfig> targets, std::vector<int> stars = {1000, 2000, 3000}) {
    LevelConfig config;
    config.moves = 12;
    config.targets = std::move(targets);
    config.starScores = std::move(stars);
    return config;
}

class TopBarTest : public BoardTest {
protected:
    // The bar is put into a running scene so that advance() can drive its animations. Creating it
    // sets the shared total back to 0.
    GlimTopLayer* makeBar(const LevelConfig& config) {
        GlimTopLayer* bar = GlimTopLayer::create(3, config);
        gx::Scene* scene = gx::Scene::create();
        scene->addChild(bar);
        gx::Director::getInstance().runWithScene(scene);
        return bar;
    }
};

TEST_F(TopBarTest, ProgressBarFollowsTheThresholdsAndLightsStarsNearTheirMarks) {
    struct Call {
        // Points added by this call, not the running total.
        float points;
        float percentage;  // where the bar ends, 0.1 s later
        std::array<bool, 3> lit;
        int mStar;
    };
    struct Case {
        const char* name;
        std::vector<Call> calls;
    };
    // Percentages end on whole numbers: 940 points aim at 22.5 and stop at 22, and 1000 aim at
    // 23.94 and stop at 23. In the second case 940 + 50 = 990 also reaches 23, so the first star
    // lights 10 points before its threshold.
    const Case cases[] = {
        {"first star at its threshold", {{1000, 23, {true, false, false}, 1}}},
        {"just short of the first star",
         {{940, 22, {false, false, false}, 0}, {50, 23, {true, false, false}, 1}}},
        {"between one and two", {{1500, 36, {true, false, false}, 1}}},
        {"second star at its threshold", {{2000, 49, {true, true, false}, 2}}},
        {"three stars", {{3000, 76, {true, true, true}, 3}}},
        {"beyond three, a per s1 points", {{3500, 88, {true, true, true}, 3}}},
        {"small steps add up",
         {{500, 11, {false, false, false}, 0},
          {500, 23, {true, false, false}, 1},
          {1000, 49, {true, true, false}, 2}}},
        {"far beyond the bar's end", {{1e6f, 100, {true, true, true}, 3}, {50, 100, {true, true, true}, 3}}},
    };
    for (const Case& c : cases) {
        // Building a bar keeps the stars of the case before. No case expects -1, so even a result
        // of 0 stars has to be written by the bar itself.
        GlimTopLayer::m_star = -1;
        GlimTopLayer* bar = makeBar(configWith({}));
        EXPECT_FLOAT_EQ(GlimTopLayer::m_total, 0) << c.name;
        float total = 0;
        for (const Call& call : c.calls) {
            bar->setProgressBar(call.points);
            total += call.points;
            // Slightly longer than the 0.1 s the bar needs to reach its end position.
            advance(0.12f);
            EXPECT_FLOAT_EQ(bar->progressBar->getPercentage(), call.percentage) << c.name;
            EXPECT_EQ(bar->starLit, call.lit) << c.name;
            EXPECT_EQ(GlimTopLayer::m_star, call.mStar) << c.name;
            // The score is a tenth of the points with the fraction dropped: 990 points show as 99.
            EXPECT_EQ(bar->getScoreNum(), static_cast<int>(total / 10)) << c.name;
        }
        // Ends this case's scene before the next bar is built.
        gx::Director::getInstance().reset();
    }
}

TEST_F(TopBarTest, LitStarsTakeTheLitPicture) {
    GlimTopLayer* bar = makeBar(configWith({}));
    bar->setProgressBar(2000);
    // No time is advanced, so the picture has to change within the call. The comparison relies on
    // one picture file always giving the same texture.
    EXPECT_EQ(bar->stars[0]->getTexture(),
              gx::Sprite::create("Images/gametop/progress-star-up.png")->getTexture());
    EXPECT_EQ(bar->stars[2]->getTexture(),
              gx::Sprite::create("Images/gametop/progress-star-down.png")->getTexture());
}

TEST(TopBarArithmetic, MarksOnThePortraitCanvas) {
    const topbar::BarMarks marks = topbar::marksForWidth(614);
    EXPECT_NEAR(marks.a, 147.0f / 614, 1e-6);
    EXPECT_NEAR(marks.b, 160.0f / 614, 1e-6);
    // 147 / 614 is 23.94 percent at the first threshold, and 940 / 1000 of that is 22.5.
    EXPECT_NEAR(topbar::targetPercentage(1000, 1000, 2000, 3000, marks), 23.94f, 0.01f);
    EXPECT_NEAR(topbar::targetPercentage(940, 1000, 2000, 3000, marks), 22.5f, 0.01f);
}

TEST(TopBarArithmetic, DamagedThresholdsNeverRunAway) {
    const topbar::BarMarks marks = topbar::marksForWidth(614);
    // Each row is points followed by the three thresholds. Zero and equal thresholds leave no span
    // to divide by, and the last row starts below zero.
    const float cases[][4] = {{100, 0, 0, 0}, {0, 0, 0, 0}, {1500, 1000, 1000, 1000}, {50, -10, 5, 5}};
    for (const auto& c : cases) {
        const float e = topbar::targetPercentage(c[0], c[1], c[2], c[3], marks);
        EXPECT_FALSE(std::isnan(e));
        // The target may pass 100 slightly; the step made from it below may not.
        EXPECT_LE(e, 101.0f);
        const topbar::BarStep step = topbar::advanceBar(0, e, marks, 614);
        EXPECT_LE(step.finalPercentage, 100.0f);
    }
}

TEST_F(TopBarTest, ScoreLabelShrinksFromOneHundredThousand) {
    GlimTopLayer* bar = makeBar(configWith({}));
    bar->setScoreNum(99999);
    EXPECT_FLOAT_EQ(bar->scoreLabel->getScale(), 1.0f);
    bar->setScoreNum(100000);
    // The sixth digit brings the smaller scale, while the stored score keeps its full value.
    EXPECT_FLOAT_EQ(bar->scoreLabel->getScale(), 0.8f);
    EXPECT_EQ(bar->getScoreNum(), 100000);
}

TEST_F(TopBarTest, BuildingABarResetsTheTotalButNotTheStars) {
    GlimTopLayer* bar = makeBar(configWith({}));
    bar->setProgressBar(3000);
    EXPECT_EQ(GlimTopLayer::m_star, 3);
    // The second bar gets no points, so the 3 stars checked below can only come from the first.
    makeBar(configWith({}));
    EXPECT_FLOAT_EQ(GlimTopLayer::m_total, 0);
    EXPECT_EQ(GlimTopLayer::m_star, 3);
}

TEST_F(BoardTest, MovesWarningShowsAtFiveOrFewerUntilTheLevelIsPassed) {
    GlimPlayingScene2* board = build(level(1, 1, {101}));
    GlimTopLayer* bar = board->topLayer;
    bar->setStepNum(6);
    EXPECT_FALSE(bar->movesWarning->isVisible());
    bar->setStepNum(5);
    EXPECT_TRUE(bar->movesWarning->isVisible());
    EXPECT_EQ(bar->getStepNum(), 5);
    // The warning is showing at this point. Visibility is decided in setStepNum, so the flag is
    // set before the next call.
    board->levelPassed = true;
    bar->setStepNum(3);
    EXPECT_FALSE(bar->movesWarning->isVisible());
}

TEST_F(BoardTest, MovesWarningPulsesAboutOnceASecondAtItsSpeedScale) {
    GlimPlayingScene2* board = build(level(1, 1, {101}));
    GlimTopLayer* bar = board->topLayer;
    bar->setStepNum(5);
    auto* warning = dynamic_cast<gx::Armature*>(bar->movesWarning);
    ASSERT_NE(warning, nullptr);
    EXPECT_FLOAT_EQ(warning->getAnimation()->getSpeedScale(), 0.01f);
    int pulses = 0;
    warning->getAnimation()->setMovementEventCallFunc(
        [&pulses](gx::Armature*, gx::MovementEventType type, const std::string&) {
            if (type == gx::MovementEventType::LoopComplete) ++pulses;
        });
    // Over 6 s, a pulse every 2 s gives 3 loops and one every 0.5 s gives 12, the two limits
    // below.
    advance(6);
    // A pulse of half a second to two seconds reads as a warning; slower looks frozen.
    EXPECT_GE(pulses, 3);
    EXPECT_LE(pulses, 12);
}

TEST_F(TopBarTest, ThreeTargetsStandInOneCentredRow) {
    GlimTopLayer* bar =
        makeBar(configWith({TargetConfig(1, 2, 10), TargetConfig(2, 0, 4), TargetConfig(1, 16, 3)}));
    const float w = gx::Sprite::create(pieceart::piecePicture(1))->getContentSize().width;
    ASSERT_EQ(bar->targetIcons.size(), 3u);
    const float centre = kWidth / 2;
    // Neighbouring centres are one piece width plus 42 apart, so with three targets the middle
    // icon stands exactly on the centre line.
    EXPECT_NEAR(bar->targetIcons[0]->getPositionX(), centre - (w + 42), 1e-3);
    EXPECT_NEAR(bar->targetIcons[1]->getPositionX(), centre, 1e-3);
    EXPECT_NEAR(bar->targetIcons[2]->getPositionX(), centre + (w + 42), 1e-3);
    // For type 1 the second number picks the piece, 2 for green and 16 for the anchor; type 2
    // shows ice.
    EXPECT_EQ(bar->targetIconPictures[0], "Images/gameball/green.png");
    EXPECT_EQ(bar->targetIconPictures[1], "Images/gameball/ice.png");
    EXPECT_EQ(bar->targetIconPictures[2], "Images/gameball/anchor.png");
    // Labels sit under their icons and start at zero progress.
    EXPECT_EQ(bar->targetLabels[1]->getString(), "0/4");
    EXPECT_NEAR(bar->targetLabels[1]->getBoundingBox().getMaxY(),
                bar->targetIcons[1]->getBoundingBox().getMinY() - 1, 1e-3);
}

TEST_F(TopBarTest, TargetLabelsCountAndCompletedTargetsTakeTheirTick) {
    GlimTopLayer* bar =
        makeBar(configWith({TargetConfig(1, 6, 10), TargetConfig(2, 0, 4), TargetConfig(6, 0, 2)}));
    bar->setTargetLabelValue(0, 7);
    EXPECT_EQ(bar->targetLabels[0]->getString(), "7/10");
    EXPECT_EQ(bar->getTargetLabelValue(0), 7);
    bar->setTargetLabelValue(5, 1);  // no such target: ignored
    // Reading an index without a target gives 0.
    EXPECT_EQ(bar->getTargetLabelValue(5), 0);

    bar->runTargetLabelDisappear(0);
    // This target still stands at 0/4: the call gives the tick without checking the count.
    bar->runTargetLabelDisappear(1);
    bar->runTargetLabelDisappear(2);
    EXPECT_EQ(bar->targetIconPictures[0], "Images/gameball/red1.png");
    EXPECT_EQ(bar->targetIconPictures[1], "Images/gameball/ice1.png");
    EXPECT_EQ(bar->targetIconPictures[2], "");  // type 6 with colour 0: no picture, no tick
    // Long enough for the finished target's label to shrink away completely.
    advance(0.35f);
    EXPECT_FLOAT_EQ(bar->targetLabels[0]->getScale(), 0.0f);
}

}  // namespace
