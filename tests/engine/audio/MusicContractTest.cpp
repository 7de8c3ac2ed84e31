// The background-music contract of AudioEngine, one table of call sequences run against both
// backends: the null one the game tests observe and SDL_mixer on SDL's dummy device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/ToneFile.h"
#include "engine/audio/null/NullAudioEngine.h"
#include "engine/audio/sdl/SdlAudioEngine.h"

namespace gx {
namespace {
namespace fs = std::filesystem;

// Plays fixed sequences of background-music calls on two audio backends and requires the same
// visible behaviour from both. A sequence is a list of steps, each naming a call and the playing
// state expected right after it; run() makes the call through the common AudioEngine interface and
// compares. The typed fixture is built once per backend: it writes a short tone file for the whole
// suite, opens an engine for each test and removes the file at the end.
enum class Op {
    Preload,
    PreloadNothing,
    PlayLoop,
    PlayOnce,
    PlayNothing,
    Pause,
    Resume,
    Stop,
    StopAndRelease
};

struct Step {
    Op op;
    bool playing;        // isBackgroundMusicPlaying() after the step
    bool result = true;  // what a preload returns
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

// A paused track counts as not playing. The last sequence tries the unloadable track twice,
// because the two outcomes differ: over silence it must stay silent, and over a running loop the
// loop must go on.
const Case kCases[] = {
    {"play, pause, resume and stop",
     {{Op::Preload, false},
      {Op::PlayLoop, true},
      {Op::Pause, false},
      {Op::Resume, true},
      {Op::Stop, false},
      {Op::Resume, false},  // resuming after a stop does not bring the music back
      {Op::PlayOnce, true},
      {Op::StopAndRelease, false}}},
    {"pausing or resuming silence does nothing",
     {{Op::Pause, false}, {Op::Resume, false}, {Op::Stop, false}}},
    {"a play starts even from a pause", {{Op::PlayLoop, true}, {Op::Pause, false}, {Op::PlayOnce, true}}},
    {"a play replaces the music", {{Op::PlayOnce, true}, {Op::PlayLoop, true}, {Op::Stop, false}}},
    {"released data is loaded again by the next play",
     {{Op::PlayLoop, true}, {Op::StopAndRelease, false}, {Op::PlayLoop, true}, {Op::Stop, false}}},
    {"a play that cannot load leaves the music alone",
     {{Op::PreloadNothing, false, false},
      {Op::PlayNothing, false},
      {Op::PlayLoop, true},
      {Op::PlayNothing, true}}},
};

// The two backends, each with the way to open it and a track it can play.
struct NullBackend {
    static std::unique_ptr<AudioEngine> open() { return std::make_unique<NullAudioEngine>(); }
};
struct SdlBackend {
    static std::unique_ptr<AudioEngine> open() {
        // Has to come before open(), because SDL reads the variable when it starts its audio. The
        // dummy driver needs no sound hardware, and the final 1 overrides a driver already set in
        // the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        return SdlAudioEngine::open();
    }
};

template <typename Backend>
class MusicContract : public ::testing::Test {
protected:
    // Runs once for each backend. Both use the same path, which works because the first suite
    // deletes the directory before the second creates it; the process id keeps test programs
    // running side by side apart. The half-second tone must outlast the gap between a PlayOnce
    // step and its check.
    static void SetUpTestSuite() {
        s_dir = fs::temp_directory_path() / ("glim-music-" + std::to_string(getpid()));
        fs::create_directories(s_dir);
        test::writeTone(s_dir / "tone.mp3", 0.5);
    }
    static void TearDownTestSuite() { fs::remove_all(s_dir); }
    void SetUp() override {
        m_audio = Backend::open();
        // A backend that cannot open here skips the test instead of failing it, and the test body,
        // which uses m_audio, does not run.
        if (!m_audio) GTEST_SKIP() << "the backend did not open";
    }
    static std::string track() { return (s_dir / "tone.mp3").string(); }

    void run(Step step) {
        switch (step.op) {
            case Op::Preload:
                EXPECT_EQ(m_audio->preloadBackgroundMusic(track()), step.result);
                break;
            case Op::PreloadNothing:
                EXPECT_EQ(m_audio->preloadBackgroundMusic(""), step.result);
                break;
            case Op::PlayLoop:
                m_audio->playBackgroundMusic(track(), true);
                break;
            case Op::PlayOnce:
                m_audio->playBackgroundMusic(track(), false);
                break;
            case Op::PlayNothing:
                m_audio->playBackgroundMusic("", true);
                break;
            case Op::Pause:
                m_audio->pauseBackgroundMusic();
                break;
            case Op::Resume:
                m_audio->resumeBackgroundMusic();
                break;
            case Op::Stop:
                m_audio->stopBackgroundMusic();
                break;
            case Op::StopAndRelease:
                m_audio->stopBackgroundMusic(true);
                break;
        }
        // Checked after every operation, preloads included, so a preload that started or stopped
        // the music would show up too.
        EXPECT_EQ(m_audio->isBackgroundMusicPlaying(), step.playing);
    }

    std::unique_ptr<AudioEngine> m_audio;
    static fs::path s_dir;
};
template <typename Backend>
fs::path MusicContract<Backend>::s_dir;

using Backends = ::testing::Types<NullBackend, SdlBackend>;
struct BackendName {
    template <typename Backend>
    static std::string GetName(int) {
        return std::is_same_v<Backend, NullBackend> ? "Null" : "Sdl";
    }
};
TYPED_TEST_SUITE(MusicContract, Backends, BackendName);

TYPED_TEST(MusicContract, FollowsEveryCallSequence) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each sequence starts from silence on a fresh engine.
        this->m_audio.reset();
        // The old engine is gone before this one opens. Assigning straight away would open the
        // second while the first was still alive, and SDL_mixer keeps its device and music state
        // once per process.
        this->m_audio = TypeParam::open();
        // ASSERT and not EXPECT, since the lines below use the pointer.
        ASSERT_TRUE(this->m_audio);
        EXPECT_FALSE(this->m_audio->isBackgroundMusicPlaying());
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            this->run(c.steps[i]);
        }
    }
}

TYPED_TEST(MusicContract, VolumeIsClampedAndOutlivesTheMusic) {
    struct {
        // NaN needs its own row: every ordered comparison with it is false, so a clamp made of
        // simple comparisons could let it through. It must count as silence.
        float in, out;
    } cases[] = {{0.8f, 0.8f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {NAN, 0.0f}};
    for (const auto& c : cases) {
        this->m_audio->setBackgroundMusicVolume(c.in);
        EXPECT_FLOAT_EQ(this->m_audio->getBackgroundMusicVolume(), c.out) << c.in;
    }
    // The volume is set before any track exists and read back after the track's data is released,
    // so it must be held by the engine and not by the loaded music.
    this->m_audio->setBackgroundMusicVolume(0.3f);
    this->m_audio->playBackgroundMusic(this->track(), true);
    this->m_audio->stopBackgroundMusic(true);
    EXPECT_FLOAT_EQ(this->m_audio->getBackgroundMusicVolume(), 0.3f);
}

}  // namespace
}  // namespace gx
