// The deadlock pair test and one reshuffle attempt, on plain piece records: which pieces pair,
// and which slots a shuffle may exchange.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "board/rules/PairTest.h"

using rules::PairPiece;

// A board is six cells listed row by row, and the expected value is the index of the pair's first
// cell, or -1 for none. In "vertical pair" colour 3 stands at index 2 (row 0, column 2) and index
// 5 (row 1, column 2), so the answer is 2.
TEST(PairTest, FindsTheFirstPairColumnByColumn) {
    // 3 columns x 2 rows, index row x 3 + col.
    struct Case {
        const char* name;
        std::vector<PairPiece> cells;
        int expected;
    } cases[] = {
        {"no two neighbours alike", {{1, 1}, {1, 2}, {1, 1}, {1, 2}, {1, 1}, {1, 2}}, -1},
        {"horizontal pair", {{1, 1}, {1, 2}, {1, 2}, {1, 3}, {1, 4}, {1, 5}}, 1},
        {"vertical pair", {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 3}}, 2},
        {"column 0 is walked before row 0 of column 1", {{1, 1}, {1, 2}, {1, 2}, {1, 3}, {1, 4}, {1, 3}}, 1},
        {"anchors never pair", {{1, 16}, {1, 16}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}, -1},
        {"poison never pairs", {{1, 17}, {1, 2}, {1, 3}, {1, 17}, {1, 5}, {1, 6}}, -1},
        {"balloons never pair", {{1, 19}, {1, 19}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}, -1},
        {"a gap never pairs", {{1, 2, true}, {1, 2}, {1, 1}, {1, 3}, {1, 4}, {1, 5}}, -1},
        {"holes and slopes never pair", {{3, 5}, {3, 5}, {7, 0}, {7, 0}, {1, 1}, {1, 2}}, -1},
        {"a pair across rows in the last column", {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 3}}, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(rules::findPair(c.cells, 3, 2), c.expected) << c.name;
    EXPECT_EQ(rules::findPair({}, 0, 0), -1);
    EXPECT_EQ(rules::findPair({{1, 1}}, 3, 2), -1) << "a short grid is no board";
}

TEST(PairTest, ShuffleAttemptMovesOnlyEligibleSlotsAndIsAPermutation) {
    struct Slot {
        int id;
        bool eligible;
        bool exchanged = false;
    };
    // The fixed seed makes the run repeatable; the generator carries on between rounds, so the 50
    // rounds draw from different stretches of its sequence.
    std::mt19937 gen(7);
    for (int round = 0; round < 50; ++round) {
        std::vector<Slot> slots;
        // Slots 0, 3, 6 up to 18 are fixed, which leaves 13 of the 20 eligible.
        for (int i = 0; i < 20; ++i) slots.push_back({i, i % 3 != 0});
        // Marking a slot makes the predicate refuse it from then on. All 13 eligible slots must
        // end up marked, and as 13 is odd, marking by twos alone could not reach them all.
        rules::shuffleAttempt(
            slots, [](const Slot& s) { return s.eligible && !s.exchanged; },
            [](Slot& s) { s.exchanged = true; }, [&] { return static_cast<uint32_t>(gen()); });
        std::vector<int> ids;
        for (size_t i = 0; i < slots.size(); ++i) {
            ids.push_back(slots[i].id);
            if (!slots[i].eligible) EXPECT_EQ(slots[i].id, static_cast<int>(i)) << "fixed slot moved";
            else EXPECT_TRUE(slots[i].exchanged);
        }
        // The ids are a copy, sorted after the position checks; a lost or doubled piece would
        // break the run 0 to 19.
        std::sort(ids.begin(), ids.end());
        std::vector<int> all(20);
        std::iota(all.begin(), all.end(), 0);
        EXPECT_EQ(ids, all);
    }
}
