// Poison groups and what they may infect, on small boards drawn as text: touching sides,
// corners, and the neighbours that are never candidates.
#include <gtest/gtest.h>

#include <string>

#include "board/rules/PoisonRules.h"

using rules::PoisonCell;

namespace {
// Rows top first: 'X' poison, 'A' anchor, 'B' bomb, 'H' hole, '/' slope, '#' outside, 's' a piece
// being cleared, anything else a plain piece.
std::vector<PoisonCell> cells(std::vector<std::string> rows) {
    int R = static_cast<int>(rows.size()), C = static_cast<int>(rows[0].size());
    std::vector<PoisonCell> out(R * C);
    for (int i = 0; i < R; ++i)
        for (int c = 0; c < C; ++c) {
            PoisonCell& p = out[(R - 1 - i) * C + c];
            char ch = rows[i][c];
            p.kind = ch == 'H' ? 3 : ch == '/' ? 8 : ch == '#' ? 0 : 1;
            p.colorId = ch == 'X' ? 17 : ch == 'A' ? 16 : 2;
            p.bomb = ch == 'B';
            p.selected = ch == 's';
        }
    return out;
}
}  // namespace

TEST(PoisonRules, GroupsFollowOrthogonalContactOnly) {
    auto board = cells({"X..", ".X.", ".XX"});
    auto groups = rules::poisonGroups(board, 3, 3);
    ASSERT_EQ(groups.size(), 2u) << "the corner contact makes a second group";
    EXPECT_EQ(groups[0], (std::vector<int>{1, 2, 4}));  // found depth first from (0,1): right, then above
    EXPECT_EQ(groups[1], (std::vector<int>{6}));
    EXPECT_TRUE(rules::poisonGroups(cells({"..", ".."}), 2, 2).empty());
}

TEST(PoisonRules, CandidatesSkipAnchorsPoisonBombsAndNonPieces) {
    auto single = cells({"...", ".X.", "..."});
    EXPECT_EQ(rules::spreadCandidates({4}, single, 3, 3), (std::vector<int>{3, 5, 1, 7}));
    auto walled = cells({"#A#", "BXH", "#/#"});
    EXPECT_TRUE(rules::spreadCandidates({4}, walled, 3, 3).empty());
    auto pair = cells({"...", "XX.", "s.."});
    // Shared neighbours count once; the piece being cleared below is still a candidate.
    EXPECT_EQ(rules::spreadCandidates({3, 4}, pair, 3, 3), (std::vector<int>{0, 6, 5, 1, 7}));
    auto cleared = cells({"...", "...", "..."});
    cleared[4] = {1, 17, true, false};
    EXPECT_TRUE(rules::spreadCandidates({4}, cleared, 3, 3).empty()) << "a cleared member infects nothing";
}
