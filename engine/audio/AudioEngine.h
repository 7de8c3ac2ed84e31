// The engine's audio: one background-music track at a time and overlapping short effects with ids.
// Two backends sit behind this interface: SDL_mixer (a real device) and a null one that only keeps state.
#pragma once

#include <memory>
#include <string>

namespace gx {

// Ids of started effects; 0 means "nothing was started".
using AudioId = unsigned;
constexpr AudioId kInvalidAudioId = 0;

class AudioEngine {
public:
    enum class Backend { Null, Sdl };

    // The process-wide audio engine, created on first use. The backend follows $GLIM_AUDIO:
    // "null" picks the null backend, anything else tries SDL_mixer and falls back to the null
    // backend when no audio device opens.
    static AudioEngine& getInstance();
    // Replaces the instance with a new one of the given backend (SDL_mixer falls back to null when
    // no device opens). Returns the new instance.
    static AudioEngine& select(Backend backend);
    // Stops everything and frees the instance; the next getInstance() creates a new one.
    static void destroyInstance();

    virtual ~AudioEngine() = default;
    virtual Backend backend() const = 0;

    // Background music. Paths are resources (search path) or absolute.
    virtual bool preloadBackgroundMusic(const std::string& path) = 0;
    // Starts `path` from its beginning, replacing any music that plays; looped or once.
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    // Stops the music; its data stays loaded unless `releaseData`.
    virtual void stopBackgroundMusic(bool releaseData = false) = 0;
    // True while music is audible: started and neither paused, stopped nor finished.
    virtual bool isBackgroundMusicPlaying() const = 0;
    // Volume 0-1 (clamped).
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;

    // Short effects.
    virtual bool preloadEffect(const std::string& path) = 0;
    // Frees an effect's data; copies of it that still play are stopped.
    virtual void unloadEffect(const std::string& path) = 0;
    // Starts an effect (loading it on first use). Pitch > 0 (1 = as recorded), pan -1 (left) to 1
    // (right), gain 0-1 on top of the effects volume. Returns its id, or kInvalidAudioId when the
    // file cannot be played.
    virtual AudioId playEffect(const std::string& path, bool loop = false, float pitch = 1.0f,
                               float pan = 0.0f, float gain = 1.0f) = 0;
    // Stops one effect; an id that has finished or was never handed out is ignored.
    virtual void stopEffect(AudioId id) = 0;
    virtual void stopAllEffects() = 0;
    virtual bool isEffectPlaying(AudioId id) const = 0;
    // Volume 0-1 (clamped) of every effect, also of those already playing.
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;

protected:
    AudioEngine() = default;
    static float clampVolume(float volume);
    static float clampPan(float pan);
};

}  // namespace gx
