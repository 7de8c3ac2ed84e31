// AudioUtil: the effect table, the 100 ms restart guard on the wall clock, the two switches and
// the music helpers, observed through the null audio backend.
#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/base/Clock.h"
#include "shell/AudioUtil.h"

namespace {

// Drives AudioUtil against the null backend, so a test can read back what was played. SetUp puts a
// manual clock and two switch lambdas in place before init; a test then moves the clock or flips
// voiceOn and musicOn, calls AudioUtil, and checks return values, the effect table and the backend
// behind `audio`. Clock, switches and engine are reached through static calls and outlive a single
// test, so TearDown undoes all three.
class AudioUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cast is unchecked, so it holds only while the Null backend really is a
        // NullAudioEngine. The pointer must not be used once TearDown has destroyed the instance.
        audio = static_cast<gx::NullAudioEngine*>(&gx::AudioEngine::select(gx::AudioEngine::Backend::Null));
        gx::WallClock::set(&clock);
        // The lambdas capture the fixture and read its flags when called, so a test changes a
        // switch by assigning the bool, with no new registration.
        AudioUtil::setSwitchSource([this] { return voiceOn; }, [this] { return musicOn; });
        AudioUtil::init();
    }
    void TearDown() override {
        // The lambdas and the clock pointer refer to this fixture, which gtest destroys after each
        // test, so both are detached here.
        AudioUtil::setSwitchSource(nullptr, nullptr);
        gx::WallClock::set(nullptr);
        gx::AudioEngine::destroyInstance();
    }

    gx::ManualWallClock clock;
    gx::NullAudioEngine* audio = nullptr;
    bool voiceOn = true;
    bool musicOn = true;
};

TEST_F(AudioUtilTest, TableHoldsTheThirtyTwoKnownEffectsNeverStarted) {
    const auto& table = AudioUtil::effectTable();
    EXPECT_EQ(table.size(), 32u);
    for (const auto& [path, last] : table) EXPECT_EQ(last, 0) << path;
    EXPECT_TRUE(table.count("music/20-heartbreak.mp3"));
    EXPECT_TRUE(table.count("music/30-magicstick.mp3"));
}

TEST_F(AudioUtilTest, SameEffectWithinHundredMillisSoundsOnce) {
    EXPECT_NE(AudioUtil::playSound("music/01-btn.mp3"), 0u);
    clock.advanceMillis(100);  // not greater than 100: still guarded
    // The refused call must not renew the stored time. With a first play at t, this call comes at
    // t+100 and the next at t+101; had this one been stored, the next would be only 1 ms later and
    // refused too.
    EXPECT_EQ(AudioUtil::playSound("music/01-btn.mp3"), 0u);
    clock.advanceMillis(1);
    EXPECT_NE(AudioUtil::playSound("music/01-btn.mp3"), 0u);
    EXPECT_EQ(audio->effectPlayCount("music/01-btn.mp3"), 2);
}

TEST_F(AudioUtilTest, GuardIsPerEffectAndStartsAtFullVolume) {
    // Starting from 0.3 gives the 1.0 checked below its meaning: playing an effect has to raise
    // the volume itself.
    audio->setEffectsVolume(0.3f);
    EXPECT_NE(AudioUtil::playSound("music/01-btn.mp3"), 0u);
    // The clock has not moved since the first effect, so this one sounds only because the guard
    // time is kept per path.
    EXPECT_NE(AudioUtil::playSound("music/12-square.mp3", true), 0u);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.0f);
    const auto& last = audio->effectHistory().back();
    EXPECT_EQ(last.path, "music/12-square.mp3");
    EXPECT_TRUE(last.loop);
    EXPECT_FLOAT_EQ(last.pitch, 1.0f);
    EXPECT_FLOAT_EQ(last.pan, 0.0f);
    EXPECT_FLOAT_EQ(last.gain, 1.0f);
}

TEST_F(AudioUtilTest, UnknownEffectNeverPlays) {
    EXPECT_EQ(AudioUtil::playSound("music/99-nothing.mp3"), 0u);
    EXPECT_TRUE(audio->effectHistory().empty());
}

