// The audio engine's single instance and the choice of its backend at start-up.
// $GLIM_AUDIO=null forces the null backend (tests, the bot, machines without sound).
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/audio/null/NullAudioEngine.h"
#include "engine/audio/sdl/SdlAudioEngine.h"
#include "engine/base/Log.h"

namespace gx {
namespace {

std::unique_ptr<AudioEngine>& instanceSlot() {
    static std::unique_ptr<AudioEngine> instance;
    return instance;
}

std::unique_ptr<AudioEngine> makeBackend(AudioEngine::Backend backend) {
    if (backend == AudioEngine::Backend::Sdl) {
        if (auto sdl = SdlAudioEngine::open()) return sdl;
        log("audio: no audio device opened, using the null backend");
    }
    return std::make_unique<NullAudioEngine>();
}

}  // namespace

AudioEngine& AudioEngine::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) {
        const char* env = std::getenv("GLIM_AUDIO");
        bool wantNull = env && std::strcmp(env, "null") == 0;
        slot = makeBackend(wantNull ? Backend::Null : Backend::Sdl);
    }
    return *slot;
}

AudioEngine& AudioEngine::select(Backend backend) {
    auto& slot = instanceSlot();
    slot.reset();  // the old backend must close its device before a new one opens it
    slot = makeBackend(backend);
    return *slot;
}

void AudioEngine::destroyInstance() { instanceSlot().reset(); }

float AudioEngine::clampVolume(float volume) {
    if (std::isnan(volume)) return 0.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}

float AudioEngine::clampPan(float pan) {
    if (std::isnan(pan)) return 0.0f;
    return std::clamp(pan, -1.0f, 1.0f);
}

}  // namespace gx
