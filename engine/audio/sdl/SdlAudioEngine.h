// The SDL_mixer audio backend: music streamed by the mixer's music channel, effects decoded into
// memory and played on mixing channels; MP3 is decoded by SDL_mixer's MP3 support.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SoftLimiter.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace gx {

class SdlAudioEngine : public AudioEngine {
public:
    // Opens the default audio device; nullptr (and a log line) when there is none.
    static std::unique_ptr<SdlAudioEngine> open();
    ~SdlAudioEngine() override;

    Backend backend() const override { return Backend::Sdl; }

    bool preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic(bool releaseData = false) override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return m_musicVolume; }

    bool preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    AudioId playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                       float gain = 1.0f) override;
    void stopEffect(AudioId id) override;
    void stopAllEffects() override;
    bool isEffectPlaying(AudioId id) const override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return m_effectsVolume.load(); }

private:
    static constexpr int kChannels = 32;
    static constexpr int kChunkFrames = 1024;  // frames per mixer callback

    struct Music {
        std::vector<uint8_t> data;  // the mixer streams from this buffer while the music plays
        Mix_Music* music = nullptr;
    };
    // What one mixing channel plays: the id handed out, its gain, and a pitched copy it owns.
    struct Channel {
        AudioId id = kInvalidAudioId;
        float gain = 1;
        size_t busOffset = 0;  // audio thread: where this channel's next samples go in m_bus
        Mix_Chunk* pitched = nullptr;
        std::vector<int16_t> pitchedSamples;
    };

    SdlAudioEngine() = default;
    Music* loadMusic(const std::string& path);
    Mix_Chunk* loadEffect(const std::string& path);
    Mix_Chunk* makePitchedCopy(const Mix_Chunk& source, float pitch, Channel& channel);
    void releaseChannel(int channel);
    void applyChannelVolume(int channel);
    int channelOf(AudioId id) const;
    // Audio thread. Effects are summed into m_bus in float instead of by the mixer, which would
    // saturate each addition at full scale; the post-mix adds the bus to the music and limits it.
    static void captureEffect(int channel, void* stream, int len, void* self);
    static void limitMix(void* self, uint8_t* stream, int len);
    // True the first time a path fails, so a missing click sound does not log on every tap.
    bool firstFailure(const std::string& path) { return m_failed.insert(path).second; }

    std::map<std::string, Music> m_music;
    std::string m_currentMusic;
    std::map<std::string, Mix_Chunk*> m_effects;
    std::set<std::string> m_failed;
    std::array<Channel, kChannels> m_channels{};
    float m_musicVolume = 1.0f;
    std::atomic<float> m_effectsVolume{1.0f};  // read by the audio thread
    AudioId m_nextId = 1;
    int m_sampleChannels = 2;  // device format: interleaved channels
    bool m_pitchable = false;  // device format is signed 16-bit
    bool m_limited = false;    // effects go through the bus and the limiter (signed 16-bit devices)
    std::vector<float> m_bus;  // audio thread: one callback's effects, interleaved, in sample units
    SoftLimiter m_limiter{44100};
};

}  // namespace gx
