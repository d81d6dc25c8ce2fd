// The network packet reader: any datagram is refused or read; one that is read writes back to
// the same bytes (there is one encoding of each packet), and a lockstep that receives it never
// runs a frame whose input has not come, nor takes an input that breaks the bits' range.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FyLockstep.h"
#include "FyNetPacket.h"
#include "engine/base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;

    FyNetPacket packet;
    const FyNetFault fault = FyNetPacket::read(data, size, &packet);
    if (fault == FyNetFault::None) {
        uint8_t again[kFyNetMaxPacket];
        const size_t written = packet.write(again);
        if (written != size || std::memcmp(again, data, size) != 0) {
            std::fprintf(stderr, "a packet read does not write back to its bytes\n");
            std::abort();
        }
    }

    // A lockstep that trusts the datagram's token, so that its checks past the token are reached.
    uint64_t now = 1000;
    const uint64_t token = fault == FyNetFault::None ? packet.token : 0;
    FyLockstep lockstep(
        nullptr, [&now] { return now; }, 2, true, token);
    for (int i = 0; i < 3; ++i) {
        if (lockstep.ready()) lockstep.advance(0x1f);
    }
    lockstep.receive(data, size);
    lockstep.receive(data, size);
    for (int i = 0; i < 8 && lockstep.ready(); ++i) {
        const FyNetInputPair pair = lockstep.advance(0);
        if (!FyNetInput::valid(pair.side1) || !FyNetInput::valid(pair.side2)) std::abort();
    }
    // Nothing arrived from the peer but this one datagram: the lockstep is at most past it.
    const int64_t reached = fault == FyNetFault::None ? int64_t{packet.first} + packet.count : 0;
    if (lockstep.frame() > 2 + reached) std::abort();
    now += 6000;
    lockstep.service();
    return 0;
}
