// The silent audio backend's bookkeeping: what would be playing, at which settings, under which id.
// Time for one-shot effects comes from the injectable wall clock so tests can move it.
#include "engine/audio/null/NullAudioEngine.h"

#include <iterator>

#include "engine/base/Clock.h"

namespace gx {
namespace {
// Caps only the history: after 1500 plays it holds the last 1024 records, while m_effectsStarted
// and m_playCounts still count all 1500.
constexpr size_t kHistoryLimit = 1024;
}

bool NullAudioEngine::preloadBackgroundMusic(const std::string& path) {
    if (path.empty()) return false;
    m_musicLoaded.insert(path);
    return true;
}

void NullAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    // An empty m_music means "no music", so an empty path is ignored and the current track carries
    // on.
    if (path.empty()) return;
    m_musicLoaded.insert(path);
    m_music = path;
    m_musicLoop = loop;
    m_musicPaused = false;
}

void NullAudioEngine::pauseBackgroundMusic() {
    if (!m_music.empty()) m_musicPaused = true;
}

void NullAudioEngine::resumeBackgroundMusic() { m_musicPaused = false; }

void NullAudioEngine::stopBackgroundMusic(bool releaseData) {
    // Must come before the clear below, because m_music is the key of the entry to drop.
    if (releaseData && !m_music.empty()) m_musicLoaded.erase(m_music);
    m_music.clear();
    m_musicPaused = false;
}

bool NullAudioEngine::isBackgroundMusicPlaying() const { return !m_music.empty() && !m_musicPaused; }

void NullAudioEngine::setBackgroundMusicVolume(float volume) { m_musicVolume = clampVolume(volume); }

bool NullAudioEngine::preloadEffect(const std::string& path) {
    if (path.empty()) return false;
    m_effectsLoaded.insert(path);
    return true;
}

void NullAudioEngine::unloadEffect(const std::string& path) {
    m_effectsLoaded.erase(path);
    for (auto it = m_playing.begin(); it != m_playing.end();) {
        it = it->second.path == path ? m_playing.erase(it) : std::next(it);
    }
}

AudioId NullAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    // Written as a negation so that a NaN pitch is refused along with zero and negatives;
    // isSounding() divides by the pitch.
    if (path.empty() || !(pitch > 0)) return kInvalidAudioId;
    // Finished one-shots leave the table here, so it stays small however long the game runs.
    for (auto it = m_playing.begin(); it != m_playing.end();) {
        it = isSounding(it->second) ? std::next(it) : m_playing.erase(it);
    }
    m_effectsLoaded.insert(path);
    EffectPlay play{
        m_nextId++, path, loop, pitch, clampPan(pan), clampVolume(gain), WallClock::get().nowMillis()};
    // The unsigned counter wraps to 0, which is reserved for "nothing was started", so it skips to
    // 1.
    if (m_nextId == kInvalidAudioId) m_nextId = 1;
    m_playing[play.id] = play;
    if (m_history.size() == kHistoryLimit) m_history.pop_front();
    // The history holds its own copy, so stopping or unloading the effect later leaves this record
    // in place.
    m_history.push_back(play);
    ++m_effectsStarted;
    ++m_playCounts[path];
    return play.id;
}

void NullAudioEngine::stopEffect(AudioId id) { m_playing.erase(id); }

void NullAudioEngine::stopAllEffects() { m_playing.clear(); }

bool NullAudioEngine::isEffectPlaying(AudioId id) const {
    auto it = m_playing.find(id);
    // Being in the table is not enough: a finished one-shot stays there until the next
    // playEffect() sweeps it out.
    return it != m_playing.end() && isSounding(it->second);
}

void NullAudioEngine::setEffectsVolume(float volume) { m_effectsVolume = clampVolume(volume); }

std::vector<NullAudioEngine::EffectPlay> NullAudioEngine::playingEffects() const {
    std::vector<EffectPlay> out;
    for (const auto& [id, play] : m_playing) {
        if (isSounding(play)) out.push_back(play);
    }
    return out;
}

int NullAudioEngine::effectPlayCount(const std::string& path) const {
    auto it = m_playCounts.find(path);
    return it == m_playCounts.end() ? 0 : it->second;
}

// Evaluated on every query, so a change through setOneShotMillis() also affects one-shots already
// started.
bool NullAudioEngine::isSounding(const EffectPlay& play) const {
    if (play.loop) return true;
    int64_t elapsed = WallClock::get().nowMillis() - play.startedMillis;
    // A higher pitch ends sooner: with 1000 ms and pitch 2 the limit is 500, so 499 ms still
    // sounds and 500 does not. If the clock is moved back before the start, the effect counts as
    // finished.
    return elapsed >= 0 && elapsed < static_cast<int64_t>(m_oneShotMillis / play.pitch);
}

}  // namespace gx
