// The bot under the lesson covers: on a first visit it gets through every lesson as a player
// would (links in the hole, the tool button, then the tool on the piece in the hole) and plays
// the level to its end (a play that is not stuck has an outcome);
// otherwise a play never meets a cover, whatever its worker played before.
#include <gtest/gtest.h>

#include <string>

#include "Autoplay.h"
#include "Campaign.h"
#include "PlayPool.h"
#include "board/rules/LessonRules.h"
#include "engine/base/Log.h"
#include "hosts/headless/HeadlessGame.h"
#include "progress/GameDataSaver.h"

namespace {

TEST(LessonGuide, TheBotGetsThroughEveryLessonOnAFirstVisitAndSetsItsFlag) {
    gx::setLogEnabled(false);
    scenario::HeadlessGame game(0.05f);
    for (const rules::LessonInfo& lesson : rules::kLessons) {
        const autoplay::PlayResult r =
            autoplay::playOnce(game, lesson.level, autoplay::Policy::Greedy, 11, -1, true);
        EXPECT_FALSE(r.stuck) << lesson.level;
        EXPECT_TRUE(r.lessonDone) << lesson.level;
        EXPECT_GE(r.lessonSteps, lesson.tool >= 0 ? 2 : 1) << lesson.level;
        // A linking lesson's steps are links (moves); a tool lesson's a button and a tool (none).
        EXPECT_GE(r.moves, lesson.tool < 0 ? 1 : 0) << lesson.level;
        EXPECT_TRUE(rules::guideFlag(GameDataSaver::getInstance()->getGuideProgress(), lesson.flag))
            << lesson.level;
    }
}

TEST(LessonGuide, WithoutLessonsAPlayMeetsNoCoverAndDoesNotDependOnTheOneBefore) {
    gx::setLogEnabled(false);
    scenario::HeadlessGame game(0.05f);
    // Level 4 first with its lesson (the flag ends set), then twice as a returning player: the
    // same seed gives the same play, and neither met a cover.
    autoplay::playOnce(game, 4, autoplay::Policy::Greedy, 3, -1, true);
    const autoplay::PlayResult a = autoplay::playOnce(game, 4, autoplay::Policy::Greedy, 5);
    GameDataSaver::getInstance()->getGuideProgress().assign(12, false);
    const autoplay::PlayResult b = autoplay::playOnce(game, 4, autoplay::Policy::Greedy, 5);
    EXPECT_EQ(a.lessonSteps, 0);
    EXPECT_EQ(b.lessonSteps, 0);
    EXPECT_EQ(a.moves, b.moves);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.won, b.won);
}

TEST(LessonGuide, FirstVisitsDoNotDependOnTheNumberOfWorkers) {
    // A tool lesson spends its tool, so a worker that followed it before must not start the next
    // first visit with one tool fewer.
    gx::setLogEnabled(false);
    std::vector<autoplay::PlayJob> jobs;
    for (int level : {12, 31})
        for (int k = 0; k < 4; ++k) jobs.push_back({level, k, autoplay::playSeed(7, level, k)});
    autoplay::PoolOptions options;
    options.lessons = true;
    std::vector<autoplay::TimedResult> one, three;
    std::string error;
    options.workers = 1;
    ASSERT_TRUE(autoplay::playAll(jobs, options, one, error)) << error;
    options.workers = 3;
    ASSERT_TRUE(autoplay::playAll(jobs, options, three, error)) << error;
    ASSERT_EQ(one.size(), jobs.size());
    ASSERT_EQ(three.size(), jobs.size());
    for (size_t i = 0; i < jobs.size(); ++i) {
        EXPECT_FALSE(one[i].result.stuck) << i;
        EXPECT_TRUE(one[i].result.lessonDone) << i;
        EXPECT_EQ(one[i].result.moves, three[i].result.moves) << i;
        EXPECT_EQ(one[i].result.score, three[i].result.score) << i;
    }
}

TEST(LessonGuide, ACampaignGetsThroughTheLessonsOnItsWay) {
    // Through the real screens from the cover: levels 1 and 4 meet their covers on the first
    // attempt, and a retry of a lesson level has none (its flag was set when the lesson ended).
    gx::setLogEnabled(false);
    scenario::HeadlessGame game(0.05f);
    const autoplay::CampaignResult r = autoplay::playCampaign(game, 1, 4, autoplay::Policy::Greedy, 1);
    EXPECT_EQ(r.failure, "");
    EXPECT_EQ(r.finished, 4);
    ASSERT_EQ(r.levels.size(), 4u);
    EXPECT_TRUE(r.levels[0].lesson);
    EXPECT_FALSE(r.levels[1].lesson);
    EXPECT_TRUE(r.levels[3].lesson);
    EXPECT_TRUE(rules::guideFlag(GameDataSaver::getInstance()->getGuideProgress(), 0));
    EXPECT_TRUE(rules::guideFlag(GameDataSaver::getInstance()->getGuideProgress(), 1));
}

}  // namespace
