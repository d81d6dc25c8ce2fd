#pragma once

namespace engine {

// Fixed frames against real time: the time that has passed is paid out in whole frame
// intervals, at most `maxFramesPerDraw` before each drawing; a longer backlog (a stall, a
// debugger) is dropped rather than replayed, so the game slows down instead of jumping.
class FramePacer {
public:
    static constexpr int kDefaultMaxFramesPerDraw = 4;

    explicit FramePacer(int maxFramesPerDraw = kDefaultMaxFramesPerDraw) : m_maxFrames(maxFramesPerDraw) {}

    // Starts counting at `now` (seconds of a monotonic clock) with nothing owed.
    void reset(double now);
    // How many frames of `interval` seconds to run at `now`.
    int framesDue(double now, double interval);
    // Seconds until the next frame falls due.
    double secondsUntilNextFrame(double interval) const;

private:
    int m_maxFrames;
    double m_last = 0.0;
    double m_owed = 0.0;
};

}  // namespace engine
