// One process-wide generator behind platformRandom32; seeded from the random device on first use
// unless a test or the bot seeded it first.
#include "board/rules/PlatformRandom.h"

#include <random>

namespace rules {

namespace {
std::minstd_rand& source() {
    static std::minstd_rand gen{std::random_device{}()};
    return gen;
}
}  // namespace

uint32_t platformRandom32() {
    // minstd gives 31 bits; two draws make a full 32-bit word.
    uint32_t hi = static_cast<uint32_t>(source()()) & 0xFFFFu;
    uint32_t lo = static_cast<uint32_t>(source()()) & 0xFFFFu;
    return (hi << 16) | lo;
}

void seedPlatformRandom(uint32_t seed) { source().seed(seed == 0 ? 1u : seed); }

}  // namespace rules
