// The 21 postcards a player can earn from lifetime totals, what each pays, and the two changes
// made to the record's list: earning at a win and collecting a reward.
#pragma once

#include <string>

class GameDataSaver;

namespace achievements {

constexpr int kShown = 21;  // entries 22-30 are kept and saved but never earned
constexpr int kStored = 30;

struct Rule {
    int (GameDataSaver::*total)() const;
    int goal;
    bool above;  // the tool goals need one more use than the number
    const char* description;
    int reward;
};

// Rule of index 0-20 (id - 1).
const Rule& rule(int index);
// "(Progress: 12/50)" for index 0-20.
std::string progressText(const GameDataSaver& saver, int index);
// "Images/uibg/postcard/postcard-7.jpg" for index 6.
std::string postcardPath(int index);
// The postcard's name ("Cherry Blossom" for index 6), shown under its card and on its dialog.
const char* postcardName(int index);

// Sets every entry whose goal the totals reach; never clears one. Returns how many became earned.
int update(GameDataSaver& saver);
// Earned and not yet collected (the "1" badges, the head bar's count).
int uncollected(const GameDataSaver& saver);
bool isEarned(const GameDataSaver& saver, int index);
bool isCollected(const GameDataSaver& saver, int index);
// Pays the reward of an earned, uncollected entry and marks it collected; the leaves paid, 0
// when there was nothing to pay (a second tap, an entry not earned). The caller saves.
int collect(GameDataSaver& saver, int index);

}  // namespace achievements
