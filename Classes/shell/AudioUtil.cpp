// Sound effects and background music on top of the engine's audio engine, with the effect table,
// the restart throttle and the player's switches.
#include "shell/AudioUtil.h"

#include <algorithm>
#include <cstdio>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"

// Puts the player's switches and a per-path start time between the game and the engine's audio
// singleton. init() must run before the first playSound(), which refuses a path missing from the
// table that init() fills. Starting an effect or music and resuming music first ask isVoiceOn() or
// isMusicOn(); pausing, stopping and preloading go straight to the engine, so sound can still be
// silenced after a switch goes off.
std::map<std::string, int64_t> AudioUtil::s_lastStart;
std::function<bool()> AudioUtil::s_voiceOn;
std::function<bool()> AudioUtil::s_musicOn;
std::function<bool()> AudioUtil::s_playerVoiceOn;
std::function<bool()> AudioUtil::s_playerMusicOn;

namespace {

// These strings are the exact keys playSound() looks up, so a new effect needs its entry here. The
// paths linkSoundPath() builds, 02 to 11, must stay among them.
const char* const kEffects[] = {
    "music/01-btn.mp3",
    "music/02.mp3",
    "music/03.mp3",
    "music/04.mp3",
    "music/05.mp3",
    "music/06.mp3",
    "music/07.mp3",
    "music/08.mp3",
    "music/09.mp3",
    "music/10.mp3",
    "music/11.mp3",
    "music/12-square.mp3",
    "music/13-targetcompleted.mp3",
    "music/14-stephints.mp3",
    "music/15-great.mp3",
    "music/16-lose.mp3",
    "music/17-bomb.mp3",
    "music/18-star1.mp3",
    "music/18-star2.mp3",
    "music/18-star3.mp3",
    "music/19-anchor.mp3",
    "music/20-heartbreak.mp3",
    "music/21-lifehints.mp3",
    "music/22-icecrack.mp3",
    "music/23-icedisappear.mp3",
    "music/24-poison.mp3",
    "music/25-ballonexplode.mp3",
    "music/26-stepscore.mp3",
    "music/27-reset.mp3",
    "music/28-hammer.mp3",
    "music/29-bigmouth.mp3",
    "music/30-magicstick.mp3",
};

constexpr int64_t kRestartGuardMillis = 100;

gx::AudioEngine& audio() { return gx::AudioEngine::getInstance(); }

}  // namespace

// Calling it again also forgets the start times, so each effect may start at once.
void AudioUtil::init() {
    s_lastStart.clear();
    for (const char* path : kEffects) s_lastStart[path] = 0;
}

unsigned AudioUtil::playSound(const std::string& path, bool loop) {
    if (!isVoiceOn()) return gx::kInvalidAudioId;
    auto it = s_lastStart.find(path);
    if (it == s_lastStart.end()) return gx::kInvalidAudioId;
    const int64_t now = gx::WallClock::get().nowMillis();
    // The limit is inclusive: after a start at 5000 ms, a call at 5100 is refused and one at 5101
    // plays. Refused calls leave the stored time alone, so rapid repeats don't prolong the wait.
    if (now - it->second <= kRestartGuardMillis) return gx::kInvalidAudioId;
    it->second = now;
    audio().setEffectsVolume(1.0f);
    return audio().playEffect(path, loop, 1.0f, 0.0f, 1.0f);
}

void AudioUtil::playMusic(const std::string& path, bool loop) {
    if (!isMusicOn()) return;
    audio().setBackgroundMusicVolume(0.8f);
    audio().playBackgroundMusic(path, loop);
}

void AudioUtil::playLevelMusic(int level) {
    if (!isMusicOn()) return;
    audio().playBackgroundMusic(levelMusic(level), true);
}

void AudioUtil::pauseBgm() { audio().pauseBackgroundMusic(); }

void AudioUtil::resumeBgm() {
    if (isMusicOn()) audio().resumeBackgroundMusic();
}

void AudioUtil::stopBgm() { audio().stopBackgroundMusic(false); }

void AudioUtil::stopAll() {
    audio().stopBackgroundMusic(false);
    audio().stopAllEffects();
}

void AudioUtil::stopAllEffects() { audio().stopAllEffects(); }
void AudioUtil::stopEffect(unsigned effectId) { audio().stopEffect(effectId); }
void AudioUtil::preLoadSound(const std::string& path) { audio().preloadEffect(path); }
void AudioUtil::unloadSound(const std::string& path) { audio().unloadEffect(path); }
void AudioUtil::preLoadMusic(const std::string& path) { audio().preloadBackgroundMusic(path); }

// Each bound is the first level of the next world: 20 still gives ocean, 21 grassland, and 81
// upwards paradise. Zero and negative levels fall into ocean.
const char* AudioUtil::levelMusic(int level) {
    if (level < 21) return "music/mossrunbackmusic/2.ocean.mp3";
    if (level < 41) return "music/mossrunbackmusic/3.grassland.mp3";
    if (level < 61) return "music/mossrunbackmusic/4.spring.mp3";
    if (level < 81) return "music/mossrunbackmusic/5.egypt.mp3";
    return "music/mossrunbackmusic/6.paradise.mp3";
}

std::string AudioUtil::linkSoundPath(int chainLength) {
    char path[32];
    // Clamping comes before the offset: a chain of 3 gives 04, 14 is cut to 10 and gives 11, and 0
    // counts as 1 and gives 02.
    std::snprintf(path, sizeof path, "music/%02d.mp3", std::clamp(chainLength, 1, 10) + 1);
    return path;
}

void AudioUtil::setSwitchSource(std::function<bool()> voiceOn, std::function<bool()> musicOn) {
    s_voiceOn = std::move(voiceOn);
    s_musicOn = std::move(musicOn);
}

void AudioUtil::setPlayerSwitches(std::function<bool()> voiceOn, std::function<bool()> musicOn) {
    s_playerVoiceOn = std::move(voiceOn);
    s_playerMusicOn = std::move(musicOn);
}

// The source is called on each query rather than cached, so a changed switch counts from the next
// sound. An empty std::function tests false and falls through.
bool AudioUtil::isVoiceOn() {
    if (s_voiceOn) return s_voiceOn();
    return s_playerVoiceOn ? s_playerVoiceOn() : true;
}
bool AudioUtil::isMusicOn() {
    if (s_musicOn) return s_musicOn();
    return s_playerMusicOn ? s_playerMusicOn() : true;
}
