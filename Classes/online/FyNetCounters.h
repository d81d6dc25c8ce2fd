#pragma once

#include <cstdint>

// What went over a link, both ways. A malformed datagram failed a check (the reader's, or the
// lockstep's: a wrong token, a frame outside the window, an input that contradicts one already
// received); a dropped one was sound but of no use (a stale copy, a packet of another stage).
struct FyNetCounters {
    uint64_t packetsIn = 0;
    uint64_t packetsOut = 0;
    uint64_t bytesIn = 0;
    uint64_t bytesOut = 0;
    uint64_t malformed = 0;
    uint64_t dropped = 0;
};
