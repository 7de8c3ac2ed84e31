// A campaign through the real screens: from the cover over the map, each level's start dialog,
// target dialog and board, the win dialog's "next" or the lose dialog's retry, with the lives
// spent and, when none is left, the clock moved on until one comes back.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "Autoplay.h"

namespace autoplay {

struct CampaignLevel {
    int level = 0;
    int attempts = 0;  // play screens entered for the level
    bool finished = false;
    int stars = 0;        // of the winning attempt
    bool lesson = false;  // a lesson cover came up on it and the bot got through it
};

struct CampaignResult {
    std::vector<CampaignLevel> levels;
    int total = 0;  // levels the campaign was to play
    int finished = 0;
    int livesSpent = 0;      // one per play screen entered
    int livesReturned = 0;   // one per win
    double playSeconds = 0;  // virtual time the game ran
    double awaySeconds = 0;  // time moved on while waiting for a life
    std::string failure;     // why the campaign stopped early ("" when it ran to its end)
};

// Plays levels `first`..`last` (the levels before `first` are stored as won with one star).
// `maxAttempts` caps the attempts at one level.
CampaignResult playCampaign(scenario::HeadlessGame& game, int first, int last, Policy policy, uint32_t seed,
                            int maxAttempts = 60);

void printCampaign(std::ostream& out, const CampaignResult& result);

// Many players, each a fresh install online with play statistics on: install i plays from `first`
// with seed `seed + i`, gives up after each level won with chance `quit` (or at `last`), starts on
// the wall clock at its share of the two weeks up to today, and sends its statistics before it
// goes. One line an install on `out` ("install I levels L..M starts S wins W fails F attempts
// A,B,...", each level's play screens with "w" where it was won) and the totals; false when an
// install could not play or its statistics did not all reach the service.
bool playInstalls(std::ostream& out, int first, int last, Policy policy, uint32_t seed, int installs,
                  double quit, float frameStep);

}  // namespace autoplay