TEST_F(AudioUtilTest, EffectsOffPlaysNothingAndLeavesTheTableAlone) {
    voiceOn = false;
    EXPECT_EQ(AudioUtil::playSound("music/01-btn.mp3"), 0u);
    // The clock stands still through this test. If the silent call had stored its time, the call
    // after switching back on would fall inside the guard and return 0.
    EXPECT_EQ(AudioUtil::effectTable().at("music/01-btn.mp3"), 0);
    voiceOn = true;  // the first effect after switching back on plays at once
    EXPECT_NE(AudioUtil::playSound("music/01-btn.mp3"), 0u);
    EXPECT_EQ(AudioUtil::effectTable().at("music/01-btn.mp3"), clock.nowMillis());
}

TEST_F(AudioUtilTest, MusicFollowsTheMusicSwitch) {
    musicOn = false;
    AudioUtil::playMusic("music/mossrunbackmusic/1.electioninterface.mp3", true);
    EXPECT_EQ(audio->currentMusic(), "");

    musicOn = true;
    AudioUtil::playMusic("music/mossrunbackmusic/1.electioninterface.mp3", true);
    EXPECT_EQ(audio->currentMusic(), "music/mossrunbackmusic/1.electioninterface.mp3");
    EXPECT_TRUE(audio->isMusicLooping());
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.8f);

    AudioUtil::pauseBgm();
    musicOn = false;
    AudioUtil::resumeBgm();  // switched off: stays paused
    EXPECT_TRUE(audio->isMusicPaused());
    musicOn = true;
    AudioUtil::resumeBgm();
    EXPECT_FALSE(audio->isMusicPaused());

    AudioUtil::stopBgm();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // Stopping ends playback but keeps the track loaded.
    EXPECT_TRUE(audio->isMusicLoaded("music/mossrunbackmusic/1.electioninterface.mp3"));
}

TEST_F(AudioUtilTest, ALevelsMusicKeepsTheVolumeLastSet) {
    musicOn = true;
    // 0.5 differs from the 0.8 that playMusic sets, so the check below can tell the two ways of
    // starting music apart.
    audio->setBackgroundMusicVolume(0.5f);
    AudioUtil::playLevelMusic(30);
    EXPECT_EQ(audio->currentMusic(), "music/mossrunbackmusic/3.grassland.mp3");
    EXPECT_TRUE(audio->isMusicLooping());
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.5f);
    // Stopped first, so that the final check speaks of the second playLevelMusic call and not of
    // the track already running.
    AudioUtil::stopBgm();
    musicOn = false;
    AudioUtil::playLevelMusic(30);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(AudioUtilTest, StopAllSilencesMusicAndEffects) {
    AudioUtil::playMusic("music/mossrunbackmusic/2.ocean.mp3", true);
    // A looping effect does not end by itself, so an empty list afterwards is the work of stopAll.
    AudioUtil::playSound("music/29-bigmouth.mp3", true);
    AudioUtil::stopAll();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio->playingEffects().empty());
}

TEST_F(AudioUtilTest, LinkSoundClimbsToElevenFromTheTenthPiece) {
    // The file number is one above the piece count, 1 giving 02 and 9 giving 10, until it stays at
    // 11 from the tenth piece on.
    const std::pair<int, const char*> cases[] = {
        {1, "music/02.mp3"},  {2, "music/03.mp3"},  {9, "music/10.mp3"},
        {10, "music/11.mp3"}, {12, "music/11.mp3"}, {15, "music/11.mp3"},
    };
    for (auto [n, path] : cases) EXPECT_EQ(AudioUtil::linkSoundPath(n), path) << n;
}

TEST_F(AudioUtilTest, WorldMusicByLevel) {
    // The pairs sit on the edges where the track changes: 20 is still ocean and 21 grassland, 80
    // is still egypt and 81 paradise.
    const std::pair<int, const char*> cases[] = {
        {1, "music/mossrunbackmusic/2.ocean.mp3"},      {20, "music/mossrunbackmusic/2.ocean.mp3"},
        {21, "music/mossrunbackmusic/3.grassland.mp3"}, {41, "music/mossrunbackmusic/4.spring.mp3"},
        {80, "music/mossrunbackmusic/5.egypt.mp3"},     {81, "music/mossrunbackmusic/6.paradise.mp3"},
        {100, "music/mossrunbackmusic/6.paradise.mp3"},
    };
    // Compares the text; EXPECT_EQ on two C strings would compare their addresses.
    for (auto [level, path] : cases) EXPECT_STREQ(AudioUtil::levelMusic(level), path) << level;
}

}  // namespace
