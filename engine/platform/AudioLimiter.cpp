/*
 * Scales each frame of interleaved samples by one shared gain, which drops at once and recovers
 * gradually.
 */
#include "engine/platform/AudioLimiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioLimiter::AudioLimiter(int sampleRate, int channels)
    : m_channels(std::max(1, channels)),
      m_releaseStep(1.0f -
                    std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(std::max(1, sampleRate))))) {}

void AudioLimiter::process(float* samples, size_t frames) {
    for (size_t frame = 0; frame < frames; ++frame) {
        float* first = samples + frame * static_cast<size_t>(m_channels);
        float peak = 0.0f;
        for (int c = 0; c < m_channels; ++c) peak = std::max(peak, std::fabs(first[c]));
        const float allowed = peak > kCeiling ? kCeiling / peak : 1.0f;
        // A peak of 1.888 allows 0.944 / 1.888 = 0.5, taken immediately; afterwards each frame
        // regains `m_releaseStep` of the remaining gap to 1.
        m_gain = std::min(allowed, m_gain + (1.0f - m_gain) * m_releaseStep);
        for (int c = 0; c < m_channels; ++c) first[c] *= m_gain;
    }
}

}  // namespace engine
