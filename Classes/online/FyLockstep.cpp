/*
 * Runs one side of a match in which a frame advances only when both players' inputs for it are in.
 * advance() stores the local input D frames ahead and sends it. receive() checks a datagram and
 * moves the peer's input and ack counters forward, and ready() compares those counters with the
 * frame number. service() keeps the exchange alive while frames wait: it pings, resends and
 * notices silence. Whatever ends the match goes through finish(), after which datagrams are only
 * counted.
 */
#include "FyLockstep.h"

#include <algorithm>

#include "FyNetLink.h"
#include "engine/base/Log.h"

namespace {
constexpr uint32_t kLongestRoundTripMs = 10000;  // a pong later than this is no measurement
}  // namespace

// The cap on the round trip keeps the product far from overflow and changes no result, since such
// values end at the largest delay anyway. For 100 ms the half trip is (300 + 99) / 100 = 3 frames,
// and the spare frame makes it 4.
int FyLockstep::delayForRoundTrip(uint64_t roundTripMs) {
    // Half the round trip in 1/60 s frames, rounded up: rtt * 60 / 2000 = rtt * 3 / 100.
    const uint64_t frames = (std::min<uint64_t>(roundTripMs, 100000) * 3 + 99) / 100;
    return static_cast<int>(std::clamp<uint64_t>(frames + 1, kFyNetMinDelay, kFyNetMaxDelay));
}

// The three input counters start at the clamped delay, not the raw argument: frames 0 to D - 1
// carry no input, so both sides count them as known and can run them before any datagram arrives.
FyLockstep::FyLockstep(FyNetLink* link, FyNetClock clock, int delay, bool localIsSide1, uint64_t token)
    : m_pLink(link),
      m_clock(std::move(clock)),
      m_nDelay(std::clamp(delay, kFyNetMinDelay, kFyNetMaxDelay)),
      m_bLocalIsSide1(localIsSide1),
      m_nToken(token),
      m_nLocalNext(m_nDelay),
      m_nRemoteKnown(m_nDelay),
      m_nPeerAck(m_nDelay) {
    m_nStartMs = now();
    m_nLastHeardMs = m_nStartMs;
}

// m_nLocalNext is m_nFrame + D at every call, because advance() raises both together. What really
// holds a frame back is the peer's input, or 255 local inputs still without an ack.
bool FyLockstep::ready() const {
    // The last condition keeps every unacknowledged input in the ring; the peer's acks lag by
    // a round trip, far less than the ring holds.
    return m_eEnd == End::None && m_nFrame < m_nRemoteKnown && m_nFrame < m_nLocalNext &&
           m_nLocalNext - m_nPeerAck < kRing - 1;
}

FyNetInputPair FyLockstep::advance(uint8_t localBits) {
    // A call made too early moves no counter and sends nothing; it returns an empty pair.
    if (!ready()) {
        engine::assertFailed("FyLockstep::advance before both inputs are known");
        return {};
    }
    // With D = 3, the call that runs frame 10 stores this input for frame 13 and returns the pair
    // of frame 10. Bits outside the mask must go, as the peer's reader refuses a whole packet over
    // one of them.
    m_localBits[m_nLocalNext % kRing] = localBits & FyNetInput::kAllBits;
    ++m_nLocalNext;
    const int f = m_nFrame++;
    const uint8_t local = f < m_nDelay ? 0 : m_localBits[f % kRing];
    const uint8_t remote = f < m_nDelay ? 0 : m_remoteBits[f % kRing];
    // Sent at once: a press waits for nothing but the delay and the link.
    sendInputs();
    // Ordered by side, not by local and remote, so that both programs feed the same pair to the
    // match.
    return m_bLocalIsSide1 ? FyNetInputPair{local, remote} : FyNetInputPair{remote, local};
}

