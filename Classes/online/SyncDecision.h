// The cloud save's decision: whether the service's copy replaces the local record (apply), the
// local record replaces the service's copy (upload), or nothing needs doing. Pure: the inputs are
// the two sides' highest levels, achievements and level scores.
#pragma once

#include <vector>

#include "online/CloudRecord.h"

enum class SyncDecision { Nothing, Apply, Upload };

struct SyncSides {
    bool firstLogin = false;  // a login with another account than the stored one
    int localLevel = 0;       // L: the highest open level here
    int cloudLevel = 0;       // S: the document's "maxlevel"
    const std::vector<CloudAchievement>* localAchievements = nullptr;  // A
    const std::vector<CloudAchievement>* cloudAchievements = nullptr;  // B
    const std::vector<int>* localScores = nullptr;                     // H
    const std::vector<int>* cloudScores = nullptr;                     // G
};

SyncDecision decideSync(const SyncSides& sides);
