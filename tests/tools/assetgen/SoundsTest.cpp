// Every sound of the tree decodes as MP3 (through libmpg123), effects are short, music tracks
// loop for a while, and the link sounds climb in pitch with the link's length.
#include "AssetFiles.h"

#include <gtest/gtest.h>
#include <mpg123.h>

#include <cstdio>

namespace assettest {
namespace {

// Decodes MP3 files to 16-bit samples and checks their length, loudness and pitch. decode() opens
// a new mpg123 handle for each file and gives nothing when a step fails or no samples come out.
// One test runs it over the listed .mp3 paths; the other passes the numbered link sounds through
// roughPitch() and compares each with its predecessor.
struct Decoded {
    long rate = 0;
    std::vector<short> samples;  // first channel
    double seconds() const { return rate > 0 ? double(samples.size()) / rate : 0; }
};

std::optional<Decoded> decode(const std::string& rel) {
    mpg123_init();
    int err = 0;
    mpg123_handle* mh = mpg123_new(nullptr, &err);
    if (!mh) return std::nullopt;
    mpg123_param(mh, MPG123_FLAGS, MPG123_QUIET, 0);
    Decoded d;
    bool ok = mpg123_open(mh, resourcePath(rel).c_str()) == MPG123_OK;
    int channels = 0, encoding = 0;
    if (ok) ok = mpg123_getformat(mh, &d.rate, &channels, &encoding) == MPG123_OK;
    if (ok) {
        // Clearing the accepted formats and allowing just the file's own rate in signed 16-bit
        // lets the buffer be read as shorts.
        mpg123_format_none(mh);
        ok = mpg123_format(mh, d.rate, channels, MPG123_ENC_SIGNED_16) == MPG123_OK;
    }
    std::vector<short> buf(8192);
    while (ok) {
        size_t done = 0;
        int r =
            mpg123_read(mh, reinterpret_cast<unsigned char*>(buf.data()), buf.size() * sizeof(short), &done);
        // Channels are interleaved, so stereo takes indices 0, 2, 4. Copying comes before the
        // result check, which keeps samples delivered together with MPG123_DONE.
        for (size_t i = 0; i < done / sizeof(short); i += size_t(channels)) d.samples.push_back(buf[i]);
        if (r == MPG123_DONE) break;
        // MPG123_NEW_FORMAT announces the output format and is no error, so reading goes on.
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT) ok = false;
    }
    mpg123_close(mh);
    mpg123_delete(mh);
    if (!ok || d.samples.empty()) return std::nullopt;
    return d;
}

// Zero crossings per second over a window near the start: a rough pitch for clean tones.
double roughPitch(const Decoded& d, double from, double to) {
    size_t a = size_t(from * d.rate), b = std::min(d.samples.size(), size_t(to * d.rate));
    int crossings = 0;
    for (size_t i = a + 1; i < b; ++i)
        if ((d.samples[i - 1] < 0) != (d.samples[i] < 0)) ++crossings;
    // A cycle crosses zero twice: 140 crossings in 0.14 s are 70 cycles, or 500 Hz.
    return crossings / 2.0 / (double(b - a) / d.rate);
}

TEST(Sounds, EverySoundDecodesWithSoundInIt) {
    int count = 0;
    for (const auto& p : listedPaths()) {
        if (p.size() < 4 || p.compare(p.size() - 4, 4, ".mp3") != 0) continue;
        ++count;
        auto d = decode(p);
        ASSERT_TRUE(d.has_value()) << p << " does not decode";
        int peak = 0;
        for (short s : d->samples) peak = std::max(peak, std::abs(int(s)));
        EXPECT_GT(peak, 3000) << p << " is (nearly) silent";
        bool music = p.find("mossrunbackmusic/") != std::string::npos;
        if (music) {
            EXPECT_GE(d->seconds(), 15.0) << p;
            EXPECT_LE(d->seconds(), 40.0) << p;
        } else {
            EXPECT_GE(d->seconds(), 0.05) << p;
            EXPECT_LE(d->seconds(), 3.0) << p << " is too long for an effect";
        }
    }
    // Catches sounds dropped from the list, which the loop alone would not notice.
    EXPECT_EQ(count, 38) << "32 effects and 6 music tracks";
}

TEST(Sounds, LinkSoundsRiseWithTheLinksLength) {
    double previous = 0;
    for (int n = 2; n <= 11; ++n) {
        char path[32];
        std::snprintf(path, sizeof path, "music/%02d.mp3", n);
        auto d = decode(path);
        ASSERT_TRUE(d.has_value()) << path;
        double pitch = roughPitch(*d, 0.06, 0.2);
        // Each step must climb by over 3%: after 500 Hz, more than 515. Starting from 0, the first
        // sound just needs a positive pitch.
        EXPECT_GT(pitch, previous * 1.03) << path << " is not higher than the one before";
        previous = pitch;
    }
}

}  // namespace
}  // namespace assettest