void FyLockstep::setChecksum(uint32_t frame, uint64_t checksum) {
    // Frame 0 and frames between intervals are ignored, as is any checksum after the end.
    if (frame == 0 || frame % kFyNetChecksumInterval != 0 || m_eEnd != End::None) return;
    // Slots are reused every 8 intervals: with 60 frames each, frame 540 (9 % 8 = 1) takes the
    // slot of frame 60.
    Checksum& slot = m_ownChecksums[(frame / kFyNetChecksumInterval) % kChecksumsKept];
    slot = Checksum{frame, checksum, true, false};
    // From here each Inputs packet repeats the newest checksum until the next replaces it, so one
    // lost datagram does not lose it.
    m_bHasLatestChecksum = true;
    m_nLatestChecksumFrame = frame;
    m_nLatestChecksum = checksum;
    compareChecksum(frame);
}

// Called when either checksum is stored, so whichever comes second does the comparing. The frame
// tests reject a slot still holding an older interval, and the compared flag stops repeats from
// comparing again.
void FyLockstep::compareChecksum(uint32_t frame) {
    const int index = (frame / kFyNetChecksumInterval) % kChecksumsKept;
    Checksum& own = m_ownChecksums[index];
    Checksum& peer = m_peerChecksums[index];
    if (!own.known || !peer.known || own.frame != frame || peer.frame != frame || own.compared) return;
    own.compared = peer.compared = true;
    if (own.sum != peer.sum) {
        engine::log("online: the state after frame %u differs from the other side's", frame);
        finish(End::OutOfSync, true);
    }
}

void FyLockstep::receive(const uint8_t* data, size_t size) {
    ++m_counters.packetsIn;
    m_counters.bytesIn += size;
    if (m_eEnd != End::None) {
        ++m_counters.dropped;
        return;
    }
    FyNetPacket packet;
    if (FyNetPacket::read(data, size, &packet) != FyNetFault::None) {
        ++m_counters.malformed;
        return;
    }
    // Types are sorted out before the token is looked at: handshake packets carry no token, and a
    // late one should count as dropped, not malformed.
    switch (packet.type) {
        case FyNetPacketType::Inputs:
        case FyNetPacketType::Ping:
        case FyNetPacketType::Pong:
        case FyNetPacketType::Bye:
            break;
        default:
            ++m_counters.dropped;
            return;  // the handshake is over
    }
    if (packet.token != m_nToken) {
        ++m_counters.malformed;
        return;
    }
    switch (packet.type) {
        case FyNetPacketType::Inputs:
            handleInputs(packet);
            break;
        case FyNetPacketType::Ping: {
            // Only a packet that passed the token check puts off the silence limit.
            m_nLastHeardMs = now();
            FyNetPacket pong;
            pong.type = FyNetPacketType::Pong;
            pong.token = m_nToken;
            // The stamp goes back unchanged, so the pinging side measures with its own clock
            // alone.
            pong.stamp = packet.stamp;
            send(pong);
            break;
        }
        case FyNetPacketType::Pong:
            handlePong(packet);
            break;
        case FyNetPacketType::Bye:
            m_nLastHeardMs = now();
            // No Bye is sent in answer, since the peer has already ended. A Quit becomes PeerLeft
            // here.
            finish(packet.byeReason == FyNetByeReason::OutOfSync        ? End::OutOfSync
                   : packet.byeReason == FyNetByeReason::ConnectionLost ? End::ConnectionLost
                                                                        : End::PeerLeft,
                   false);
            break;
        default:
            break;
    }
}

