// The bot's use of the power-up tools: the tool use that helps the open targets most, which the
// play loop takes instead of a move when it beats the move it would make (a tool costs no move).
#pragma once

#include <array>

#include "BotPolicy.h"

namespace autoplay {

struct ToolUse {
    int tool = -1;  // 0 hammer, 1 scissors, 2 magic wand, 3 bomb; -1 none
    int row = 0, col = 0;
    int gain = 0;  // targetGain summed over what the use clears
};

// The best use among the tools marked available (a count left and not locked): the highest gain,
// the lower tool index on a tie (the cheaper tool in the store). tool -1 when nothing gains.
ToolUse chooseToolUse(const BotBoard& board, const std::array<bool, 4>& available);

}  // namespace autoplay
