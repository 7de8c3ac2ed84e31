// Particle system node: loading from a particle file, per-frame simulation while running, one
// batch of rotated quads per draw; and the stock snow emitter's settings.
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/nodes/NodeDraw.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace gx {
namespace {

// Places a particle emitter in the scene graph. Creation reads the settings and finds the picture;
// entering the scene schedules update and leaving it unschedules it. Each update gives the emitter
// an origin from currentOrigin, in a space chosen by the position type, and draw brings that
// origin back into node space with originToNode, so the two must agree for each type. Drawing
// packs the visible particles into a reused vertex buffer and sends them as one batch.
// ParticleSnow is the same node with fixed settings.
std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// A board bursts the same few particle files at every clear: each is read and parsed once, kept
// by the file it was found as (another resource folder is another file). Only files that parse are
// kept, so that one that was missing is looked for again.
const ParticleConfig* parsedParticleFile(const std::string& particleFile) {
    static std::unordered_map<std::string, ParticleConfig> parsed;
    const std::string found = FileUtils::getInstance().fullPathForFilename(particleFile);
    auto known = parsed.find(found);
    if (known != parsed.end()) return &known->second;
    std::string text = found.empty() ? "" : FileUtils::getInstance().getStringFromFile(found);
    if (text.empty()) {
        log("particles: %s is missing or empty; the emitter stays empty", particleFile.c_str());
        return nullptr;
    }
    ParticleConfig config;
    if (!parseParticleConfig(text, config, particleFile)) {
        log("particles: %s unusable; the emitter stays empty", particleFile.c_str());
        return nullptr;
    }
    // The texture's place is settled once too: beside the file first, then from the resource root.
    const std::string folder = folderOf(particleFile);
    if (!config.texture.empty() && !folder.empty() &&
        FileUtils::getInstance().isFileExist(folder + config.texture))
        config.texture = folder + config.texture;
    return &parsed.emplace(found, std::move(config)).first->second;
}

}  // namespace

ParticleSystem::ParticleSystem() { setAnchorPoint({0.5f, 0.5f}); }

ParticleSystem::~ParticleSystem() { releaseAndNull(m_texture); }

ParticleSystem* ParticleSystem::create(const std::string& particleFile) {
    auto* system = new ParticleSystem();
    const ParticleConfig* parsed = parsedParticleFile(particleFile);
    const bool ok = parsed != nullptr;
    system->initWithConfig(ok ? *parsed : ParticleConfig{}, "");
    if (!ok) {
        system->m_emitter.stop();
        system->config().autoRemove = false;  // an empty emitter stays harmlessly where it was put
    }
    system->autorelease();
    return system;
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config) {
    auto* system = new ParticleSystem();
    system->initWithConfig(config, "");
    system->autorelease();
    return system;
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config, const std::string& folder) {
    // A fresh emitter drops any live particles and starts from the default seed, so the same
    // settings replay the same random sequence.
    m_emitter = ParticleEmitter(config);
    if (!config.texture.empty()) {
        // Relative to the particle file first, then from the resource root.
        std::string besideFile = folder + config.texture;
        // For "fx/a.plist" naming "b.png" this tries "fx/b.png" and otherwise loads "b.png".
        // Without a folder both paths would be the same, so the file check is skipped.
        bool beside = !folder.empty() && FileUtils::getInstance().isFileExist(besideFile);
        setTexture(beside ? besideFile : config.texture);
    }
    return true;
}

void ParticleSystem::setTexture(Texture2D* texture) { assignRetained(m_texture, texture); }

void ParticleSystem::setTexture(const std::string& path) {
    Texture2D* texture = Director::getInstance().getTextureCache()->addImage(path);
    if (!texture) log("particles: texture %s not loaded; particles stay invisible", path.c_str());
    setTexture(texture);
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// Relative particles already live in node space, so their origin is zero. Grouped ones use the
// parent's space, and without a parent fall back to world space, just as originToNode does.
Vec2 ParticleSystem::currentOrigin() const {
    switch (config().positionType) {
        case ParticlePositionType::Relative:
            return {};
        case ParticlePositionType::Grouped:
            return getParent() ? getParent()->convertToNodeSpace(convertToWorldSpace({}))
                               : convertToWorldSpace({});
        case ParticlePositionType::Free:
        default:
            return convertToWorldSpace({});
    }
}

// Cancels the node's own movement since a birth. If a free emitter, unrotated and unscaled, moves
// from world x 100 to 130, an origin stored at 100 becomes -30 in node space, and the node's
// transform puts it back at 100.
Mat4 ParticleSystem::originToNode() const {
    switch (config().positionType) {
        case ParticlePositionType::Relative:
            return Mat4::identity();
        case ParticlePositionType::Grouped:
            return getParent() ? getWorldToNodeTransform() * getParent()->getNodeToWorldTransform()
                               : getWorldToNodeTransform();
        case ParticlePositionType::Free:
        default:
            return getWorldToNodeTransform();
    }
}

void ParticleSystem::update(float dt) {
    m_emitter.update(dt, currentOrigin());
    // With a negative duration emission does not end by itself, so this is reached only after stop
    // and once the last particle has died.
    if (config().autoRemove && m_emitter.isFinished() && getParent()) {
        // Kept alive to the end of the frame: this runs inside the node's own update.
        retain();
        removeFromParent();
        autorelease();
    }
}

void ParticleSystem::draw(Renderer& renderer, const Mat4& transform) {
    const auto& particles = m_emitter.particles();
    if (!m_texture || particles.empty()) return;
    UvRect uv;  // the whole picture
    Color4B tint = displayedColor4B(*this);
    // Room for all particles; `n` counts the quads really written, so skipped particles leave no
    // holes in the batch.
    m_quads.resize(particles.size() * 4);
    const bool relative = config().positionType == ParticlePositionType::Relative;
    const Mat4 toNode = originToNode();  // once per draw: it inverts the node's transform
    size_t n = 0;
    for (const Particle& p : particles) {
        if (p.size <= 0) continue;
        // Only the origin is converted. The offset since birth is added in node space, so the
        // node's scale and rotation act on the particles' paths for all position types.
        Vec2 c = relative ? p.position : p.position + toNode.transformPoint(p.origin);
        float h = p.size / 2;
        float rad = p.rotation * 3.14159265f / 180.0f;
        float cs = std::cos(rad), sn = std::sin(rad);
        // Clockwise rotation of the corner offsets, as for nodes.
        auto corner = [&](float x, float y) { return Vec2(c.x + x * cs + y * sn, c.y - x * sn + y * cs); };
        // The texture coordinates below follow this same corner order, with v1 for the two corners
        // at -h, so the arrays must be changed together.
        Vec2 pts[4] = {corner(-h, -h), corner(h, -h), corner(-h, h), corner(h, h)};
        float us[4] = {uv.u0, uv.u1, uv.u0, uv.u1};
        float vs[4] = {uv.v1, uv.v1, uv.v0, uv.v0};
        // Particle colours are clamped to 0-1 and the tint runs to 255, so the products fit a
        // byte; 0.5 of 255 rounds to 128.
        Color4B straight(static_cast<uint8_t>(std::lround(p.color.r * tint.r)),
                         static_cast<uint8_t>(std::lround(p.color.g * tint.g)),
                         static_cast<uint8_t>(std::lround(p.color.b * tint.b)),
                         static_cast<uint8_t>(std::lround(p.color.a * tint.a)));
        Color4B color = vertexColorFor(m_texture, straight);
        for (int k = 0; k < 4; ++k) {
            Vec2 w = transform.transformPoint(pts[k]);
            m_quads[n * 4 + static_cast<size_t>(k)] =
                Vertex{w.x, w.y, color.r, color.g, color.b, color.a, us[k], vs[k]};
        }
        ++n;
    }
    if (n == 0) return;
    BlendFunc blend = defaultBlendFor(m_texture);
    if (config().additive) {
        // Premultiplied colours already carry their alpha, so they are added as they are.
        blend = m_texture->hasPremultipliedAlpha() ? BlendFunc{BlendFunc::One, BlendFunc::One}
                                                   : BlendFunc::additive();
    }
    drawQuads(renderer, m_texture, m_quads.data(), n, nullptr, blend);
}

// ---- snow ----

ParticleSnow* ParticleSnow::create() { return createNode<ParticleSnow>(); }

bool ParticleSnow::init() {
    ParticleConfig c;
    c.maxParticles = 200;
    c.duration = -1;
    // Flakes live 10 to 18 seconds, so at most about 180 exist at once and the pool of 200 does
    // not fill up. A derived rate would be 200 / 14, about 14 per second.
    c.emissionRate = 10;
    c.life = 14;
    c.lifeVariance = 4;
    c.angle = 270;  // straight down, give or take a drift
    c.angleVariance = 12;
    c.speed = 15;
    c.speedVariance = 4;
    c.gravity = {0, -1};
    c.sourceVariance = {120, 0};  // a wide line: scaled up, it spans the screen
    c.startSize = 5;
    c.startSizeVariance = 2;
    c.endSize = -1;
    c.startSpin = 0;
    c.endSpin = 0;
    // Each flake starts upright and turns evenly to a final angle between -90 and 90 degrees over
    // its whole life.
    c.endSpinVariance = 90;
    c.startColor = {1, 1, 1, 0.9f};
    // Starting alpha falls between 0.8 and 1, so the variance is not cut off by the clamp.
    c.startColorVariance = {0, 0, 0, 0.1f};
    c.endColor = {1, 1, 1, 0.1f};
    c.positionType = ParticlePositionType::Free;
    c.autoRemove = false;
    return initWithConfig(c, "");
}

}  // namespace gx
