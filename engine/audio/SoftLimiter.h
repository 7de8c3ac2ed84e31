// A look-ahead-free soft limiter for the final mix: below its threshold the signal passes untouched,
// above it the gain follows a peak envelope so overlapping effects bend under full scale, never clip.
#pragma once

#include <cstddef>

namespace gx {

class SoftLimiter {
public:
    // Levels are fractions of full scale; the release is how fast the gain comes back after a peak.
    explicit SoftLimiter(int sampleRate, float threshold = 0.9f, float ceiling = 0.98f,
                         float releaseSeconds = 0.08f);

    // Limits interleaved frames in place. Every output sample stays below the ceiling.
    void process(float* samples, size_t frames, int channels);

private:
    // The peak a frame of envelope `e` is brought to: e up to the threshold, then a knee that
    // approaches the ceiling without reaching it.
    float shapedPeak(float e) const;

    float m_threshold;
    float m_ceiling;
    float m_release;  // envelope decay per frame
    float m_envelope = 0;
};

}  // namespace gx
