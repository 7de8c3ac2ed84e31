// The particle simulation behind a particle system node: emission over time, each particle's
// motion, size, spin and colour over its life. No drawing here, so it runs and tests headless.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/base/Types.h"
#include "engine/fx/ParticleConfig.h"

namespace gx {

struct Particle {
    Vec2 position;  // emitter-local offset from where the emitter stood at birth
    Vec2 origin;    // where the emitter stood at birth (in the space the node chose)
    Vec2 velocity;
    float timeLeft = 0;
    float size = 0, sizeDelta = 0;
    float rotation = 0, rotationDelta = 0;  // clockwise degrees
    Color4F color, colorDelta;
};

class ParticleEmitter {
public:
    explicit ParticleEmitter(const ParticleConfig& config = {}, uint32_t seed = 5489u);

    // Advances `dt` seconds: ages and moves live particles, then emits new ones at `origin`.
    void update(float dt, const Vec2& origin);

    // Emitting (duration not yet over and not stopped).
    bool isActive() const { return m_active; }
    // Nothing will ever show again: emission over and every particle gone.
    bool isFinished() const { return !m_active && m_particles.empty(); }
    void stop() { m_active = false; }
    // Starts over: no particles, emission from the beginning.
    void reset();

    const std::vector<Particle>& particles() const { return m_particles; }
    size_t count() const { return m_particles.size(); }

    ParticleConfig& config() { return m_config; }
    const ParticleConfig& config() const { return m_config; }
    void setSeed(uint32_t seed) { m_random.seed(seed); }

private:
    void emit(const Vec2& origin);
    float spread();  // uniform in [-1, 1]

    ParticleConfig m_config;
    std::vector<Particle> m_particles;
    std::mt19937 m_random;
    float m_emitCounter = 0;
    float m_elapsed = 0;
    bool m_active = true;
};

}  // namespace gx
