// The screen changes the screens ask for, named by the row of the game's table of screen changes.
// The app carries them out (app/ScreenChanges): no screen builds the next one itself.
#pragma once

enum class ScreenChange {
    Launch,          // the first screen: the cover
    CoverGuest,      // the cover's guest button: the loading screen, at once
    CoverLogin,      // the cover's login button: the loading screen, at once
    LoadingDone,     // every asset loaded: the map, at once
    MapBack,         // Back on the map with nothing open: the cover, at once
    StartLevel,      // the start dialog's button: the level, 0.4 s fade
    WinNext,         // "next" in the win dialog: the map (its start dialog 0.5 s later), 0.5 s fade
    WinRetry,        // "retry" in the win dialog: the same level, at once
    WinBack,         // Back on the win dialog: the map, at once
    LoseBack,        // "back" in the lose dialog: the map, at once
    LoseRetry,       // "retry" in the lose dialog: the same level, at once
    RestartConfirm,  // confirming the restart question: the same level, 0.2 s fade
    LeaveConfirm,    // confirming the leave question: the map, 0.2 s fade
};

// A single listener slot, like the game's other completion slots: installing replaces.
class ScreenFlow {
public:
    virtual ~ScreenFlow() = default;
    // Replaces the running screen as the row says; `level` is the level a play screen opens.
    virtual void change(ScreenChange row, int level) = 0;

    static void install(ScreenFlow* flow);
    static ScreenFlow* installed();
    // Asks the installed flow; without one the request is logged and nothing changes.
    static void request(ScreenChange row, int level = 0);
};