void FyLockstep::handleInputs(const FyNetPacket& p) {
    // Everything is checked before anything is used: a packet is taken whole or not at all.
    const int ack = static_cast<int>(p.ack);
    const int first = static_cast<int>(p.first);
    const int end = first + p.count;
    // The peer runs at most D frames past ours and samples D frames past that.
    const int window = m_nFrame + 2 * m_nDelay;
    // An ack cannot lie below D, where both sides start, nor beyond the inputs sampled here so
    // far.
    if (ack < m_nDelay || ack > m_nLocalNext) {
        ++m_counters.malformed;
        return;
    }
    // With D = 3 at frame 10 the window is 16: the peer can have run up to frame 13 with our
    // inputs and sampled 3 more.
    if (p.count > 0 && (first < m_nDelay || end > window)) {
        ++m_counters.malformed;
        return;
    }
    // The peer cannot have finished more frames than our inputs allow, which is m_nFrame + D.
    if (p.hasChecksum && static_cast<int64_t>(p.checksumFrame) > m_nFrame + m_nDelay) {
        ++m_counters.malformed;
        return;
    }
    if (p.count > 0 && first > m_nRemoteKnown) {
        ++m_counters.dropped;  // leaves a gap: an honest peer starts at our ack
        return;
    }
    // A peer resends from our last ack that reached it, which lags by a round trip's frames;
    // one that starts further back than the ring reaches is not an honest peer.
    if (p.count > 0 && first <= m_nRemoteKnown - kRing) {
        ++m_counters.malformed;
        return;
    }
    // Frames sent again must match what is stored; the check above ensures that the ring still
    // holds them.
    for (int f = first; f < std::min(end, m_nRemoteKnown); ++f) {
        if (m_remoteBits[f % kRing] != p.bits[f - first]) {
            ++m_counters.malformed;  // contradicts an input already applied or queued
            return;
        }
    }

    m_nLastHeardMs = now();
    // Datagrams can arrive out of order, so an older ack must not move the counter back.
    m_nPeerAck = std::max(m_nPeerAck, ack);
    // Only new frames are written. With 20 known, a packet of frames 18 to 22 has 18 and 19
    // compared above, stores 20 to 22 and makes 23 known.
    for (int f = std::max(first, m_nRemoteKnown); f < end; ++f) m_remoteBits[f % kRing] = p.bits[f - first];
    if (p.count > 0) m_nRemoteKnown = std::max(m_nRemoteKnown, end);
    if (p.hasChecksum) {
        Checksum& slot = m_peerChecksums[(p.checksumFrame / kFyNetChecksumInterval) % kChecksumsKept];
        // A repeat of a checksum already held leaves the slot alone, so its compared flag
        // survives.
        if (slot.frame != p.checksumFrame || !slot.known) {
            slot = Checksum{p.checksumFrame, p.checksum, true, false};
        } else if (slot.sum != p.checksum) {
            ++m_counters.malformed;  // the same frame's checksum told twice, differently
            return;
        }
        compareChecksum(p.checksumFrame);
    }
}

// Accepts a pong only if its stamp is among the last four pings. The 32-bit subtraction stays
// right when the millisecond count wraps.
void FyLockstep::handlePong(const FyNetPacket& p) {
    const uint32_t at = static_cast<uint32_t>(now());
    for (uint32_t& stamp : m_pingStamps) {
        if (stamp != 0 && stamp == p.stamp) {
            const uint32_t roundTrip = at - p.stamp;
            stamp = 0;  // a copy of the same pong measures nothing
            if (roundTrip <= kLongestRoundTripMs) m_nRoundTripMs = static_cast<int>(roundTrip);
            m_nLastHeardMs = now();
            return;
        }
    }
    ++m_counters.dropped;
}

void FyLockstep::service() {
    if (m_eEnd != End::None) return;
    const uint64_t t = now();
    if (t - m_nLastHeardMs > kSilenceLimitMs) {
        engine::log("online: nothing from the other side for %llu ms",
                    static_cast<unsigned long long>(t - m_nLastHeardMs));
        finish(End::ConnectionLost, true);
        return;
    }
    // The flag makes the first call ping at once, even on a clock that starts near zero.
    if (!m_bPinged || t - m_nLastPingMs >= kPingIntervalMs) {
        m_bPinged = true;
        m_nLastPingMs = t;
        FyNetPacket ping;
        ping.type = FyNetPacketType::Ping;
        ping.token = m_nToken;
        ping.stamp = static_cast<uint32_t>(t) | 1;  // never 0, the empty slot
        // Pings are at least 500 ms apart, so a stamp stays for at least 2 s before its slot is
        // reused; a pong after that matches nothing.
        m_pingStamps[m_nPingsSent++ % 4] = ping.stamp;
        send(ping);
    }
    // While waiting, the acks and the unacknowledged inputs go again every other display frame.
    if (!m_bSentOnce || t - m_nLastSentMs >= kResendIntervalMs) sendInputs();
}

