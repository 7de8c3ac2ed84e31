// The per-second step of the lives countdown. A life earned here is saved at once, like every
// other change of the lives.
#include "progress/LivesTimer.h"

#include <cstdint>

#include "progress/GameDataSaver.h"

LivesTimer::Tick LivesTimer::tick(GameDataSaver& saver) {
    const int lives = saver.getCurLives();
    if (lives >= GameDataSaver::kMaxLives) return Tick::Full;
    const int64_t left = saver.getDisplayTime();
    // Compared without subtracting: a damaged save may hold the smallest int64 here.
    if (left <= 0) {
        saver.setCurLives(lives + 1);
        saver.setDisplayTime(GameDataSaver::kLifeSeconds);
        saver.saveData();
        return Tick::LifeGained;
    }
    saver.setDisplayTime(left - 1);
    return Tick::Counted;
}
