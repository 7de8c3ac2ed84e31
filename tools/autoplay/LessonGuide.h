// The bot's way through a lesson cover, as a player reads it: where the hole is, and what lies in
// it. Over cells it links the pieces inside it (closing a loop when they make one, the greedy rule
// restricted to the hole); over a tool button it taps the button; with a tool armed it taps the
// piece in the hole, where the finger rests.
#pragma once

#include <string>

namespace scenario {
class HeadlessGame;
}

namespace autoplay {

enum class LessonStep {
    None,   // no cover is up: play on as usual
    Moved,  // one step of the lesson was made (a link, a tap or a tool button)
    Stuck,  // a cover is up but nothing in its hole can be done (no pair inside, no tool left)
};

// One step of the running board's lesson. `linked` tells whether the step was a link or a tap
// on the board that spent a move (the caller counts its moves).
LessonStep followLesson(scenario::HeadlessGame& game, bool& linked, std::string& error);

}  // namespace autoplay
