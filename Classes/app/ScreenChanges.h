// The game's table of screen changes: for each row, the screen it opens and its change, a plain
// replacement or a fade through black of a fixed duration. The screens ask by row (ScreenFlow).
#pragma once

#include <vector>

#include "screens/ScreenFlow.h"

namespace gx {
class Scene;
}

class ScreenChanges : public ScreenFlow {
public:
    enum class Destination { Cover, Loading, Map, MapWithStartDialog, Play };
    struct Row {
        ScreenChange change;
        Destination to;
        float fadeSeconds;  // 0: at once
    };
    // Every row, in the order of the game's table.
    static const std::vector<Row>& table();
    static const Row& row(ScreenChange change);

    // The one set the start-up installs into the screens' slot.
    static ScreenChanges& instance();
    void change(ScreenChange row, int level) override;

    // Builds the screen a row opens (the play screen of `level`); nullptr when it cannot be built.
    static gx::Scene* build(Destination screen, int level);
    // Replaces the running screen with `next`, through black when `fadeSeconds` is above 0; runs
    // it as the first screen when none runs yet. Nothing happens without a scene.
    static void replace(gx::Scene* next, float fadeSeconds);
    // The play screen of `level` at once, picked as the map picks it (MapControl's curLevel):
    // the development entry and the test drivers. False when the level has no play screen.
    static bool openPlay(int level);
    static void openMap();
};
