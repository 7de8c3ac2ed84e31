// The bot's policies: links are always playable chains, and the greedy order loop > target > long.
// Boards are drawn as text so each case shows the choice it expects.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "BotPolicy.h"

using autoplay::BotBoard;
using autoplay::Link;

namespace {

// Rows top first; a digit is a linkable piece of that colour, '.' an unlinkable cell.
BotBoard board(std::vector<std::string> rowsTopFirst) {
    BotBoard b;
    b.rows = static_cast<int>(rowsTopFirst.size());
    b.cols = static_cast<int>(rowsTopFirst[0].size());
    b.cells.resize(b.rows * b.cols);
    for (int i = 0; i < b.rows; ++i)
        for (int c = 0; c < b.cols; ++c) {
            char ch = rowsTopFirst[i][c];
            auto& cell = b.cells[(b.rows - 1 - i) * b.cols + c];
            cell.linkable = ch != '.';
            cell.colorId = ch == '.' ? 0 : ch - '0';
            cell.tint = static_cast<uint32_t>(cell.colorId * 1000);
        }
    return b;
}

// A chain a player's finger can draw: one tint, orthogonal steps, no repeats except the close.
void expectPlayable(const BotBoard& b, const Link& link) {
    ASSERT_GE(link.size(), 2u);
    for (size_t i = 0; i < link.size(); ++i) {
        auto [r, c] = link[i];
        EXPECT_TRUE(b.at(r, c).linkable);
        EXPECT_EQ(b.at(r, c).tint, b.at(link[0].first, link[0].second).tint);
        if (i > 0) {
            EXPECT_EQ(std::abs(r - link[i - 1].first) + std::abs(c - link[i - 1].second), 1);
        }
        for (size_t j = 0; j < i; ++j)
            if (link[j] == link[i]) {
                EXPECT_TRUE(i == link.size() - 1 && j + 3 <= i) << "repeat inside the chain";
            }
    }
}

}  // namespace

TEST(BotPolicy, GreedyPrefersALoopThenATargetThenTheLongestLink) {
    std::function<uint32_t()> rnd = [] { return 0u; };
    BotBoard square = board({"3331", "2212", "2214"});
    Link loop = autoplay::chooseLink(square, autoplay::Policy::Greedy, rnd);
    expectPlayable(square, loop);
    EXPECT_EQ(loop.size(), 5u);
    EXPECT_EQ(loop.front(), loop.back());
    EXPECT_EQ(square.at(loop[0].first, loop[0].second).colorId, 2);

    BotBoard lines = board({"1111", "2255", "3434"});
    Link longest = autoplay::chooseLink(lines, autoplay::Policy::Greedy, rnd);
    expectPlayable(lines, longest);
    EXPECT_EQ(longest.size(), 4u);

    lines.targets.push_back({1, 5, 10});
    Link target = autoplay::chooseLink(lines, autoplay::Policy::Greedy, rnd);
    expectPlayable(lines, target);
    EXPECT_EQ(lines.at(target[0].first, target[0].second).colorId, 5);

    lines.targets[0].remaining = 0;  // a complete target no longer pulls
    EXPECT_EQ(autoplay::chooseLink(lines, autoplay::Policy::Greedy, rnd).size(), 4u);

    // An anchor target pulls toward the pieces below an anchor.
    lines.targets[0] = {1, 16, 2};
    lines.cells[1 * 4 + 0].belowAnchor = lines.cells[1 * 4 + 1].belowAnchor = true;
    Link under = autoplay::chooseLink(lines, autoplay::Policy::Greedy, rnd);
    expectPlayable(lines, under);
    EXPECT_EQ(lines.at(under[0].first, under[0].second).colorId, 2);
}

TEST(BotPolicy, RandomLinksArePlayableAndNoPairMeansNoLink) {
    std::mt19937 gen(3);
    std::function<uint32_t()> rnd = [&] { return static_cast<uint32_t>(gen()); };
    BotBoard b = board({"11.22", "1.322", "44336"});
    for (int i = 0; i < 200; ++i) expectPlayable(b, autoplay::chooseLink(b, autoplay::Policy::Random, rnd));
    BotBoard none = board({"121", "212", "1.1"});
    EXPECT_TRUE(autoplay::chooseLink(none, autoplay::Policy::Random, rnd).empty());
    EXPECT_TRUE(autoplay::chooseLink(none, autoplay::Policy::Greedy, rnd).empty());
}

TEST(BotPolicy, CasualLinksArePlayableShortAndSeeLoopsOnlySometimes) {
    std::mt19937 gen(5);
    std::function<uint32_t()> rnd = [&] { return static_cast<uint32_t>(gen()); };
    const autoplay::CasualEye eye;
    BotBoard lines = board({"1111111", "2223333", "4545454"});
    for (int i = 0; i < 300; ++i) {
        Link link = autoplay::chooseCasualLink(lines, eye, rnd);
        expectPlayable(lines, link);
        EXPECT_LE(link.size(), static_cast<size_t>(eye.longestLink)) << "a long link is never seen whole";
    }
    EXPECT_TRUE(autoplay::chooseLink(board({"121", "212", "1.1"}), autoplay::Policy::Casual, rnd).empty());

    // The square is worth more than any link, yet a learner misses it about half the time.
    BotBoard square = board({"3331", "2212", "2214"});
    int loops = 0;
    for (int i = 0; i < 1000; ++i) {
        Link link = autoplay::chooseLink(square, autoplay::Policy::Casual, rnd);
        expectPlayable(square, link);
        loops += link.size() == 5 && link.front() == link.back() ? 1 : 0;
    }
    EXPECT_GT(loops, 350);
    EXPECT_LT(loops, 650);

    // What it sees, it plays for the targets.
    lines.targets.push_back({1, 3, 10});
    int helping = 0;
    for (int i = 0; i < 300; ++i) {
        Link link = autoplay::chooseCasualLink(lines, eye, rnd);
        helping += lines.at(link[0].first, link[0].second).colorId == 3 ? 1 : 0;
    }
    EXPECT_GT(helping, 200);
}
