#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

// Milliseconds on a clock that only goes forward. The network layer reads time only through
// one of these, so tests drive it by hand and nothing there waits on the wall clock.
using FyNetClock = std::function<uint64_t()>;

inline uint64_t fyNetSteadyMilliseconds() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
