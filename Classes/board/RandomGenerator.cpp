// The shared mt19937 source and its integer draw: range = b - a + 1 taken as an unsigned 32-bit
// number, draws below the largest multiple of the bucket size accepted, the rest drawn again.
#include "board/RandomGenerator.h"

RandomGenerator& RandomGenerator::getInstance() {
    static RandomGenerator instance;
    return instance;
}

void RandomGenerator::init() {
    std::random_device device;
    _gen.seed(static_cast<uint32_t>(device()));
}

void RandomGenerator::seed(uint32_t value) { _gen.seed(value); }

int RandomGenerator::getInt(int a, int b) {
    // Unsigned arithmetic throughout: the whole int range must not overflow a signed type.
    const uint32_t range = static_cast<uint32_t>(b) - static_cast<uint32_t>(a) + 1u;
    if (range == 0) {
        return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(_gen()));
    }
    const uint32_t scale = 4294967295u / range;
    const uint32_t limit = range * scale;
    uint32_t draw = 0;
    do {
        draw = static_cast<uint32_t>(_gen());
    } while (draw >= limit);
    return static_cast<int>(static_cast<uint32_t>(a) + draw / scale);
}

double RandomGenerator::getReal(double a, double b) {
    std::uniform_real_distribution<double> dist(a, b);
    return dist(_gen);
}
