#pragma once

#include <cstdint>

namespace engine {

// Time of day, replaceable so that tests and the deterministic mode control it.
struct TimeOfDay {
    int64_t seconds = 0;       // since the Unix epoch
    int64_t microseconds = 0;  // 0..999999
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimeOfDay now() const = 0;
    // Seconds of real time since an arbitrary start, for pacing the main loop.
    virtual double monotonicSeconds() const = 0;
};

class SystemClock : public Clock {
public:
    TimeOfDay now() const override;
    double monotonicSeconds() const override;
};

// A clock that moves only when told: `advance` is called by the director once per frame in
// the deterministic mode.
class ManualClock : public Clock {
public:
    explicit ManualClock(TimeOfDay start = {1767225600, 0}) : m_start(start) {}
    // A start that a seed alone decides: within the hour after noon (UTC) of 1 January 2026,
    // to the microsecond, so that seeded runs repeat and different seeds start apart.
    static TimeOfDay startOfSeed(long seed);
    TimeOfDay now() const override;
    double monotonicSeconds() const override { return m_monotonic; }
    void advance(double seconds) {
        m_monotonic += seconds;
        m_sinceStart += seconds;
    }
    void set(TimeOfDay time) {
        m_start = time;
        m_sinceStart = 0.0;
    }

private:
    // Kept as a sum of seconds and rounded once, so frame times add up without drift.
    TimeOfDay m_start;
    double m_sinceStart = 0.0;
    double m_monotonic = 0.0;
};

}  // namespace engine
