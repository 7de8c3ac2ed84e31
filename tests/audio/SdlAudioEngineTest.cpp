// The SDL_mixer backend on SDL's dummy audio device, playing a short MP3 written by the test.
// It checks decoding, ids across channel reuse, music state and the handling of bad files.
#include <gtest/gtest.h>
#include <lame/lame.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <memory>
#include <vector>

#include "engine/audio/sdl/SdlAudioEngine.h"

namespace gx {
namespace {
namespace fs = std::filesystem;

// A mono sine tone of `seconds`, MP3-encoded.
std::vector<unsigned char> encodeTone(double seconds) {
    lame_t lame = lame_init();
    lame_set_num_channels(lame, 1);
    lame_set_in_samplerate(lame, 44100);
    lame_set_brate(lame, 64);
    lame_set_quality(lame, 7);
    // LAME takes the settings above into use here, so this call has to follow the setters and
    // precede the first encode.
    lame_init_params(lame);
    std::vector<short> pcm(static_cast<size_t>(44100 * seconds));
    // 0.06 radians a sample at 44100 samples a second is a tone of about 421 Hz; the amplitude of
    // 8000 is about a quarter of the 16-bit range.
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<short>(8000 * std::sin(i * 0.06));
    // Room for LAME's worst case, 1.25 bytes a sample plus 7200: half a second is 22050 samples,
    // so 27562 + 7200 = 34762 bytes.
    std::vector<unsigned char> out(pcm.size() * 5 / 4 + 7200);
    int n = lame_encode_buffer(lame, pcm.data(), pcm.data(), static_cast<int>(pcm.size()), out.data(),
                               static_cast<int>(out.size()));
    // The encoder still holds back samples after the last buffer. The flush appends them behind
    // the first n bytes, with the remaining room reduced to match.
    n += lame_encode_flush(lame, out.data() + n, static_cast<int>(out.size()) - n);
    lame_close(lame);
    out.resize(static_cast<size_t>(n));
    return out;
}

// The sound files are written once for the suite and shared, while each test opens an engine of
// its own, so volumes, channels and loaded sounds start afresh.
class SdlAudio : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // SDL reads this variable when its audio starts, so it must be set before the first
        // open(); the final 1 replaces a value already in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        s_dir = fs::temp_directory_path() / ("glim-audio-" + std::to_string(getpid()));
        fs::create_directories(s_dir);
        auto tone = encodeTone(0.5);
        std::ofstream(s_dir / "tone.mp3", std::ios::binary)
            .write(reinterpret_cast<const char*>(tone.data()), static_cast<std::streamsize>(tone.size()));
        // A file that exists but cannot be decoded, which fails at a later point than a missing
        // one.
        std::ofstream(s_dir / "broken.mp3", std::ios::binary) << "this is no sound at all";
    }
    static void TearDownTestSuite() { fs::remove_all(s_dir); }
    void SetUp() override {
        m_audio = SdlAudioEngine::open();
        // A skip in SetUp also keeps the test body from running, so the tests can use m_audio
        // without a null check.
        if (!m_audio) GTEST_SKIP() << "SDL's dummy audio device did not open";
    }
    static std::string path(const char* name) { return (s_dir / name).string(); }

    std::unique_ptr<SdlAudioEngine> m_audio;
    static fs::path s_dir;
};
fs::path SdlAudio::s_dir;

TEST_F(SdlAudio, DecodesMp3EffectsAndTracksIds) {
    ASSERT_TRUE(m_audio->preloadEffect(path("tone.mp3")));
    // The effects loop because the tone lasts only half a second: one played once could end by
    // itself and upset the checks on what is still playing.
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
    // SDL_mixer counts volume in whole steps from 0 to 128, where 0.3 is 38.4. A value read back
    // from the mixer would be 38 / 128 = 0.297 and fail, so the engine has to keep the float it
    // was given.
    EXPECT_FLOAT_EQ(m_audio->getEffectsVolume(), 0.3f);
    // Unloading ends the effect that plays the shared samples, here c, since they are about to go.
    m_audio->unloadEffect(path("tone.mp3"));
    EXPECT_FALSE(m_audio->isEffectPlaying(c));
    EXPECT_TRUE(m_audio->isEffectPlaying(b));  // the pitched copy owns its samples
    m_audio->stopAllEffects();
    EXPECT_FALSE(m_audio->isEffectPlaying(b));
}

TEST_F(SdlAudio, MusicPausesResumesAndStopsKeepingItsData) {
    ASSERT_TRUE(m_audio->preloadBackgroundMusic(path("tone.mp3")));
    m_audio->playBackgroundMusic(path("tone.mp3"), true);
    EXPECT_TRUE(m_audio->isBackgroundMusicPlaying());
    m_audio->pauseBackgroundMusic();
    EXPECT_FALSE(m_audio->isBackgroundMusicPlaying());
    m_audio->resumeBackgroundMusic();
    EXPECT_TRUE(m_audio->isBackgroundMusicPlaying());
    m_audio->setBackgroundMusicVolume(0.8f);
    EXPECT_FLOAT_EQ(m_audio->getBackgroundMusicVolume(), 0.8f);
    m_audio->stopBackgroundMusic();
    EXPECT_FALSE(m_audio->isBackgroundMusicPlaying());
    // No preload comes between the stop and this play: stopped music must be able to start again.
    m_audio->playBackgroundMusic(path("tone.mp3"), false);
    EXPECT_TRUE(m_audio->isBackgroundMusicPlaying());
    m_audio->stopBackgroundMusic(true);
}

TEST_F(SdlAudio, MissingOrDamagedFilesPlayNothing) {
    for (const char* name : {"absent.mp3", "broken.mp3"}) {
        EXPECT_FALSE(m_audio->preloadEffect(path(name))) << name;
        EXPECT_EQ(m_audio->playEffect(path(name)), kInvalidAudioId) << name;
        EXPECT_FALSE(m_audio->preloadBackgroundMusic(path(name))) << name;
        // Playing after a failed preload must be harmless and leave the music state at not
        // playing.
        m_audio->playBackgroundMusic(path(name), true);
        EXPECT_FALSE(m_audio->isBackgroundMusicPlaying()) << name;
    }
    // The file is good here; the negative pitch alone makes the call return the invalid id.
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
        // Tracks and effects go through different loaders, and the path is the only thing that
        // tells them apart.
        bool isMusic = p.find("mossrunbackmusic") != std::string::npos;
        EXPECT_TRUE(isMusic ? m_audio->preloadBackgroundMusic(p) : m_audio->preloadEffect(p)) << p;
    }
    // A minimum, so added sounds pass, while an empty or half-filled folder cannot pass merely
    // because the loop found little to check.
    EXPECT_GE(sounds, 38);  // 32 effects and 6 tracks
}

}  // namespace
}  // namespace gx
