// A particle emitter's description: every property of a particle file (engine/FORMATS.md) with
// its default, and the reader that fills it from the file's property list.
#pragma once

#include <string>

#include "engine/base/Types.h"

namespace gx {

enum class ParticlePositionType {
    Free,      // particles stay where they were emitted, in the world
    Relative,  // particles move with the emitter
    Grouped,   // particles stay where they were emitted, in the emitter's parent
};

struct ParticleConfig {
    std::string texture;  // as resolved by the loader (see parseParticleConfig)
    int maxParticles = 100;
    float duration = -1;      // seconds; -1 = forever
    float emissionRate = -1;  // particles per second; -1 = maxParticles / life
    float life = 1, lifeVariance = 0;
    float angle = 90, angleVariance = 0;  // degrees, counter-clockwise from +x
    float speed = 50, speedVariance = 0;
    Vec2 gravity;
    Vec2 sourceVariance;
    float startSize = 16, startSizeVariance = 0;
    float endSize = -1, endSizeVariance = 0;  // -1 = keep the start size
    float startSpin = 0, startSpinVariance = 0;
    float endSpin = 0, endSpinVariance = 0;
    Color4F startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 0}, endColorVariance{0, 0, 0, 0};
    bool additive = false;
    ParticlePositionType positionType = ParticlePositionType::Free;
    bool autoRemove = true;

    // The rate actually used: the given one, or enough to keep maxParticles alive.
    float effectiveEmissionRate() const;
};

// Reads a particle file's text. Missing keys keep their defaults; a key of the wrong type or with
// an unreadable value keeps its default and logs. False (logged, `out` left at the defaults) when
// the text is not a property list with a root dictionary or names no texture. `source` names the
// file in log lines.
bool parseParticleConfig(const std::string& xml, ParticleConfig& out, const std::string& source);

}  // namespace gx
