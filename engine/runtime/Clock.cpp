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
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void ManualClock::advance(double seconds) {
    m_monotonic += seconds;
    int64_t micros = m_now.microseconds + static_cast<int64_t>(std::llround(seconds * 1e6));
    m_now.seconds += micros / 1000000;
    m_now.microseconds = micros % 1000000;
    if (m_now.microseconds < 0) {
        m_now.microseconds += 1000000;
        m_now.seconds -= 1;
    }
}

}  // namespace engine
