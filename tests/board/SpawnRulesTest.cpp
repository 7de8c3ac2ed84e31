// Random source and spawn rules: the integer draw against the mt19937 stream, the weight walk,
// cell-code resolution with anchor redraws, the anchor allowance and the seed rules.
#include <gtest/gtest.h>

#include <climits>
#include <deque>

#include "board/RandomGenerator.h"
#include "board/SpawnRules.h"
#include "engine/base/Log.h"

namespace {

using Weights = std::vector<JellyProbabilityConfig>;

// Hands out scripted numbers and counts the draws.
struct ScriptedDraw {
    std::deque<int> numbers;
    int draws = 0;
    spawn::Draw fn() {
        return [this](int lo, int hi) {
            EXPECT_EQ(lo, 1);
            EXPECT_EQ(hi, 100);
            ++draws;
            int n = numbers.empty() ? 1 : numbers.front();
            if (!numbers.empty()) numbers.pop_front();
            return n;
        };
    }
};

TEST(RandomGenerator, IsTheStandardMersenneTwister) {
    RandomGenerator& random = RandomGenerator::getInstance();
    random.seed(5489);
    uint32_t value = 0;
    for (int i = 0; i < 10000; ++i) value = random.next();
    EXPECT_EQ(value, 4123659995u);  // the 10000th output the standard fixes for mt19937
}

TEST(RandomGenerator, GetIntScalesAndRejectsRawDraws) {
    // The stream of seed 5489 starts 3499211612, 581869302, 3890346734, 3586334585, 545404204.
    RandomGenerator& random = RandomGenerator::getInstance();
    random.seed(5489);
    std::vector<int> oneToHundred;
    for (int i = 0; i < 10; ++i) oneToHundred.push_back(random.getInt(1, 100));
    EXPECT_EQ(oneToHundred, (std::vector<int>{82, 14, 91, 84, 13, 97, 92, 23, 64, 31}));

    // Range 2^31: the bucket is 1 and every draw from 2^31 up is thrown away.
    random.seed(5489);
    EXPECT_EQ(random.getInt(0, INT_MAX), 581869302);
    EXPECT_EQ(random.getInt(0, INT_MAX), 545404204);

    // The whole 32-bit range is one raw draw added to a.
    random.seed(5489);
    EXPECT_EQ(random.getInt(INT_MIN, INT_MAX), static_cast<int>(3499211612u - 2147483648u));

    random.seed(5489);
    EXPECT_EQ(random.getInt(-5, -5), -5);
    EXPECT_EQ(random.getInt(-3, -1), -3 + 581869302 / 1431655765);
}

TEST(RandomGenerator, SeedingRepeatsAndRealsStayInRange) {
    RandomGenerator& random = RandomGenerator::getInstance();
    random.seed(42);
    int a = random.getInt(1, 100);
    random.seed(42);
    EXPECT_EQ(random.getInt(1, 100), a);
    random.init();
    for (int i = 0; i < 1000; ++i) {
        double r = random.getReal(2.0, 3.0);
        ASSERT_GE(r, 2.0);
        ASSERT_LT(r, 3.0);
    }
}

TEST(SpawnWalk, EachEntryOwnsItsRunningSumInterval) {
    const Weights weights = {{2, 30}, {3, 0}, {5, 50}, {16, 20}};
    struct Case {
        int drawn;
        std::optional<int> colour;
    };
    for (Case c : {Case{1, 2}, Case{30, 2}, Case{31, 5}, Case{80, 5}, Case{81, 16}, Case{100, 16}}) {
        EXPECT_EQ(spawn::pickSpawnColour(weights, c.drawn), c.colour) << c.drawn;
    }
    EXPECT_EQ(spawn::pickSpawnColour({{2, 60}}, 61), std::nullopt);
    EXPECT_EQ(spawn::pickSpawnColour({}, 1), std::nullopt);
}

TEST(FinalType, CellCodesByHundreds) {
    const Weights weights = {{2, 100}};
    ScriptedDraw draw;
    struct Case {
        int code, type;
    };
    for (Case c : {Case{0, 0}, Case{42, 42}, Case{101, 102}, Case{250, 102}, Case{305, 305}, Case{400, 400},
                   Case{505, 105}, Case{650, 150}, Case{700, 700}, Case{800, 800}, Case{905, 105},
                   Case{1005, 1005}, Case{-1000, -1000}}) {
        EXPECT_EQ(spawn::getFinalType(c.code, weights, true, draw.fn()), c.type) << c.code;
    }
    EXPECT_EQ(draw.draws, 2);  // only the random cells draw
}

TEST(FinalType, UncoveredNumbersTakeTheCellsOwnColour) {
    ScriptedDraw draw{{95}};
    EXPECT_EQ(spawn::getFinalType(101, {{2, 50}, {3, 40}}, true, draw.fn()), 101);
    EXPECT_EQ(spawn::getFinalType(207, {}, true, draw.fn()), 107);
}

TEST(FinalType, BarredAnchorsAreDrawnAgain) {
    const Weights weights = {{16, 30}, {4, 70}};
    ScriptedDraw barred{{10, 25, 31}};
    EXPECT_EQ(spawn::getFinalType(101, weights, false, barred.fn()), 104);
    EXPECT_EQ(barred.draws, 3);

    ScriptedDraw allowed{{10}};
    EXPECT_EQ(spawn::getFinalType(101, weights, true, allowed.fn()), spawn::kAnchorType);
}

TEST(FinalType, AnchorOnlyWeightsWithAnchorsBarredEndAtOnce) {
    gx::setLogEnabled(false);
    // Every number is an anchor: no redraw could ever end, so the cell takes its own colour.
    ScriptedDraw draw;
    EXPECT_EQ(spawn::getFinalType(103, {{16, 100}}, false, draw.fn()), 103);
    EXPECT_EQ(draw.draws, 0);
    // Anchor weights that leave numbers uncovered still end, on an uncovered number.
    ScriptedDraw partial{{5, 60}};
    EXPECT_EQ(spawn::getFinalType(101, {{16, 50}}, false, partial.fn()), 101);
    EXPECT_EQ(partial.draws, 2);
    // A table that barely allows anything else is bounded all the same.
    ScriptedDraw stuck{{}};
    stuck.numbers.assign(spawn::kMaxAnchorRedraws + 5, 2);
    EXPECT_EQ(spawn::getFinalType(101, {{16, 99}, {5, 1}}, false, stuck.fn()), 101);
    EXPECT_EQ(stuck.draws, spawn::kMaxAnchorRedraws + 1);
    gx::setLogEnabled(true);
}

TEST(FinalType, FullWeightsNeverFallBackThroughTheSharedSource) {
    RandomGenerator::getInstance().seed(7);
    const Weights weights = {{2, 25}, {3, 25}, {6, 25}, {7, 25}};
    for (int i = 0; i < 2000; ++i) {
        int type = spawn::getFinalType(101, weights, true);
        ASSERT_TRUE(type == 102 || type == 103 || type == 106 || type == 107) << type;
    }
}

TEST(AnchorAllowance, RatioToEachAnchorTarget) {
    const std::vector<TargetConfig> targets = {{1, 2, 10}, {1, 16, 5}};
    EXPECT_FALSE(spawn::anchorAllowance(true, targets, 2));  // 2 / 5 = 0.4
    EXPECT_TRUE(spawn::anchorAllowance(false, targets, 1));  // 0.2
    EXPECT_TRUE(spawn::anchorAllowance(false, targets, 0));
    // No anchor target: unchanged.
    EXPECT_TRUE(spawn::anchorAllowance(true, {{1, 2, 10}}, 50));
    EXPECT_FALSE(spawn::anchorAllowance(false, {{1, 2, 10}}, 0));
    // The last anchor target decides; a zero value allows nothing instead of dividing by zero.
    EXPECT_TRUE(spawn::anchorAllowance(false, {{1, 16, 2}, {1, 16, 10}}, 1));
    EXPECT_FALSE(spawn::anchorAllowance(true, {{1, 16, 0}}, 0));
}

TEST(SeedRules, FirstLiveRuleForTheMoveGivesOneAnchor) {
    std::vector<SeedConfig> seeds = {{3, 0}, {3, 1}, {4, 1}, {3, 2}};
    EXPECT_FALSE(spawn::takeSeedAnchor(seeds, 2));
    EXPECT_TRUE(spawn::takeSeedAnchor(seeds, 3));  // the empty rule is skipped
    EXPECT_EQ(seeds[1].getSeedCount(), 0);
    EXPECT_TRUE(spawn::takeSeedAnchor(seeds, 3));  // then the next rule of the same move
    EXPECT_TRUE(spawn::takeSeedAnchor(seeds, 3));
    EXPECT_FALSE(spawn::takeSeedAnchor(seeds, 3));
    EXPECT_EQ(seeds[3].getSeedCount(), 0);
    EXPECT_EQ(seeds[2].getSeedCount(), 1);
}

}  // namespace
