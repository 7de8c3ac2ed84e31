// The achievement table and the record changes it drives.
#include "progress/AchievementRules.h"

#include <cstdio>

#include "progress/GameDataSaver.h"
#include "progress/ToolCounts.h"

namespace achievements {
namespace {
using G = GameDataSaver;
// Turns lifetime totals in the save record into earned postcards and paid leaves. update marks an
// entry earned once its row's total meets the goal; collect then pays that row's reward into
// curYezi and marks the entry collected, so nothing is paid before update has run. Row i, the
// record's entry i, name i in postcardName and picture i + 1 belong together by position alone:
// reordering rows would hand saved flags to other goals.
const Rule kRules[kShown] = {
    {&G::getTotalCircles, 50, false, "Join the dots to a square 50 times in total", 30},
    {&G::getTotalCircles, 150, false, "Join the dots to a square 150 times in total", 30},
    {&G::getTotalCircles, 250, false, "Join the dots to a square 250 times in total", 30},
    {&G::getTotalBombs, 50, false, "Join the dots to make bomb 50 times in total", 30},
    {&G::getTotalBombs, 150, false, "Join the dots to make bomb 150 times in total", 30},
    {&G::getTotalBombs, 250, false, "Join the dots to make bomb 250 times in total", 30},
    {&G::getTotalStars, 30, false, "Collect 30 stars", 30},
    {&G::getTotalStars, 100, false, "Collect 100 stars", 30},
    {&G::getTotalStars, 150, false, "Collect 150 stars", 30},
    {&G::getTotalStars, 200, false, "Collect 200 stars", 30},
    {&G::getTotalStars, 270, false, "Collect 270 stars", 30},
    {&G::getTotalFishes, 50, false, "Save 50 fishes", 20},
    {&G::getTotalFishes, 150, false, "Save 150 fishes", 20},
    {&G::getTotalFishes, 250, false, "Save 250 fishes", 20},
    {&G::getTotalIces, 50, false, "Break 50 ice cubes", 20},
    {&G::getTotalIces, 150, false, "Break 150 ice cubes", 20},
    {&G::getTotalIces, 250, false, "Break 250 ice cubes", 20},
    {&G::getTotalHammers, 50, true, "Use hammer more than 50 times", 50},
    {&G::getTotalScissors, 50, true, "Use the scissor more than 50 times", 50},
    {&G::getTotalMaigic, 50, true, "Use magic wand more than 50 times", 50},
    {&G::getTotalToolbombs, 50, true, "Use bomb more than 50 times", 50},
};

// Points at the record's own entry, so writes through it change the record even though saver is
// const. Loading a document rebuilds the list, so the pointer must not be kept across a load. Null
// means an index outside 0-20 or a list that is too short.
Achievement* entry(const GameDataSaver& saver, int index) {
    if (index < 0 || index >= kShown) return nullptr;
    const GameDataSaver::AchievementList list = saver.getAchievements();
    return static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)].get() : nullptr;
}
}  // namespace

const Rule& rule(int index) { return kRules[index < 0 ? 0 : index >= kShown ? kShown - 1 : index]; }

std::string progressText(const GameDataSaver& saver, int index) {
    const Rule& r = rule(index);
    char text[48];
    // The total is not capped at the goal, so 63 against 50 reads 63/50. Two ints of up to 11
    // characters need 36 bytes at most with the fixed text and terminator.
    std::snprintf(text, sizeof text, "(Progress: %d/%d)", (saver.*r.total)(), r.goal);
    return text;
}

const char* postcardName(int index) {
    static const char* const kNames[kShown] = {
        "Sunny Bay",      "Coral Reef",   "Lighthouse",   "Green Hills", "Meadow", "Windmill",
        "Cherry Blossom", "Spring Brook", "Tulip Field",  "Sand Dunes",  "Oasis",  "Pyramids",
        "Cloud Garden",   "Rainbow",      "Starry Night", "Sea Sunset",  "Picnic", "Blossom Path",
        "Desert Moon",    "Sky Island",   "Dot Champion"};
    return kNames[index < 0 ? 0 : index >= kShown ? kShown - 1 : index];
}

std::string postcardPath(int index) {
    char path[64];
    std::snprintf(path, sizeof path, "Images/uibg/postcard/postcard-%d.jpg", index + 1);
    return path;
}

int update(GameDataSaver& saver) {
    int earned = 0;
    for (int i = 0; i < kShown; ++i) {
        Achievement* a = entry(saver, i);
        // Skipping earned entries makes the result count new ones only.
        if (!a || a->getAchieve()) continue;
        const int total = (saver.*kRules[i].total)();
        // With a goal of 50, the 50th square earns its postcard, but the hammer's needs the 51st
        // use.
        if (kRules[i].above ? total > kRules[i].goal : total >= kRules[i].goal) {
            a->setAchieve(true);
            ++earned;
        }
    }
    return earned;
}

int uncollected(const GameDataSaver& saver) {
    int n = 0;
    for (int i = 0; i < kShown; ++i) n += isEarned(saver, i) && !isCollected(saver, i) ? 1 : 0;
    return n;
}

bool isEarned(const GameDataSaver& saver, int index) {
    const Achievement* a = entry(saver, index);
    return a && a->getAchieve();
}

bool isCollected(const GameDataSaver& saver, int index) {
    const Achievement* a = entry(saver, index);
    return a && a->getReward();
}

int collect(GameDataSaver& saver, int index) {
    Achievement* a = entry(saver, index);
    // The null that entry gives for a bad index also keeps kRules[index] below inside the table.
    if (!a || !a->getAchieve() || a->getReward()) return 0;
    a->setReward(true);
    const int leaves = kRules[index].reward;
    saver.setCurYezi(toolcounts::added(saver.getCurYezi(), leaves));
    return leaves;
}

}  // namespace achievements
