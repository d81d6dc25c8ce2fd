#pragma once

#include <cstddef>
#include <cstdint>

// Where the lockstep hands a finished datagram: an ENet peer in play, a simulated link in tests.
// Delivery is not promised; the lockstep repeats what the peer has not acknowledged.
class FyNetLink {
public:
    virtual ~FyNetLink() = default;
    virtual void send(const uint8_t* data, size_t size) = 0;
};