// Sends even when no input is outstanding, because the packet also carries the ack and the
// checksum.
void FyLockstep::sendInputs() {
    FyNetPacket p;
    p.type = FyNetPacketType::Inputs;
    p.token = m_nToken;
    p.ack = static_cast<uint32_t>(m_nRemoteKnown);
    p.first = static_cast<uint32_t>(m_nPeerAck);
    // With 18 acknowledged and 23 next, frames 18 to 22 go out. If more are waiting than fit, the
    // oldest go first, so the peer sees no gap.
    const int count = std::min(m_nLocalNext - m_nPeerAck, kFyNetMaxInputsPerPacket);
    p.count = static_cast<uint8_t>(count);
    for (int i = 0; i < count; ++i) p.bits[i] = m_localBits[(m_nPeerAck + i) % kRing];
    p.hasChecksum = m_bHasLatestChecksum;
    p.checksumFrame = m_nLatestChecksumFrame;
    p.checksum = m_nLatestChecksum;
    send(p);
    m_bSentOnce = true;
    // An advance() also resets this time, so service() resends only when frames have stopped
    // flowing.
    m_nLastSentMs = now();
}

// The buffer lives on the stack, so the pointer given to the link is good only during the call.
void FyLockstep::send(const FyNetPacket& packet) {
    uint8_t buffer[kFyNetMaxPacket];
    const size_t size = packet.write(buffer);
    ++m_counters.packetsOut;
    m_counters.bytesOut += size;
    if (m_pLink) m_pLink->send(buffer, size);
}

// End has no value for leaving oneself: this side also ends as PeerLeft, while the Bye says Quit.
void FyLockstep::quit() {
    finish(End::PeerLeft, true);
}

// The first end stands and later ones are ignored. It is set before the log line, which reads it
// through endMessage().
void FyLockstep::finish(End end, bool tellPeer) {
    if (m_eEnd != End::None) return;
    m_eEnd = end;
    if (tellPeer) {
        FyNetPacket bye;
        bye.type = FyNetPacketType::Bye;
        bye.token = m_nToken;
        bye.byeReason = end == End::OutOfSync        ? FyNetByeReason::OutOfSync
                        : end == End::ConnectionLost ? FyNetByeReason::ConnectionLost
                                                     : FyNetByeReason::Quit;
        send(bye);
    }
    engine::log("online: the match ends at frame %d: %s", m_nFrame, endMessage());
}

const char* FyLockstep::endMessage() const {
    switch (m_eEnd) {
        case End::None:
            return "";
        case End::OutOfSync:
            return "out of sync";
        case End::ConnectionLost:
            return "connection lost";
        case End::PeerLeft:
            return "the other side left the match";
    }
    return "";
}

// An average over the whole match, not a current rate: 6000 bytes in 2000 ms give 3000. Zero
// elapsed time gives 0 instead of a division by zero.
double FyLockstep::bytesPerSecondOut() const {
    const uint64_t elapsed = now() - m_nStartMs;
    return elapsed == 0 ? 0.0
                        : static_cast<double>(m_counters.bytesOut) * 1000.0 / static_cast<double>(elapsed);
}

double FyLockstep::bytesPerSecondIn() const {
    const uint64_t elapsed = now() - m_nStartMs;
    return elapsed == 0 ? 0.0
                        : static_cast<double>(m_counters.bytesIn) * 1000.0 / static_cast<double>(elapsed);
}
