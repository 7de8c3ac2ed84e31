// The changes from one screen to another: a plain replacement or a fade through black of a fixed
// duration, and the fades of the game's screen-change table.
#pragma once

namespace gx {
class Scene;
}

class ScreenChanges {
public:
    // Fades of the table, in seconds (0: at once).
    static constexpr float kMapToPlay = 0.4f;       // start button of a level's start dialog
    static constexpr float kWinToMap = 0.5f;        // "next" in the win dialog
    static constexpr float kRetry = 0.0f;           // "retry" in the win or lose dialog
    static constexpr float kLoseToMap = 0.0f;       // "back" in the lose dialog
    static constexpr float kRestartConfirm = 0.2f;  // confirming the restart dialog
    static constexpr float kLeaveConfirm = 0.2f;    // confirming the leave dialog

    // Replaces the running screen with `next`, through black when `fadeSeconds` is above 0; runs
    // it as the first screen when none runs yet. Nothing happens without a scene.
    static void replace(gx::Scene* next, float fadeSeconds);
    // The play screen of `level`.
    static void openPlay(int level, float fadeSeconds);
};
