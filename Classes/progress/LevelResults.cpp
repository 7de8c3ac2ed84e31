// The progress rules around one level attempt: a life on entry, the win's writes to MapControl
// and to the lifetime totals of GameDataSaver, and the saves when the win dialog shows.
#include "progress/LevelResults.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"

void spendLifeOnLevelEntry() {
    auto* saver = GameDataSaver::getInstance();
    saver->setCurLives(std::max(saver->getCurLives() - 1, 0));
    saver->saveData();
}

LevelWinTotals recordLevelWin(const LevelWinStats& stats) {
    auto* map = MapControl::getInstance();
    auto* saver = GameDataSaver::getInstance();
    LevelWinTotals totals;
    size_t index = static_cast<size_t>(stats.level - 1);
    if (stats.level >= 1 && index < map->getComplete().size() && index < map->getStar().size() &&
        index < map->getHighScores().size()) {
        map->getComplete()[index] = true;
        int& stars = map->getStar()[index];
        stars = std::max(stars, stats.stars);
        // Compared as a real number, stored truncated.
        double score = stats.totalPoints / 10.0;
        int& best = map->getHighScores()[index];
        if (score > best) best = static_cast<int>(score);
    } else {
        gx::log("recordLevelWin: no progress entry for level %d", stats.level);
    }

    if (stats.bombs > 0) saver->setTotalBombs(saver->getTotalBombs() + stats.bombs);
    if (stats.circles > 0) saver->setTotalCircles(saver->getTotalCircles() + stats.circles);
    for (int s : map->getStar()) totals.stars += s;
    if (totals.stars > 0) saver->setTotalStars(totals.stars);
    if (stats.ices > 0) saver->setTotalIces(saver->getTotalIces() + stats.ices);
    if (stats.hammers > 0) saver->setTotalHammers(saver->getTotalHammers() + stats.hammers);
    if (stats.scissors > 0) saver->setTotalScissors(saver->getTotalScissors() + stats.scissors);
    if (stats.magic > 0) saver->setTotalMaigic(saver->getTotalMaigic() + stats.magic);
    if (stats.toolBombs > 0) saver->setTotalToolbombs(saver->getTotalToolbombs() + stats.toolBombs);
    if (stats.anchorTarget >= 0) {
        totals.fishes = stats.anchorTarget;
        saver->setTotalFishes(saver->getTotalFishes() + stats.anchorTarget);
    }
    return totals;
}

void saveWinProgress() {
    auto* saver = GameDataSaver::getInstance();
    saver->setCurLives(std::min(saver->getCurLives() + 1, GameDataSaver::kMaxLives));
    saver->saveData();
    saver->uploadData();
    MapControl::saveLevelData();
}
