// The limiter on the mixed output: what passes the ceiling is brought under it, quiet sound
// passes untouched, and the gain comes back after a peak.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/platform/AudioLimiter.h"

namespace {

using engine::AudioLimiter;

constexpr int kRate = 44100;
constexpr float kTwoPi = 6.2831853f;

// Interleaved stereo: a tone at `amplitude`, with `burst` added between two times (seconds).
std::vector<float> tone(float seconds, float amplitude, float burst = 0, float from = 0, float to = 0) {
    const size_t frames = static_cast<size_t>(seconds * kRate);
    std::vector<float> samples(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / kRate;
        float value = amplitude * std::sin(kTwoPi * 220.0f * t);
        if (t >= from && t < to) value += burst * std::sin(kTwoPi * 1760.0f * t);
        samples[2 * i] = value;
        samples[2 * i + 1] = -value;
    }
    return samples;
}

float peak(const std::vector<float>& samples, size_t first = 0, size_t last = SIZE_MAX) {
    float result = 0;
    for (size_t i = first; i < std::min(last, samples.size()); ++i)
        result = std::max(result, std::fabs(samples[i]));
    return result;
}

double rmsDb(const std::vector<float>& samples) {
    double sum = 0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return 10.0 * std::log10(sum / static_cast<double>(samples.size()));
}

void limit(std::vector<float>& samples) {
    AudioLimiter limiter(kRate, 2);
    // In the device's buffers of 1024 frames, as the mixer hands them over.
    for (size_t frame = 0; frame < samples.size() / 2; frame += 1024)
        limiter.process(samples.data() + 2 * frame, std::min<size_t>(1024, samples.size() / 2 - frame));
}

TEST(AudioLimiterTest, QuietSoundPassesUnchanged) {
    std::vector<float> samples = tone(1.0f, 0.7f);
    const std::vector<float> original = samples;
    limit(samples);
    EXPECT_EQ(samples, original);
}

TEST(AudioLimiterTest, SumsPastFullScaleStayUnderTheCeiling) {
    // Music at −3 dB with effects of −3 dB on top, now and then: peaks up to 1.41.
    for (float burst : {0.3f, 0.707f, 2.0f}) {
        SCOPED_TRACE(burst);
        std::vector<float> samples = tone(2.0f, 0.707f, burst, 0.5f, 0.6f);
        ASSERT_GT(peak(samples), AudioLimiter::kCeiling);
        limit(samples);
        EXPECT_LE(peak(samples), AudioLimiter::kCeiling + 1e-6f);
    }
}

TEST(AudioLimiterTest, TheGainComesBackAfterAPeakAndTheMixKeepsItsLoudness) {
    // Ten hits of a tenth of a second in ten seconds, as in a rally.
    std::vector<float> samples = tone(10.0f, 0.707f);
    const std::vector<float> music = samples;
    for (int hit = 0; hit < 10; ++hit) {
        const std::vector<float> burst = tone(10.0f, 0.0f, 0.707f, hit + 0.2f, hit + 0.3f);
        for (size_t i = 0; i < samples.size(); ++i) samples[i] += burst[i];
    }
    const double before = rmsDb(samples);
    limit(samples);
    EXPECT_LE(peak(samples), AudioLimiter::kCeiling + 1e-6f);
    EXPECT_GT(rmsDb(samples), before - 1.0);
    // Half a second after the last hit the music plays at its own level again.
    const size_t later = static_cast<size_t>(9.8 * kRate) * 2;
    EXPECT_NEAR(peak(samples, later), peak(music, later), 1e-3f);
}

}  // namespace
