// The SDL_mixer backend rendering to a file through SDL's disk audio driver: a burst of the clearing
// effects started together stays under full scale, while one effect alone keeps its own peak.
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/audio/sdl/SdlAudioEngine.h"

namespace gx {
namespace {
namespace fs = std::filesystem;

// What one clearing can start at once: the link sound still ringing, the pieces' own effects and
// the target and move hints of the same step.
const std::vector<std::string> kClearingBurst = {"music/11.mp3",
                                                 "music/25-ballonexplode.mp3",
                                                 "music/22-icecrack.mp3",
                                                 "music/23-icedisappear.mp3",
                                                 "music/13-targetcompleted.mp3",
                                                 "music/14-stephints.mp3"};

struct Render {
    std::vector<int16_t> samples;  // interleaved, as the device received them
    int originalPeak = 0;          // the loudest sample of the effects' own decoded data
};

int peakOf(const int16_t* samples, size_t count) {
    int peak = 0;
    for (size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return peak;
}

class SdlMixLimit : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("glim-mix-" + std::to_string(getpid()));
        fs::create_directories(m_dir);
        if (!fs::exists(resource(kClearingBurst.front()))) GTEST_SKIP() << "no generated sounds";
    }
    void TearDown() override {
        fs::remove_all(m_dir);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    static std::string resource(const std::string& name) {
        return (fs::path(GLIM_RESOURCE_DIR) / name).string();
    }

    // Starts `effects` together on a disk-driver device and returns what it wrote once they ended.
    Render render(const std::vector<std::string>& effects, const char* name) {
        Render out;
        const fs::path file = m_dir / name;
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        {
            std::unique_ptr<SdlAudioEngine> audio = SdlAudioEngine::open();
            if (!audio) return out;
            for (const std::string& e : effects) {
                Mix_Chunk* chunk = Mix_LoadWAV(resource(e).c_str());
                if (chunk) {
                    out.originalPeak = std::max(
                        out.originalPeak, peakOf(reinterpret_cast<int16_t*>(chunk->abuf), chunk->alen / 2));
                    Mix_FreeChunk(chunk);
                }
                EXPECT_TRUE(audio->preloadEffect(resource(e))) << e;
            }
            std::vector<AudioId> ids;
            for (const std::string& e : effects) ids.push_back(audio->playEffect(resource(e)));
            auto playing = [&] {
                for (AudioId id : ids)
                    if (audio->isEffectPlaying(id)) return true;
                return false;
            };
            for (int i = 0; i < 300 && playing(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        out.samples.resize(bytes.size() / sizeof(int16_t));
        std::memcpy(out.samples.data(), bytes.data(), out.samples.size() * sizeof(int16_t));
        return out;
    }

    fs::path m_dir;
};

TEST_F(SdlMixLimit, ABurstOfClearingEffectsStaysUnderFullScaleAndOneEffectKeepsItsLevel) {
    Render burst = render(kClearingBurst, "burst.raw");
    if (burst.samples.empty()) GTEST_SKIP() << "SDL's disk audio driver did not open";
    size_t atFullScale = 0;
    for (int16_t s : burst.samples) atFullScale += (s == 32767 || s == -32768) ? 1 : 0;
    EXPECT_EQ(atFullScale, 0u);
    // Limited, not muted: the burst is still louder than its loudest effect alone.
    EXPECT_GE(peakOf(burst.samples.data(), burst.samples.size()), burst.originalPeak);

    for (const char* effect : {"music/25-ballonexplode.mp3", "music/13-targetcompleted.mp3"}) {
        Render single = render({effect}, "single.raw");
        EXPECT_NEAR(peakOf(single.samples.data(), single.samples.size()), single.originalPeak,
                    single.originalPeak / 100)
            << effect;
    }
}

}  // namespace
}  // namespace gx
