// The null audio backend: what it records of the music, effect state, ids, volumes, and the
// backend choice at start. These are what game tests observe, so they must follow the calls exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/base/Clock.h"

namespace gx {
namespace {

// Checks how the shared audio engine is chosen and replaced, then what the null engine reports
// about the music and effects it was asked to play. The choice test works on the process-wide
// instance, so it destroys it before setting the environment variable and again at the end; the
// other tests use an engine of their own. Whether a one-shot effect is still playing depends on
// the wall clock, so tests that look at this install a manual clock first and take it out before
// it goes out of scope.
TEST(AudioEngineChoice, EnvironmentAsksForNullAndSelectReplacesTheInstance) {
    AudioEngine::destroyInstance();
    setenv("GLIM_AUDIO", "null", 1);
    AudioEngine& first = AudioEngine::getInstance();
    EXPECT_EQ(first.backend(), AudioEngine::Backend::Null);
    EXPECT_EQ(&first, &AudioEngine::getInstance());
    first.playBackgroundMusic("music/a.mp3", true);

    // The instance is replaced here, so the reference first must not be used from this point on.
    AudioEngine& second = AudioEngine::select(AudioEngine::Backend::Null);
    EXPECT_FALSE(second.isBackgroundMusicPlaying());  // a fresh engine
    AudioEngine::destroyInstance();
}

// What the null backend records beyond the music contract both backends share
// (MusicContractTest.cpp): the track, whether it loops and which data stays loaded.
TEST(NullAudioMusic, RecordsTrackLoopingAndLoadedData) {
    NullAudioEngine audio;
    EXPECT_TRUE(audio.preloadBackgroundMusic("music/theme.mp3"));
    EXPECT_TRUE(audio.isMusicLoaded("music/theme.mp3"));

    audio.playBackgroundMusic("music/theme.mp3", true);
    EXPECT_TRUE(audio.isMusicLooping());
    audio.pauseBackgroundMusic();
    EXPECT_TRUE(audio.isMusicPaused());
    EXPECT_EQ(audio.currentMusic(), "music/theme.mp3");

    // A plain stop forgets the current track but keeps its data, so the next play needs no load.
    // Only the stop with true, further down, drops the data as well.
    audio.stopBackgroundMusic();
    EXPECT_EQ(audio.currentMusic(), "");
    EXPECT_TRUE(audio.isMusicLoaded("music/theme.mp3"));

    audio.playBackgroundMusic("music/theme.mp3", false);
    EXPECT_FALSE(audio.isMusicLooping());
    audio.stopBackgroundMusic(true);
    EXPECT_FALSE(audio.isMusicLoaded("music/theme.mp3"));
}

TEST(NullAudioVolumes, AreClamped) {
    NullAudioEngine audio;
    struct Case {
        float in, out;
    } cases[] = {{0.8f, 0.8f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {NAN, 0.0f}};
    for (const auto& c : cases) {
        // Music and effects have separate volumes, and both must follow the same limits, with NaN
        // taken as 0.
        audio.setBackgroundMusicVolume(c.in);
        audio.setEffectsVolume(c.in);
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), c.out) << c.in;
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), c.out) << c.in;
    }
}

TEST(NullAudioEffects, IdsSettingsAndStopping) {
    // This clock is never moved forward, so the one-shots cannot run out by themselves and only
    // the stop calls end a sound.
    ManualWallClock clock;
    WallClock::set(&clock);
    NullAudioEngine audio;

    AudioId click = audio.playEffect("music/01-btn.mp3");
    AudioId loop = audio.playEffect("music/29-bigmouth.mp3", true, 1.0f, -0.5f, 0.25f);
    // Pan 7 and gain 2 are both out of range; the history must hold the limited values of 1, not
    // the ones passed in.
    AudioId other = audio.playEffect("music/02.mp3", false, 1.0f, 7.0f, 2.0f);
    EXPECT_NE(click, kInvalidAudioId);
    EXPECT_NE(click, loop);
    EXPECT_NE(loop, other);
    EXPECT_EQ(audio.playingEffects().size(), 3u);

    const auto& history = audio.effectHistory();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_TRUE(history[1].loop);
    EXPECT_FLOAT_EQ(history[1].pan, -0.5f);
    EXPECT_FLOAT_EQ(history[1].gain, 0.25f);
    EXPECT_FLOAT_EQ(history[2].pan, 1.0f);  // clamped
    EXPECT_FLOAT_EQ(history[2].gain, 1.0f);

    audio.stopEffect(loop);
    EXPECT_FALSE(audio.isEffectPlaying(loop));
    EXPECT_TRUE(audio.isEffectPlaying(click));
    audio.stopEffect(12345);  // unknown ids are ignored

    audio.stopAllEffects();
    EXPECT_TRUE(audio.playingEffects().empty());
    // The play count is a record of past requests, so stopping the sounds does not lower it.
    EXPECT_EQ(audio.effectPlayCount("music/01-btn.mp3"), 1);
    // The manual clock is a local object; left installed, it would be a dangling pointer for
    // whichever test runs next.
    WallClock::set(nullptr);
}

TEST(NullAudioEffects, OneShotsEndLoopsDoNotAndUnloadStopsCopies) {
    ManualWallClock clock;
    WallClock::set(&clock);
    NullAudioEngine audio;
    // One-shots last 500 ms at normal pitch, so the one at pitch 2 lasts 250 ms. At 300 ms only
    // that one has ended, and at 600 ms the normal one has too, while the loop goes on until
    // something stops it.
    audio.setOneShotMillis(500);

    AudioId shot = audio.playEffect("music/17-bomb.mp3");
    AudioId loop = audio.playEffect("music/17-bomb.mp3", true);
    AudioId fast = audio.playEffect("music/02.mp3", false, 2.0f);  // twice the pitch, half the length
    clock.advanceMillis(300);
    EXPECT_TRUE(audio.isEffectPlaying(shot));
    EXPECT_FALSE(audio.isEffectPlaying(fast));
    clock.advanceMillis(300);
    EXPECT_FALSE(audio.isEffectPlaying(shot));
    EXPECT_TRUE(audio.isEffectPlaying(loop));

    EXPECT_TRUE(audio.isEffectLoaded("music/17-bomb.mp3"));
    // Unloading takes the data away from under the loop still playing it, so that copy must stop
    // as well.
    audio.unloadEffect("music/17-bomb.mp3");
    EXPECT_FALSE(audio.isEffectLoaded("music/17-bomb.mp3"));
    EXPECT_FALSE(audio.isEffectPlaying(loop));
    WallClock::set(nullptr);
}

TEST(NullAudioEffects, UnplayableRequestsGiveNoId) {
    NullAudioEngine audio;
    EXPECT_EQ(audio.playEffect(""), kInvalidAudioId);
    // A pitch of 0 or NaN gives no usable playing time, so the request is refused and leaves no
    // trace in the history.
    EXPECT_EQ(audio.playEffect("music/02.mp3", false, 0.0f), kInvalidAudioId);
    EXPECT_EQ(audio.playEffect("music/02.mp3", false, NAN), kInvalidAudioId);
    EXPECT_TRUE(audio.effectHistory().empty());
}

}  // namespace
}  // namespace gx
