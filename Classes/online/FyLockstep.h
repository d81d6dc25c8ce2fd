#pragma once

#include <cstdint>
#include <string>

#include "FyNetClock.h"
#include "FyNetCounters.h"
#include "FyNetInput.h"
#include "FyNetPacket.h"

class FyNetLink;

// Lockstep with input delay: each side's input sampled while running frame F is applied at
// frame F + D on both sides, and a frame runs only when both its inputs are known. Frames
// before D have no input on either side. Every datagram repeats the local inputs the peer has
// not acknowledged, so a lost one costs no resend round trip. Every 60 frames both sides'
// state checksums are compared; a difference ends the match "out of sync", and 5 s without a
// sound datagram from the peer end it "connection lost".
//
// The caller drives it each frame: service() (pings, resends while waiting, notices silence),
// then while ready(), advance() with the local input (sent at once), and after each frame that
// ends a checksum interval, setChecksum().
class FyLockstep {
public:
    enum class End { None, OutOfSync, ConnectionLost, PeerLeft };

    static constexpr uint64_t kSilenceLimitMs = 5000;
    static constexpr uint64_t kPingIntervalMs = 500;
    static constexpr uint64_t kResendIntervalMs = 25;  // more than a display frame

    // D for a measured round trip: half of it in frames, rounded up, plus one, within 1-10.
    static int delayForRoundTrip(uint64_t roundTripMs);

    FyLockstep(FyNetLink* link, FyNetClock clock, int delay, bool localIsSide1, uint64_t token);

    int delay() const { return m_nDelay; }
    // The next frame to run (the number of frames run so far).
    int frame() const { return m_nFrame; }
    // Both inputs of frame() are known and the match has not ended.
    bool ready() const;
    // Runs frame(): records `localBits` as the local input of frame() + D and returns frame()'s
    // pair of inputs by side. Call only when ready().
    FyNetInputPair advance(uint8_t localBits);
    // The match state after `frame` frames (a multiple of the checksum interval).
    void setChecksum(uint32_t frame, uint64_t checksum);
    // One datagram from the peer, checked before any of it is used.
    void receive(const uint8_t* data, size_t size);
    // Pings, sends again what the peer has not acknowledged when nothing went out for a display
    // frame, and ends the match after the peer's silence.
    void service();
    // Ends the match here and tells the peer (a player leaving).
    void quit();

    End end() const { return m_eEnd; }
    const char* endMessage() const;
    // The match is on but the peer's input for frame() has not come yet (the waiting mark).
    bool waitingForPeer() const { return m_eEnd == End::None && !ready(); }
    // The last measured round trip, or -1 before the first pong.
    int roundTripMs() const { return m_nRoundTripMs; }
    const FyNetCounters& counters() const { return m_counters; }
    // Bytes a second each way since the start.
    double bytesPerSecondOut() const;
    double bytesPerSecondIn() const;

private:
    static constexpr int kRing = 256;  // frames of inputs kept, far beyond the window
    static constexpr int kChecksumsKept = 8;
    struct Checksum {
        uint32_t frame = 0;
        uint64_t sum = 0;
        bool known = false;
        bool compared = false;
    };

    void handleInputs(const FyNetPacket& packet);
    void handlePong(const FyNetPacket& packet);
    void compareChecksum(uint32_t frame);
    void sendInputs();
    void send(const FyNetPacket& packet);
    void finish(End end, bool tellPeer);
    uint64_t now() const { return m_clock(); }

    FyNetLink* m_pLink;
    FyNetClock m_clock;
    int m_nDelay;
    bool m_bLocalIsSide1;
    uint64_t m_nToken;

    int m_nFrame = 0;
    int m_nLocalNext;    // the next local frame to sample; frames before it are known here
    int m_nRemoteKnown;  // frames [0, m_nRemoteKnown) of the peer are known here
    int m_nPeerAck;      // frames [0, m_nPeerAck) of ours are known to the peer
    uint8_t m_localBits[kRing] = {};
    uint8_t m_remoteBits[kRing] = {};
    Checksum m_ownChecksums[kChecksumsKept];
    Checksum m_peerChecksums[kChecksumsKept];
    bool m_bHasLatestChecksum = false;
    uint32_t m_nLatestChecksumFrame = 0;
    uint64_t m_nLatestChecksum = 0;

    uint64_t m_nStartMs;
    uint64_t m_nLastHeardMs;
    uint64_t m_nLastSentMs = 0;
    bool m_bSentOnce = false;
    uint64_t m_nLastPingMs = 0;
    bool m_bPinged = false;
    uint32_t m_pingStamps[4] = {};
    int m_nPingsSent = 0;
    int m_nRoundTripMs = -1;

    End m_eEnd = End::None;
    FyNetCounters m_counters;
};
