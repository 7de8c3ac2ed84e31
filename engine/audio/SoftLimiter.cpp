// The soft limiter: an instant-attack, exponential-release peak envelope shared by all channels of
// a frame (the stereo image stays put) and an exponential knee between threshold and ceiling.
#include "engine/audio/SoftLimiter.h"

#include <algorithm>
#include <cmath>

namespace gx {

SoftLimiter::SoftLimiter(int sampleRate, float threshold, float ceiling, float releaseSeconds)
    : m_threshold(threshold),
      m_ceiling(std::max(ceiling, threshold + 1e-3f)),
      m_release(
          std::exp(-1.0f / (std::max(releaseSeconds, 1e-3f) * static_cast<float>(std::max(sampleRate, 1))))) {
}

float SoftLimiter::shapedPeak(float e) const {
    if (e <= m_threshold) return e;
    const float room = m_ceiling - m_threshold;
    // Slope 1 at the threshold, so the knee has no corner.
    return m_threshold + room * (1.0f - std::exp(-(e - m_threshold) / room));
}

void SoftLimiter::process(float* samples, size_t frames, int channels) {
    const size_t n = static_cast<size_t>(std::max(channels, 1));
    for (size_t f = 0; f < frames; ++f) {
        float* frame = samples + f * n;
        float peak = 0;
        for (size_t c = 0; c < n; ++c) peak = std::max(peak, std::fabs(frame[c]));
        // Instant attack: the envelope is never below the frame's peak, so no sample passes the knee.
        m_envelope = peak > m_envelope ? peak : peak + (m_envelope - peak) * m_release;
        if (m_envelope <= m_threshold) continue;
        const float gain = shapedPeak(m_envelope) / m_envelope;
        for (size_t c = 0; c < n; ++c) frame[c] *= gain;
    }
}

}  // namespace gx
