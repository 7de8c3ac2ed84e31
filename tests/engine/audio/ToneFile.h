// A short MP3 tone for audio tests, encoded with LAME at test time, so the SDL_mixer backend has
// a real file to decode without depending on the generated assets.
#pragma once

#include <lame/lame.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

namespace gx::test {

// A mono sine tone of `seconds`, MP3-encoded.
inline std::vector<unsigned char> encodeTone(double seconds) {
    lame_t lame = lame_init();
    lame_set_num_channels(lame, 1);
    lame_set_in_samplerate(lame, 44100);
    lame_set_brate(lame, 64);
    lame_set_quality(lame, 7);
    lame_init_params(lame);
    std::vector<short> pcm(static_cast<size_t>(44100 * seconds));
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<short>(8000 * std::sin(i * 0.06));
    std::vector<unsigned char> out(pcm.size() * 5 / 4 + 7200);
    int n = lame_encode_buffer(lame, pcm.data(), pcm.data(), static_cast<int>(pcm.size()), out.data(),
                               static_cast<int>(out.size()));
    n += lame_encode_flush(lame, out.data() + n, static_cast<int>(out.size()) - n);
    lame_close(lame);
    out.resize(static_cast<size_t>(n));
    return out;
}

inline void writeTone(const std::filesystem::path& path, double seconds) {
    auto tone = encodeTone(seconds);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(tone.data()), static_cast<std::streamsize>(tone.size()));
}

}  // namespace gx::test
