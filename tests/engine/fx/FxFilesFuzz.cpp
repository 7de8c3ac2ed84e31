// Fuzz target: particle files and armature animation data from arbitrary text must never crash,
// hang or allocate without bound, and what the readers keep must be safe to simulate and pose.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/fx/ArmatureAnimation.h"
#include "engine/fx/ArmatureData.h"
#include "engine/fx/ParticleConfig.h"
#include "engine/fx/ParticleEmitter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gx::setLogEnabled(false);
    std::string text(reinterpret_cast<const char*>(data), size);

    gx::ParticleConfig config;
    if (gx::parseParticleConfig(text, config, "fuzz.plist")) {
        if (config.maxParticles < 0 || config.maxParticles > 5000) std::abort();
        gx::ParticleEmitter emitter(config);
        for (int i = 0; i < 30; ++i) emitter.update(1.0f / 30, {});
        if (emitter.count() > static_cast<size_t>(config.maxParticles)) std::abort();
    }

    std::vector<gx::ArmatureData> armatures;
    if (gx::parseArmatureFile(text, "fuzz.xml", armatures)) {
        for (const auto& a : armatures) {
            gx::ArmatureAnimation animation(nullptr, &a);
            for (const auto& m : a.movements) {
                animation.play(m.name, 1);
                for (int i = 0; i < 10; ++i) animation.update(0.05f);
                for (size_t b = 0; b < a.bones.size(); ++b) {
                    gx::BonePose p = a.poseAt(b, &m, animation.getCurrentFrame());
                    if (std::isnan(p.position.x) || p.opacity < 0 || p.opacity > 255) std::abort();
                }
            }
        }
    }
    return 0;
}
