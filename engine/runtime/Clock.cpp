/*
 * Gives the time either from the system's clocks or from a set start plus an offset that grows
 * only through advance.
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
    // Set by the first call and shared by all instances, so readings count from that call.
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TimeOfDay ManualClock::startOfSeed(long seed) {
    // splitmix64: neighbouring seeds land far apart.
    uint64_t h = static_cast<uint64_t>(seed) + 0x9e3779b97f4a7c15ull;
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
    h ^= h >> 31;
    constexpr int64_t kNoonFirstJanuary2026 = 1767268800;
    return {kNoonFirstJanuary2026 + static_cast<int64_t>(h % 3600u),
            static_cast<int64_t>((h >> 32) % 1000000u)};
}

TimeOfDay ManualClock::now() const {
    int64_t micros = m_start.microseconds + static_cast<int64_t>(std::llround(m_sinceStart * 1e6));
    int64_t seconds = m_start.seconds + micros / 1000000;
    micros %= 1000000;
    // Division truncates towards zero, so a negative sum needs a borrow: -250000 leaves 0 seconds
    // and -250000, which becomes 750000 microseconds of the second before.
    if (micros < 0) {
        micros += 1000000;
        seconds -= 1;
    }
    return {seconds, micros};
}

}  // namespace engine
