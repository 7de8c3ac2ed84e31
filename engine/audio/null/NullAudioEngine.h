// The silent audio backend: it opens no device and reads no file, but keeps everything it was
// told (music, effects with their ids and settings, volumes) so that tests can observe the calls.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace gx {

class NullAudioEngine : public AudioEngine {
public:
    struct EffectPlay {
        AudioId id = kInvalidAudioId;
        std::string path;
        bool loop = false;
        float pitch = 1, pan = 0, gain = 1;
        int64_t startedMillis = 0;  // wall clock
    };

    Backend backend() const override { return Backend::Null; }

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
    float getEffectsVolume() const override { return m_effectsVolume; }

    // What tests look at.
    // The music last started ("" when none or after a stop), whether it loops, whether it is paused.
    const std::string& currentMusic() const { return m_music; }
    bool isMusicLooping() const { return m_musicLoop; }
    bool isMusicPaused() const { return m_musicPaused; }
    bool isMusicLoaded(const std::string& path) const { return m_musicLoaded.count(path) > 0; }
    bool isEffectLoaded(const std::string& path) const { return m_effectsLoaded.count(path) > 0; }
    // Effects still sounding, by id.
    std::vector<EffectPlay> playingEffects() const;
    // Every effect started so far, oldest first (the most recent 1024).
    const std::deque<EffectPlay>& effectHistory() const { return m_history; }
    int effectPlayCount(const std::string& path) const;
    // Every effect started since this engine was made (the history keeps only the newest).
    int64_t effectsStarted() const { return m_effectsStarted; }

    // A one-shot effect counts as playing for this long on the wall clock (loops until stopped);
    // one second unless set. Music played once never ends by itself.
    void setOneShotMillis(int64_t millis) { m_oneShotMillis = millis; }

private:
    bool isSounding(const EffectPlay& play) const;

    std::string m_music;
    bool m_musicLoop = false;
    bool m_musicPaused = false;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
    std::set<std::string> m_musicLoaded;
    std::set<std::string> m_effectsLoaded;
    std::map<AudioId, EffectPlay> m_playing;
    std::deque<EffectPlay> m_history;  // a deque: the oldest leaves in constant time
    std::map<std::string, int> m_playCounts;
    AudioId m_nextId = 1;
    int64_t m_effectsStarted = 0;
    int64_t m_oneShotMillis = 1000;
};

}  // namespace gx
