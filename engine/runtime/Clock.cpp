/*
 * Supplies the time of day and a steady time for pacing, from the system or from seconds added by
 * hand.
 */
#include "engine/runtime/Clock.h"

#include <chrono>
#include <cmath>

namespace engine {

TimeOfDay SystemClock::now() const {
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count();
    return {micros / 1000000, micros % 1000000};
}

double SystemClock::monotonicSeconds() const {
    // The start is fixed by the first call, so results count from about zero.
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TimeOfDay ManualClock::now() const {
    int64_t micros = m_start.microseconds + static_cast<int64_t>(std::llround(m_sinceStart * 1e6));
    int64_t seconds = m_start.seconds + micros / 1000000;
    micros %= 1000000;
    // Division truncates towards zero, so a time before the start needs a borrow: 5 s moved by
    // -0.25 s gives -250000, which becomes 4 s and 750000.
    if (micros < 0) {
        micros += 1000000;
        seconds -= 1;
    }
    return {seconds, micros};
}

}  // namespace engine
