// The particle system node: an emitter from a particle file (or set up in code) that draws its
// particles as textured quads, and the stock snow emitter built on it.
#pragma once

#include <string>

#include "engine/fx/ParticleEmitter.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace gx {

class Texture2D;

// Contract: the emitter sits at the node's origin (content size 0, anchor at the centre). Time
// passes while the node runs. A missing or damaged file gives an empty emitter that never emits,
// draws nothing and stays where it was put (logged). With autoRemove on, the node removes itself
// from its parent once emission is over and the last particle has died.
class ParticleSystem : public Node {
public:
    using PositionType = ParticlePositionType;

    static ParticleSystem* create(const std::string& particleFile);
    static ParticleSystem* createWithConfig(const ParticleConfig& config);

    // The texture particles show; nullptr draws nothing. By path: resource path or absolute.
    void setTexture(Texture2D* texture);
    void setTexture(const std::string& path);
    Texture2D* getTexture() const { return m_texture; }

    // Common properties (the rest through getConfig()).
    void setSpeed(float speed) { config().speed = speed; }
    float getSpeed() const { return config().speed; }
    void setSpeedVar(float v) { config().speedVariance = v; }
    void setPositionType(PositionType type) { config().positionType = type; }
    PositionType getPositionType() const { return config().positionType; }
    void setEmissionRate(float rate) { config().emissionRate = rate; }
    void setTotalParticles(int count) { config().maxParticles = count < 0 ? 0 : count; }
    void setDuration(float seconds) { config().duration = seconds; }
    void setLife(float seconds) { config().life = seconds; }
    void setGravity(const Vec2& g) { config().gravity = g; }
    void setPosVar(const Vec2& v) { config().sourceVariance = v; }
    void setAutoRemoveOnFinish(bool remove) { config().autoRemove = remove; }
    bool isAutoRemoveOnFinish() const { return config().autoRemove; }
    ParticleConfig& getConfig() { return config(); }

    // Emitting now.
    bool isActive() const { return m_emitter.isActive(); }
    size_t getParticleCount() const { return m_emitter.count(); }
    // Stops emitting; live particles finish their lives.
    void stopSystem() { m_emitter.stop(); }
    // Starts over without particles.
    void resetSystem() { m_emitter.reset(); }
    const ParticleEmitter& getEmitter() const { return m_emitter; }
    // Seeds the randomness of emission (tests, replays).
    void setSeed(uint32_t seed) { m_emitter.setSeed(seed); }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const Mat4& transform) override;

    ParticleSystem();

protected:
    ~ParticleSystem() override;
    bool initWithConfig(const ParticleConfig& config, const std::string& folder);
    ParticleConfig& config() { return m_emitter.config(); }
    const ParticleConfig& config() const { return m_emitter.config(); }

private:
    // Where the emitter stands now, in the space its position type keeps particles in.
    Vec2 currentOrigin() const;
    // From the space birth origins are kept in to the node's space (identity when relative).
    Mat4 originToNode() const;

    ParticleEmitter m_emitter;
    Texture2D* m_texture = nullptr;
    std::vector<Vertex> m_quads;
};

// Slow, drifting snowflakes falling from a wide line at the emitter, for ever.
class ParticleSnow : public ParticleSystem {
public:
    static ParticleSnow* create();
    bool init() override;
};

}  // namespace gx
