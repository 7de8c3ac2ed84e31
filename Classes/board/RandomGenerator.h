// The process-wide random source for piece colours: one 32-bit Mersenne Twister (mt19937), seeded
// once at launch from the system's random device; tests and the autoplay bot reseed it.
#pragma once

#include <cstdint>
#include <random>

class RandomGenerator {
public:
    static RandomGenerator& getInstance();

    // Seeds the engine with one 32-bit value from the operating system's random device.
    virtual void init();
    // A fixed seed, so that tests and bot runs are repeatable.
    virtual void seed(uint32_t value);

    // A uniform integer in [a, b], both ends included (a <= b). The draw is the game's own
    // rejection scheme over raw 32-bit engine outputs, so a seed gives the same pieces everywhere.
    virtual int getInt(int a, int b);
    // A uniform real number in [a, b).
    virtual double getReal(double a, double b);

    // One raw 32-bit engine output.
    uint32_t next() { return _gen(); }

    virtual ~RandomGenerator() = default;

protected:
    RandomGenerator() = default;

private:
    std::mt19937 _gen;
};
