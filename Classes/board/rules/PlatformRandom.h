// The platform's 32-bit random source (the reshuffle, the poison spread, the payout bombs draw
// from it, not from the piece-colour generator). Seedable so that runs can be replayed.
#pragma once

#include <cstdint>

namespace rules {

uint32_t platformRandom32();
void seedPlatformRandom(uint32_t seed);

}  // namespace rules
