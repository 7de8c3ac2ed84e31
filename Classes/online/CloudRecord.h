// The part of the player's progress that the cloud document carries, as plain values, and the one
// way the online services reach the live record: the app layer hands UserData a CloudRecordSource
// over the save record and the level progress, which the online services never see themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CloudAchievement {
    int id = -1;
    bool achieve = false;
    bool reward = false;
};

struct CloudRecord {
    int curYezi = 0;
    int curHammer = 0;
    int curBigMouth = 0;
    int curMagicStick = 0;
    int curBomb = 0;
    int maxLevel = 0;
    int totalCircles = 0;
    int totalBombs = 0;
    int totalStars = 0;
    int totalFishes = 0;
    int totalIces = 0;
    int totalHammers = 0;
    int totalScissors = 0;
    int totalMagic = 0;
    int totalToolbombs = 0;
    bool hasRated = false;
    bool hasPurchased = false;
    std::vector<CloudAchievement> achievements;
    std::vector<int> scores;  // level 1 first
    // The optional "ledger" member as compact JSON text (empty: none), which the leaves and tools
    // are merged by; the online services carry it without reading it.
    std::string ledger;
};

class CloudRecordSource {
public:
    virtual ~CloudRecordSource() = default;
    // The live values: the save record's, the highest open level and the levels' best scores.
    virtual CloudRecord read() const = 0;
    // Writes leaves, tools, the ledger, the nine totals, the two flags and the achievements into
    // the save record and saves it (the level and the scores are not taken from the cloud).
    virtual void apply(const CloudRecord& values) = 0;
    // The leaves, the tools and the ledger of the merge of `local` and `copy` into `merged`: every
    // leaf and tool bought or earned on either side counted once.
    virtual void mergeCurrency(const CloudRecord& local, const CloudRecord& copy,
                               CloudRecord& merged) const = 0;
};
