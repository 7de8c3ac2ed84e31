// Tool counts by index, mapped onto the record's named accessors.
#include "progress/ToolCounts.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "progress/GameDataSaver.h"

namespace toolcounts {

// Lets callers handle the four tools by index 0 to 3, with get and set using the same mapping onto
// the record; for any other index get returns 0 and set does nothing.
int get(const GameDataSaver& saver, int index) {
    switch (index) {
        case 0:
            return saver.getCurHammer();
        case 1:
            return saver.getCurBigMouth();
        case 2:
            return saver.getCurMagicStick();
        case 3:
            return saver.getCurBomb();
        default:
            return 0;
    }
}

void set(GameDataSaver& saver, int index, int value) {
    switch (index) {
        case 0:
            saver.setCurHammer(value);
            break;
        case 1:
            saver.setCurBigMouth(value);
            break;
        case 2:
            saver.setCurMagicStick(value);
            break;
        case 3:
            saver.setCurBomb(value);
            break;
        default:
            break;
    }
}

// Adds in 64 bits and then clamps, so the sum cannot overflow int: INT_MAX plus 3 stays INT_MAX,
// while -2 plus 3 gives 1.
int added(int count, int amount) {
    return static_cast<int>(std::clamp<int64_t>(int64_t{count} + amount, INT_MIN, INT_MAX));
}

}  // namespace toolcounts
