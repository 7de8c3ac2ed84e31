// SDL_mixer backend: device set-up, music and effect caches, per-channel ids, gain, pan and pitch.
// Files are read through FileUtils so the same code serves packed assets on the phone.
#include "engine/audio/sdl/SdlAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace gx {
namespace {
constexpr int kMaxVolume = MIX_MAX_VOLUME;

int toMixVolume(float volume) { return static_cast<int>(std::lround(volume * kMaxVolume)); }
}  // namespace

std::unique_ptr<SdlAudioEngine> SdlAudioEngine::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: SDL audio init failed: %s", SDL_GetError());
        return nullptr;
    }
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
        log("audio: MP3 decoding unavailable: %s", Mix_GetError());
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, kChunkFrames) != 0) {
        log("audio: cannot open an audio device: %s", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioEngine> engine(new SdlAudioEngine());
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    engine->m_sampleChannels = std::max(channels, 1);
    engine->m_pitchable = format == AUDIO_S16SYS;
    Mix_AllocateChannels(kChannels);
    if (engine->m_pitchable) {
        engine->m_limited = true;
        engine->m_limiter = SoftLimiter(frequency);
        engine->m_bus.assign(static_cast<size_t>(kChunkFrames * engine->m_sampleChannels), 0.0f);
        Mix_SetPostMix(&SdlAudioEngine::limitMix, engine.get());
    } else {
        log("audio: device format is not signed 16-bit; overlapping effects are mixed without a limiter");
    }
    return engine;
}

void SdlAudioEngine::captureEffect(int c, void* stream, int len, void* self) {
    auto* engine = static_cast<SdlAudioEngine*>(self);
    Channel& channel = engine->m_channels[static_cast<size_t>(c)];
    auto* samples = static_cast<int16_t*>(stream);
    const size_t count = static_cast<size_t>(len) / sizeof(int16_t);
    // A looped effect hands over its buffer in pieces; each piece follows the last one.
    const size_t offset = channel.busOffset;
    if (engine->m_bus.size() < offset + count) engine->m_bus.resize(offset + count, 0.0f);
    const float gain = channel.gain * engine->m_effectsVolume.load(std::memory_order_relaxed);
    float* bus = engine->m_bus.data() + offset;
    for (size_t i = 0; i < count; ++i) {
        bus[i] += static_cast<float>(samples[i]) * gain;
        samples[i] = 0;  // the mixer adds silence; the post-mix adds the real thing
    }
    channel.busOffset = offset + count;
}

void SdlAudioEngine::limitMix(void* self, uint8_t* stream, int len) {
    auto* engine = static_cast<SdlAudioEngine*>(self);
    auto* samples = reinterpret_cast<int16_t*>(stream);
    const size_t count = std::min(static_cast<size_t>(len) / sizeof(int16_t), engine->m_bus.size());
    const auto channels = static_cast<size_t>(engine->m_sampleChannels);
    float* mix = engine->m_bus.data();
    // The stream holds the music; every channel's effects start at the stream's beginning.
    for (size_t i = 0; i < count; ++i) mix[i] = (mix[i] + static_cast<float>(samples[i])) / 32768.0f;
    engine->m_limiter.process(mix, count / channels, static_cast<int>(channels));
    for (size_t i = 0; i < count; ++i) {
        float v = std::clamp(mix[i] * 32768.0f, -32768.0f, 32767.0f);
        samples[i] = static_cast<int16_t>(std::lround(v));
        mix[i] = 0.0f;
    }
    std::fill(engine->m_bus.begin() + static_cast<std::ptrdiff_t>(count), engine->m_bus.end(), 0.0f);
    for (Channel& channel : engine->m_channels) channel.busOffset = 0;
}

SdlAudioEngine::~SdlAudioEngine() {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (int c = 0; c < kChannels; ++c) releaseChannel(c);
    for (auto& [path, music] : m_music) Mix_FreeMusic(music.music);
    for (auto& [path, chunk] : m_effects) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// ---- music ----

SdlAudioEngine::Music* SdlAudioEngine::loadMusic(const std::string& path) {
    auto it = m_music.find(path);
    if (it != m_music.end()) return &it->second;
    Music music;
    music.data = FileUtils::getInstance().getDataFromFile(path);
    if (music.data.empty()) {
        if (firstFailure(path)) log("audio: music file %s is missing or empty", path.c_str());
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(music.data.data(), static_cast<int>(music.data.size()));
    music.music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!music.music) {
        if (firstFailure(path)) log("audio: cannot decode music %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    // The map node keeps the vector's buffer where the mixer already points.
    return &m_music.emplace(path, std::move(music)).first->second;
}

bool SdlAudioEngine::preloadBackgroundMusic(const std::string& path) { return loadMusic(path) != nullptr; }

void SdlAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    Music* music = loadMusic(path);
    if (!music) return;
    Mix_VolumeMusic(toMixVolume(m_musicVolume));
    if (Mix_PlayMusic(music->music, loop ? -1 : 1) != 0) {
        log("audio: cannot play music %s: %s", path.c_str(), Mix_GetError());
        return;
    }
    m_currentMusic = path;
}

void SdlAudioEngine::pauseBackgroundMusic() { Mix_PauseMusic(); }

void SdlAudioEngine::resumeBackgroundMusic() { Mix_ResumeMusic(); }

void SdlAudioEngine::stopBackgroundMusic(bool releaseData) {
    Mix_HaltMusic();
    if (releaseData && !m_currentMusic.empty()) {
        auto it = m_music.find(m_currentMusic);
        if (it != m_music.end()) {
            Mix_FreeMusic(it->second.music);
            m_music.erase(it);
        }
    }
    m_currentMusic.clear();
}

bool SdlAudioEngine::isBackgroundMusicPlaying() const { return Mix_PlayingMusic() && !Mix_PausedMusic(); }

void SdlAudioEngine::setBackgroundMusicVolume(float volume) {
    m_musicVolume = clampVolume(volume);
    Mix_VolumeMusic(toMixVolume(m_musicVolume));
}

// ---- effects ----

Mix_Chunk* SdlAudioEngine::loadEffect(const std::string& path) {
    auto it = m_effects.find(path);
    if (it != m_effects.end()) return it->second;
    std::vector<uint8_t> data = FileUtils::getInstance().getDataFromFile(path);
    if (data.empty()) {
        if (firstFailure(path)) log("audio: effect file %s is missing or empty", path.c_str());
        return nullptr;
    }
    // Effects are decoded completely, so the file's bytes can go right after.
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        if (firstFailure(path)) log("audio: cannot decode effect %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    m_effects[path] = chunk;
    return chunk;
}

bool SdlAudioEngine::preloadEffect(const std::string& path) { return loadEffect(path) != nullptr; }

void SdlAudioEngine::unloadEffect(const std::string& path) {
    auto it = m_effects.find(path);
    if (it == m_effects.end()) return;
    // Pitched copies own their samples and may play on; the channels of the chunk itself stop.
    for (int c = 0; c < kChannels; ++c) {
        if (Mix_Playing(c) && Mix_GetChunk(c) == it->second) {
            Mix_HaltChannel(c);
            releaseChannel(c);
        }
    }
    Mix_FreeChunk(it->second);
    m_effects.erase(it);
}

Mix_Chunk* SdlAudioEngine::makePitchedCopy(const Mix_Chunk& source, float pitch, Channel& channel) {
    // Resampling by linear interpolation: a higher pitch plays faster and shorter.
    const size_t channels = static_cast<size_t>(m_sampleChannels);
    const size_t frames = source.alen / (sizeof(int16_t) * channels);
    const auto* in = reinterpret_cast<const int16_t*>(source.abuf);
    const size_t outFrames = static_cast<size_t>(static_cast<double>(frames) / pitch);
    if (frames < 2 || outFrames == 0) return nullptr;
    channel.pitchedSamples.assign(outFrames * channels, 0);
    for (size_t i = 0; i < outFrames; ++i) {
        double pos = static_cast<double>(i) * pitch;
        size_t i0 = std::min(static_cast<size_t>(pos), frames - 1);
        size_t i1 = std::min(i0 + 1, frames - 1);
        double t = pos - static_cast<double>(i0);
        for (size_t c = 0; c < channels; ++c) {
            double v = in[i0 * channels + c] * (1.0 - t) + in[i1 * channels + c] * t;
            channel.pitchedSamples[i * channels + c] = static_cast<int16_t>(std::lround(v));
        }
    }
    // QuickLoad_RAW does not own the buffer; the channel keeps it until the channel is reused.
    channel.pitched = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(channel.pitchedSamples.data()),
                                        static_cast<Uint32>(channel.pitchedSamples.size() * sizeof(int16_t)));
    return channel.pitched;
}

void SdlAudioEngine::releaseChannel(int c) {
    Channel& channel = m_channels[static_cast<size_t>(c)];
    if (channel.pitched) {
        Mix_FreeChunk(channel.pitched);
        channel.pitched = nullptr;
    }
    channel.pitchedSamples.clear();
    channel.pitchedSamples.shrink_to_fit();
    channel.id = kInvalidAudioId;
}

void SdlAudioEngine::applyChannelVolume(int c) {
    // Through the bus the mixer adds silence; the capture applies the gain itself.
    float volume = m_limited ? 1.0f : m_channels[static_cast<size_t>(c)].gain * m_effectsVolume.load();
    Mix_Volume(c, toMixVolume(volume));
}

AudioId SdlAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    if (!(pitch > 0)) {
        log("audio: effect %s not played: pitch %g", path.c_str(), static_cast<double>(pitch));
        return kInvalidAudioId;
    }
    Mix_Chunk* chunk = loadEffect(path);
    if (!chunk) return kInvalidAudioId;

    // A free channel: one whose last effect has finished (its pitched copy can go now).
    int c = 0;
    while (c < kChannels && Mix_Playing(c)) ++c;
    if (c == kChannels) {
        log("audio: effect %s not played: all %d channels busy", path.c_str(), kChannels);
        return kInvalidAudioId;
    }
    releaseChannel(c);
    Channel& channel = m_channels[static_cast<size_t>(c)];

    Mix_Chunk* toPlay = chunk;
    // Two octaves either way; beyond that a copy would be absurdly long or short (and a zero,
    // negative or NaN pitch would divide by nothing).
    if (!(pitch >= 0.25f)) pitch = 0.25f;
    if (pitch > 4.0f) pitch = 4.0f;
    if (std::fabs(pitch - 1.0f) > 1e-3f) {
        if (!m_pitchable) {
            log("audio: pitch not supported for this device format; %s plays as recorded", path.c_str());
        } else if (Mix_Chunk* pitched = makePitchedCopy(*chunk, pitch, channel)) {
            toPlay = pitched;
        }
    }

    channel.gain = clampVolume(gain);
    applyChannelVolume(c);
    float p = clampPan(pan);
    auto left = static_cast<Uint8>(std::lround(255 * (p <= 0 ? 1.0f : 1.0f - p)));
    auto right = static_cast<Uint8>(std::lround(255 * (p >= 0 ? 1.0f : 1.0f + p)));
    Mix_SetPanning(c, left, right);  // (255, 255) also clears a pan left by an earlier effect
    // After the panning, so the capture takes the panned samples. A finished effect's
    // registrations go with it, so each play registers again.
    if (m_limited && Mix_RegisterEffect(c, &SdlAudioEngine::captureEffect, nullptr, this) == 0) {
        log("audio: effect %s not played: %s", path.c_str(), Mix_GetError());
        releaseChannel(c);
        return kInvalidAudioId;
    }

    if (Mix_PlayChannel(c, toPlay, loop ? -1 : 0) < 0) {
        log("audio: cannot play effect %s: %s", path.c_str(), Mix_GetError());
        // Registrations only go when an effect ends; one that never started keeps its own.
        if (m_limited) Mix_UnregisterEffect(c, &SdlAudioEngine::captureEffect);
        releaseChannel(c);
        return kInvalidAudioId;
    }
    channel.id = m_nextId++;
    if (m_nextId == kInvalidAudioId) m_nextId = 1;
    return channel.id;
}

int SdlAudioEngine::channelOf(AudioId id) const {
    if (id == kInvalidAudioId) return -1;
    for (int c = 0; c < kChannels; ++c) {
        if (m_channels[static_cast<size_t>(c)].id == id) return c;
    }
    return -1;
}

void SdlAudioEngine::stopEffect(AudioId id) {
    int c = channelOf(id);
    if (c < 0) return;
    Mix_HaltChannel(c);
    releaseChannel(c);
}

void SdlAudioEngine::stopAllEffects() {
    Mix_HaltChannel(-1);
    for (int c = 0; c < kChannels; ++c) releaseChannel(c);
}

bool SdlAudioEngine::isEffectPlaying(AudioId id) const {
    int c = channelOf(id);
    return c >= 0 && Mix_Playing(c);
}

void SdlAudioEngine::setEffectsVolume(float volume) {
    m_effectsVolume = clampVolume(volume);
    for (int c = 0; c < kChannels; ++c) applyChannelVolume(c);
}

}  // namespace gx
