#include "engine/platform/FramePacer.h"

#include <algorithm>
#include <cmath>

namespace engine {

void FramePacer::reset(double now) {
    m_last = now;
    m_owed = 0.0;
}

int FramePacer::framesDue(double now, double interval) {
    if (interval <= 0.0) return 1;
    m_owed += std::max(0.0, now - m_last);
    m_last = now;
    // A hair of tolerance so that 1/60 s measured as 0.0166666 still pays a frame.
    double due = std::floor((m_owed + 1e-7) / interval);
    if (due > m_maxFrames) {
        m_owed = 0.0;
        return m_maxFrames;
    }
    m_owed = std::max(0.0, m_owed - due * interval);
    return static_cast<int>(due);
}

double FramePacer::secondsUntilNextFrame(double interval) const {
    return std::max(0.0, interval - m_owed);
}

}  // namespace engine
