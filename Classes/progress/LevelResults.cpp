// The progress rules around one level attempt: a life on entry, the win's writes to MapControl
// and to the lifetime totals of GameDataSaver, and the saves when the win dialog shows.
#include "progress/LevelResults.h"

#include <algorithm>
#include <climits>

#include "engine/base/Log.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"

namespace {
// The record's counters come from the save file as they were written, INT_MAX included: a total
// stops at the largest int instead of wrapping.
int addClamped(int total, int amount) {
    int sum;
    if (__builtin_add_overflow(total, amount, &sum)) return amount > 0 ? INT_MAX : INT_MIN;
    return sum;
}
}  // namespace

void spendLifeOnLevelEntry() {
    auto* saver = GameDataSaver::getInstance();
    const int lives = saver->getCurLives();
    saver->setCurLives(lives > 0 ? lives - 1 : 0);
    saver->livesRun().entryLifeOwed = true;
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

    if (stats.bombs > 0) saver->setTotalBombs(addClamped(saver->getTotalBombs(), stats.bombs));
    if (stats.circles > 0) saver->setTotalCircles(addClamped(saver->getTotalCircles(), stats.circles));
    for (int s : map->getStar()) totals.stars += s;
    // The lifetime total may hold stars of levels won on another install (the cloud merge brings
    // them in): this install's levels only raise it.
    if (totals.stars > saver->getTotalStars()) saver->setTotalStars(totals.stars);
    if (stats.ices > 0) saver->setTotalIces(addClamped(saver->getTotalIces(), stats.ices));
    if (stats.hammers > 0) saver->setTotalHammers(addClamped(saver->getTotalHammers(), stats.hammers));
    if (stats.scissors > 0) saver->setTotalScissors(addClamped(saver->getTotalScissors(), stats.scissors));
    if (stats.magic > 0) saver->setTotalMaigic(addClamped(saver->getTotalMaigic(), stats.magic));
    if (stats.toolBombs > 0)
        saver->setTotalToolbombs(addClamped(saver->getTotalToolbombs(), stats.toolBombs));
    if (stats.anchorTarget >= 0) {
        totals.fishes = stats.anchorTarget;
        saver->setTotalFishes(addClamped(saver->getTotalFishes(), stats.anchorTarget));
    }
    return totals;
}

namespace {
std::function<void(int, int)>& bestScoreUpload() {
    static std::function<void(int, int)> upload;
    return upload;
}
}  // namespace

void setBestScoreUpload(std::function<void(int level, int score)> upload) {
    bestScoreUpload() = std::move(upload);
}

void uploadBestScore(int level) {
    const auto& scores = MapControl::getInstance()->getHighScores();
    if (!bestScoreUpload() || level < 1 || static_cast<size_t>(level) > scores.size()) return;
    const int best = scores[static_cast<size_t>(level - 1)];
    if (best > 0) bestScoreUpload()(level, best);
}

void saveWinProgress() {
    auto* saver = GameDataSaver::getInstance();
    // The board saves the win as soon as it is decided and the win dialog saves it again when it
    // shows: the life comes back once per entry.
    if (saver->livesRun().entryLifeOwed) {
        saver->livesRun().entryLifeOwed = false;
        const int lives = std::max(saver->getCurLives(), 0);
        saver->setCurLives(std::min(lives, GameDataSaver::kMaxLives - 1) + 1);
        // Full again: the countdown waits at its start, as it does whenever the lives are full.
        if (saver->getCurLives() >= GameDataSaver::kMaxLives)
            saver->setDisplayTime(GameDataSaver::kLifeSeconds);
    }
    // The level first: a start after a kill between the two writes then finds the level won
    // (the record's star total follows the levels as it loads), where the other order would lose
    // the win to a record that counts it.
    MapControl::saveLevelData();
    saver->saveData();
    saver->uploadData();
}
