// The deadlock test of the post-move check: does the board still hold two neighbouring pieces
// that can be linked? Also one attempt of the reshuffle, over any list of piece slots.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace rules {

struct PairPiece {
    int kind = 0;
    int colorId = 0;
    bool selected = false;
};

// Index (row x cols + col) of the first piece, walking columns left to right and each column
// bottom up, whose right or upper neighbour completes a pair; -1 when there is none.
int findPair(const std::vector<PairPiece>& cells, int cols, int rows);

// One shuffle attempt: each eligible, not yet exchanged slot i swaps with a slot drawn from
// [i, n) until an eligible one comes up. `eligible(i)` looks at the slot's current content,
// `exchanged` marks pieces that may take no further part.
template <typename T, typename Eligible, typename Mark>
void shuffleAttempt(std::vector<T>& slots, Eligible eligible, Mark markExchanged,
                    const std::function<uint32_t()>& random32) {
    const size_t n = slots.size();
    for (size_t i = 0; i < n; ++i) {
        if (!eligible(slots[i])) continue;
        size_t g = i;
        // The slot itself is eligible, so the draw ends; the cap only guards a broken source.
        for (int tries = 0; tries < 100000; ++tries) {
            g = i + random32() % (n - i);
            if (eligible(slots[g])) break;
            g = i;
        }
        markExchanged(slots[i]);
        markExchanged(slots[g]);
        std::swap(slots[i], slots[g]);
    }
}

}  // namespace rules
