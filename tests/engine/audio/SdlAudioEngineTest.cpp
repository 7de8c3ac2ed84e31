// The SDL_mixer backend on SDL's dummy audio device, playing a short MP3 written by the test.
// It checks decoding, ids across channel reuse and the handling of bad files (the music contract
// is MusicContractTest.cpp's).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/audio/ToneFile.h"
#include "engine/audio/sdl/SdlAudioEngine.h"

namespace gx {
namespace {
namespace fs = std::filesystem;

// The suite writes its sound files once, in a directory named after the process id, and each test
// then opens its own engine and drives it by file path. The driver is put in the environment
// before an engine opens, because SDL reads it when audio is initialised. Effects are followed
// through the ids playEffect returns, and their state is read back with isEffectPlaying. A device
// that does not open or a missing music directory skips the test instead of failing it.
class SdlAudio : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        s_dir = fs::temp_directory_path() / ("glim-audio-" + std::to_string(getpid()));
        fs::create_directories(s_dir);
        test::writeTone(s_dir / "tone.mp3", 0.5);
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test reads it.
        std::ofstream(s_dir / "broken.mp3", std::ios::binary) << "this is no sound at all";
    }
    static void TearDownTestSuite() { fs::remove_all(s_dir); }
    void SetUp() override {
        m_audio = SdlAudioEngine::open();
        // A skip here also keeps the test body from running, so the bodies use m_audio without a
        // null check.
        if (!m_audio) GTEST_SKIP() << "SDL's dummy audio device did not open";
    }
    static std::string path(const char* name) { return (s_dir / name).string(); }

    std::unique_ptr<SdlAudioEngine> m_audio;
    static fs::path s_dir;
};
fs::path SdlAudio::s_dir;

TEST_F(SdlAudio, DecodesMp3EffectsAndTracksIds) {
    ASSERT_TRUE(m_audio->preloadEffect(path("tone.mp3")));
    // The tone lasts half a second; looping keeps it playing however long the checks take.
    AudioId a = m_audio->playEffect(path("tone.mp3"), true);
    AudioId b = m_audio->playEffect(path("tone.mp3"), true, 1.5f, -1.0f, 0.5f);  // pitched copy
    ASSERT_NE(a, kInvalidAudioId);
    ASSERT_NE(b, kInvalidAudioId);
    EXPECT_NE(a, b);
    EXPECT_TRUE(m_audio->isEffectPlaying(a));
    EXPECT_TRUE(m_audio->isEffectPlaying(b));

    m_audio->stopEffect(a);
    EXPECT_FALSE(m_audio->isEffectPlaying(a));
    EXPECT_TRUE(m_audio->isEffectPlaying(b));
    // The freed channel is reused; the old id must not reach the new effect there.
    AudioId c = m_audio->playEffect(path("tone.mp3"), true);
    m_audio->stopEffect(a);
    EXPECT_TRUE(m_audio->isEffectPlaying(c));

    m_audio->setEffectsVolume(0.3f);
    EXPECT_FLOAT_EQ(m_audio->getEffectsVolume(), 0.3f);
    // Unloading has to stop c, which plays at normal pitch from the loaded effect.
    m_audio->unloadEffect(path("tone.mp3"));
    EXPECT_FALSE(m_audio->isEffectPlaying(c));
    EXPECT_TRUE(m_audio->isEffectPlaying(b));  // the pitched copy owns its samples
    m_audio->stopAllEffects();
    EXPECT_FALSE(m_audio->isEffectPlaying(b));
}

TEST_F(SdlAudio, MissingOrDamagedFilesPlayNothing) {
    for (const char* name : {"absent.mp3", "broken.mp3"}) {
        EXPECT_FALSE(m_audio->preloadEffect(path(name))) << name;
        EXPECT_EQ(m_audio->playEffect(path(name)), kInvalidAudioId) << name;
        EXPECT_FALSE(m_audio->preloadBackgroundMusic(path(name))) << name;
        // This call reports nothing to the test, so failure is read from the playing state.
        m_audio->playBackgroundMusic(path(name), true);
        EXPECT_FALSE(m_audio->isBackgroundMusicPlaying()) << name;
    }
    // The file is good here, so the pitch of -1 alone accounts for the refusal.
    EXPECT_EQ(m_audio->playEffect(path("tone.mp3"), false, -1.0f), kInvalidAudioId);
}

TEST_F(SdlAudio, DecodesEveryGeneratedSound) {
    fs::path music = fs::path(GLIM_RESOURCE_DIR) / "music";
    if (!fs::exists(music)) GTEST_SKIP() << "no generated sounds in " << music;
    int sounds = 0;
    for (const auto& entry : fs::recursive_directory_iterator(music)) {
        if (entry.path().extension() != ".mp3") continue;
        ++sounds;
        std::string p = entry.path().string();
        // The path decides which loader is tried: names with this text load as music, the rest as
        // effects.
        bool isMusic = p.find("mossrunbackmusic") != std::string::npos;
        EXPECT_TRUE(isMusic ? m_audio->preloadBackgroundMusic(p) : m_audio->preloadEffect(p)) << p;
    }
    // Without a minimum the loop would pass on an empty or half-filled directory.
    EXPECT_GE(sounds, 38);  // 32 effects and 6 tracks
}

}  // namespace
}  // namespace gx
