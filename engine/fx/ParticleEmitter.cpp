// Particle emission and motion: a constant rate with carry-over between frames, linear changes of
// size, spin and colour from birth to death, and gravity on the velocity.
#include "engine/fx/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

namespace gx {
namespace {

// Steps a pool of particles through time: update ages and moves the live ones, then turns rate
// times elapsed time into births through emit. The slopes of size, spin and colour are fixed at
// birth, so later config edits do not alter them, while gravity is read at each step. Running out
// of duration or calling stop ends only emission; particles already out live on.
constexpr float kPi = 3.14159265358979f;

Color4F clampColor(const Color4F& c) {
    return {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
            std::clamp(c.a, 0.0f, 1.0f)};
}

}  // namespace

ParticleEmitter::ParticleEmitter(const ParticleConfig& config, uint32_t seed)
    : m_config(config), m_random(seed) {}

// The random generator is not reseeded, so a second run differs from the first unless setSeed
// restores the seed.
void ParticleEmitter::reset() {
    m_particles.clear();
    m_emitCounter = 0;
    m_elapsed = 0;
    m_active = true;
}

float ParticleEmitter::spread() { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(m_random); }

void ParticleEmitter::update(float dt, const Vec2& origin) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0)) return;
    // Age and move first, so a particle born this frame starts at its emission point.
    for (size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.timeLeft -= dt;
        if (p.timeLeft <= 0) {
            // Fills the gap with the last particle and leaves `i` alone, so the moved one still
            // gets its step. Particle order is therefore not stable.
            p = m_particles.back();
            m_particles.pop_back();
            continue;
        }
        p.velocity += m_config.gravity * dt;
        p.position += p.velocity * dt;
        p.size = std::max(0.0f, p.size + p.sizeDelta * dt);
        p.rotation += p.rotationDelta * dt;
        p.color = clampColor({p.color.r + p.colorDelta.r * dt, p.color.g + p.colorDelta.g * dt,
                              p.color.b + p.colorDelta.b * dt, p.color.a + p.colorDelta.a * dt});
        ++i;
    }

    if (!m_active) return;
    float rate = m_config.effectiveEmissionRate();
    // The part of this step that lies inside the emission time.
    float emitting = dt;
    // With duration 1, 0.75 elapsed and a step of 0.5, only 0.25 counts; at 100 per second that is
    // 25 births.
    if (m_config.duration >= 0) emitting = std::max(0.0f, std::min(dt, m_config.duration - m_elapsed));
    m_elapsed += dt;
    if (rate > 0) {
        // The fraction carries over: 10 per second at steps of 0.25 gives 2.5, so two births now
        // and three in the next step.
        m_emitCounter += emitting * rate;
        while (m_emitCounter >= 1.0f) {
            m_emitCounter -= 1.0f;
            if (m_particles.size() >= static_cast<size_t>(std::max(0, m_config.maxParticles))) {
                m_emitCounter = std::fmod(m_emitCounter, 1.0f);  // a full pool drops the backlog
                break;
            }
            emit(origin);
        }
    }
    if (m_config.duration >= 0 && m_elapsed >= m_config.duration) m_active = false;
}

void ParticleEmitter::emit(const Vec2& origin) {
    const ParticleConfig& c = m_config;
    float life = c.life + c.lifeVariance * spread();
    // The slopes below divide by life, so a variance that pushes it to 0 or less yields no
    // particle.
    if (!(life > 0)) return;

    Particle p;
    p.timeLeft = life;
    p.origin = origin;
    p.position = {c.sourceVariance.x * spread(), c.sourceVariance.y * spread()};
    float angle = (c.angle + c.angleVariance * spread()) * kPi / 180.0f;
    float speed = c.speed + c.speedVariance * spread();
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};

    float startSize = std::max(0.0f, c.startSize + c.startSizeVariance * spread());
    // Exactly -1 is the marker for keeping the start size; other negative sizes end at 0.
    float endSize = c.endSize == -1 ? startSize : std::max(0.0f, c.endSize + c.endSizeVariance * spread());
    p.size = startSize;
    p.sizeDelta = (endSize - startSize) / life;

    float startSpin = c.startSpin + c.startSpinVariance * spread();
    float endSpin = c.endSpin + c.endSpinVariance * spread();
    p.rotation = startSpin;
    p.rotationDelta = (endSpin - startSpin) / life;

    auto vary = [this](const Color4F& base, const Color4F& var) {
        return clampColor({base.r + var.r * spread(), base.g + var.g * spread(), base.b + var.b * spread(),
                           base.a + var.a * spread()});
    };
    Color4F start = vary(c.startColor, c.startColorVariance);
    Color4F end = vary(c.endColor, c.endColorVariance);
    p.color = start;
    // Change per second: alpha from 1 to 0 over 4 seconds gives -0.25.
    p.colorDelta = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};
    m_particles.push_back(p);
}

}  // namespace gx
