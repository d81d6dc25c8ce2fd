#pragma once

#include <cstddef>

namespace engine {

// Keeps the mixed output below full scale. Every sound peaks at −3 dB on its own, so a hit over
// the music (or two effects at once) sums past 1.0; the mixer works in floats, and this turns
// the gain down at once wherever a frame would pass the ceiling and lets it back up over the
// release time. Quiet passages pass unchanged, so the mix loses only its rare peaks, not its
// loudness. It runs on the audio thread and holds no state but its gain.
class AudioLimiter {
public:
    static constexpr float kCeiling = 0.944f;  // −0.5 dBFS
    static constexpr float kReleaseSeconds = 0.08f;

    AudioLimiter(int sampleRate, int channels);

    // Interleaved samples, `frames` frames of the channel count, limited in place.
    void process(float* samples, size_t frames);
    float gain() const { return m_gain; }

private:
    int m_channels;
    float m_releaseStep;  // the share of the way back to 1 gained per frame
    float m_gain = 1.0f;
};

}  // namespace engine
