// What a level attempt does to the player's progress: the life charged on entry, the level's
// completion, stars, best score and lifetime totals at a win, and the saves that follow.
#pragma once

#include <functional>

// The counters of one won attempt, as the play screen kept them.
struct LevelWinStats {
    int level = 0;        // 1-based
    int stars = 0;        // stars reached (0 to 3)
    int totalPoints = 0;  // internal points, ten times the shown score
    int bombs = 0;
    int circles = 0;
    int ices = 0;
    int hammers = 0;
    int scissors = 0;
    int magic = 0;
    int toolBombs = 0;
    // The target value of the level's first anchor target, or -1 when it has none.
    int anchorTarget = -1;
};

// The counters a win recomputes: the stars of all levels, and the anchors counted for the level.
struct LevelWinTotals {
    int stars = 0;
    int fishes = 0;
};

// Entering a play screen: one life is spent (never below 0) and the record is saved at once; the
// win of this entry gives it back.
void spendLifeOnLevelEntry();

// A win: marks the level completed, keeps the better of its stars and best score, and adds the
// attempt's counters to the lifetime totals. Writes nothing to disk (saveWinProgress does).
LevelWinTotals recordLevelWin(const LevelWinStats& stats);

// The best score of a won level goes to the web service for a logged-in player; the app layer
// installs the sender (nullptr: nothing is sent).
void setBestScoreUpload(std::function<void(int level, int score)> upload);
// Sends the level's local best score when an upload is installed and the score is above 0.
void uploadBestScore(int level);

// When a win is decided and again when its dialog shows: gives back the life charged on entry,
// once per entry (at most 5; back at 5 the countdown starts again from 1800 s), then writes the
// level progress, then the save record, and uploads it.
void saveWinProgress();
