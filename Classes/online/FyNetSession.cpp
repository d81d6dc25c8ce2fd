/*
 * Opens an ENet socket for one match, takes two programs through a handshake and then passes
 * datagrams to a lockstep. host() or join() starts from Idle, and repeated service() calls drive
 * everything after that by draining ENet's events, routing each payload through onDatagram() and
 * running the timers. The joiner's Hello is answered by a Refuse, or by a few pings that measure
 * the round trip and then a Welcome, after which both sides build the lockstep with the same
 * token. m_eState decides what a datagram may do, and end() is the one way into Ended. Sessions
 * share only a locked table, which lets an ENet callback find the session behind a host.
 */
#include "FyNetSession.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <utility>
#include <vector>

#include "FyNetAddress.h"
#include "FyNetLink.h"
#include "FyNetMemory.h"
#include "engine/base/Log.h"

namespace {

// Unsequenced traffic, pings included, uses the first channel and reliable handshake packets the
// second. kChannels is the count given to ENet when a host is created and when a connection is
// started.
enum Channel : uint8_t { kInputsChannel = 0, kHandshakeChannel = 1, kChannels = 2 };

void* ENET_CALLBACK enetAllocate(size_t size) {
    return FyNetMemory::allocate(size);
}

void ENET_CALLBACK enetRelease(void* block) {
    FyNetMemory::release(block);
}

// The static's initialiser runs once per process, however many sessions open, and its result is
// kept: after a failure, later calls return false without trying again.
bool initialiseEnet() {
    // Its memory from our lists, so that steady frames allocate nothing (FyNetMemory).
    static const bool ok = [] {
        // A match has some dozens of packets and commands alive at once, more on a lossy link.
        FyNetMemory::reserve(64);
        // ENet accepts malloc and free only as a pair, since a block from one allocator must go
        // back to the same one.
        ENetCallbacks callbacks{};
        callbacks.malloc = enetAllocate;
        callbacks.free = enetRelease;
        return enet_initialize_with_callbacks(ENET_VERSION, &callbacks) == 0;
    }();
    return ok;
}

// A fresh 64-bit number from the system, never from the game's random source (which only the
// match may draw from, identically on both sides).
uint64_t freshNonce() {
    // One draw is shifted into the upper 32 bits and another fills the lower 32.
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device() ^ 1;
}

// Both sides must pass the host's nonce first or their tokens differ. The joiner's nonce is
// rotated left by 29 bits (29 + 35 = 64, so no bit is lost), which keeps the two from being
// interchangeable and stops equal nonces from cancelling out. The shifts and multiplications then
// spread each input bit over the result; unsigned overflow just wraps.
uint64_t sessionToken(uint64_t hostNonce, uint64_t joinerNonce) {
    uint64_t x = hostNonce ^ ((joinerNonce << 29) | (joinerNonce >> 35)) ^ 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Each ENet host's session, for the datagrams ENet itself would drop (see linkRefuses).
std::mutex g_sessionsLock;
// The pointers are not owned. open() adds an entry and the destructor removes it before the host
// is destroyed; every access holds g_sessionsLock.
std::vector<std::pair<const ENetHost*, FyNetSession*>> g_sessions;

// What ENet checks of a datagram before any of it is used, checked the same way beforehand so
// that what fails is counted: the header's size, the peer it names (its address and session),
// no compression (none is used), and the checksum. True when ENet would drop it.
bool linkRefuses(ENetHost* host) {
    const size_t size = host->receivedDataLength;
    // The sent time is optional in ENet's header, so the shortest header is the two bytes of the
    // peer field alone.
    constexpr size_t kShortHeader = offsetof(ENetProtocolHeader, sentTime);
    // The upper bound also keeps the memcpy into the fixed-size copy below within its array.
    if (size < kShortHeader || size > ENET_PROTOCOL_MAXIMUM_MTU) return true;
    const auto* header = reinterpret_cast<const ENetProtocolHeader*>(host->receivedData);
    // One 16-bit field packs two flag bits, two session bits and a 12-bit peer index. For example
    // 0x9000 gives the sent-time flag (0x8000), session 1 and peer 0.
    uint16_t peerId = ENET_NET_TO_HOST_16(header->peerID);
    const uint16_t flags = peerId & ENET_PROTOCOL_HEADER_FLAG_MASK;
    const uint8_t sessionId = static_cast<uint8_t>((peerId & ENET_PROTOCOL_HEADER_SESSION_MASK) >>
                                                   ENET_PROTOCOL_HEADER_SESSION_SHIFT);
    peerId &= ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    // The checksum's four bytes follow the header, as open() turns checksums on for every host.
    // That makes 4 + 4 = 8 bytes with a sent time and 2 + 4 = 6 without.
    const size_t headerSize =
        ((flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader) : kShortHeader) +
        sizeof(uint32_t);
    if (size < headerSize || (flags & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED)) return true;
    const ENetPeer* peer = nullptr;
    // The maximum peer ID means the sender has no peer number yet, as in a connection request.
    // There is no peer to compare with, and the checksum is then taken with a connection number of
    // 0.
    if (peerId != ENET_PROTOCOL_MAXIMUM_PEER_ID) {
        if (peerId >= host->peerCount) return true;
        peer = &host->peers[peerId];
        if (peer->state == ENET_PEER_STATE_DISCONNECTED || peer->state == ENET_PEER_STATE_ZOMBIE) return true;
        if (host->receivedAddress.host != peer->address.host ||
            host->receivedAddress.port != peer->address.port)
            return true;
        // Until the other side's peer number is known, the session bits are not compared.
        if (peer->outgoingPeerID < ENET_PROTOCOL_MAXIMUM_PEER_ID && sessionId != peer->incomingSessionID)
            return true;
    }
    // The checksum over the datagram with the connection's number in its place, on a copy.
    uint8_t copy[ENET_PROTOCOL_MAXIMUM_MTU];
    // The received bytes must stay as they are, because ENet verifies the same checksum itself
    // once this returns false. memcpy is used for the field since its offset, 2 or 4, need not be
    // aligned for a uint32_t.
    std::memcpy(copy, host->receivedData, size);
    uint32_t sent;
    std::memcpy(&sent, copy + headerSize - sizeof(uint32_t), sizeof sent);
    const uint32_t connectId = peer ? peer->connectID : 0;
    std::memcpy(copy + headerSize - sizeof(uint32_t), &connectId, sizeof connectId);
    ENetBuffer buffer;
    buffer.data = copy;
    buffer.dataLength = size;
    return enet_crc32(&buffer, 1) != sent;
}

// ENet calls this from enet_host_service() for each datagram, before parsing it; 0 lets ENet carry
// on and 1 says it has been dealt with. It takes g_sessionsLock, so that lock must not be held
// while a host is being serviced.
int ENET_CALLBACK interceptDatagram(ENetHost* host, ENetEvent* /*event*/) {
    if (!linkRefuses(host)) return 0;
    std::lock_guard<std::mutex> hold(g_sessionsLock);
    for (const auto& [known, session] : g_sessions) {
        if (known == host) session->countRefusedDatagram();
    }
    // Dropped here, as ENet would have.
    return 1;
}

// ENet copies the data, so callers may pass a stack buffer. A queued packet belongs to ENet; one
// that enet_peer_send() rejects still belongs to this function and is destroyed here. Without a
// peer nothing is sent.
void sendOn(ENetPeer* peer, Channel channel, const uint8_t* data, size_t size, uint32_t flags) {
    if (!peer) return;
    ENetPacket* packet = enet_packet_create(data, size, flags);
    if (packet && enet_peer_send(peer, channel, packet) != 0) enet_packet_destroy(packet);
}

}  // namespace

// The lockstep's datagrams go unsequenced: a late one is still of use, the lockstep sorts them.
class FyNetSession::Link : public FyNetLink {
public:
    explicit Link(ENetPeer* peer) : m_pPeer(peer) {}
    void send(const uint8_t* data, size_t size) override {
        sendOn(m_pPeer, kInputsChannel, data, size, ENET_PACKET_FLAG_UNSEQUENCED);
    }
    // service() sets this to null when ENet reports the disconnect, which turns later sends by the
    // lockstep into no-ops.
    ENetPeer* m_pPeer;
};

FyNetSession::FyNetSession(FyNetClock clock) : m_clock(std::move(clock)) {}

FyNetSession::~FyNetSession() {
    if (m_pHost) {
        // An end on its way out (a refusal and its reason, a last Bye): given a moment to be
        // taken, since a disconnect now would overtake it and the peer would hear only that.
        if (m_pPeer && m_pPeer->state == ENET_PEER_STATE_DISCONNECT_LATER) {
            // The system's clock, not the session's (a test's may stand still).
            ENetEvent event;
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLingerMs);
            // Stops at the peer's acknowledgement, at the time limit or on a service error. Each
            // pass waits at most 5 ms for an event, and packets that still arrive are destroyed
            // unread because a received packet belongs to the caller.
            while (m_pPeer && std::chrono::steady_clock::now() < until &&
                   enet_host_service(m_pHost, &event, 5) >= 0) {
                if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == m_pPeer) m_pPeer = nullptr;
                if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            }
        }
        if (m_pPeer) enet_peer_disconnect_now(m_pPeer, 0);
        enet_host_flush(m_pHost);
        {
            // Taken only after the loop above, whose servicing can run the intercept and lock the
            // same mutex. The entry must go before the host does, or the table would keep pointers
            // to freed objects.
            std::lock_guard<std::mutex> hold(g_sessionsLock);
            g_sessions.erase(std::remove_if(g_sessions.begin(), g_sessions.end(),
                                            [this](const auto& known) { return known.second == this; }),
                             g_sessions.end());
        }
        enet_host_destroy(m_pHost);
    }
}

bool FyNetSession::open(const std::string& bindAddress, uint16_t port, bool listen) {
    if (!initialiseEnet()) {
        engine::log("online: ENet could not be initialised");
        return false;
    }
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = port;
    if (!bindAddress.empty() && enet_address_set_host_ip(&address, bindAddress.c_str()) != 0) {
        engine::log("online: %s is not an IPv4 address", bindAddress.c_str());
        return false;
    }
    // A null address leaves the choice of port to the system, so `port` and `bindAddress` have no
    // effect on a joining socket. The single peer slot limits a session to one connection; the two
    // zeros set no bandwidth limit.
    m_pHost = enet_host_create(listen ? &address : nullptr, 1, kChannels, 0, 0);
    if (!m_pHost) {
        engine::log("online: cannot open UDP port %u", static_cast<unsigned>(port));
        return false;
    }
    // Both programs must set this, as it adds a field to every datagram. linkRefuses() counts on
    // that field being there.
    m_pHost->checksum = enet_crc32;
    m_pHost->intercept = interceptDatagram;
    std::lock_guard<std::mutex> hold(g_sessionsLock);
    g_sessions.emplace_back(m_pHost, this);
    return true;
}

bool FyNetSession::host(uint16_t port, const Identity& identity, const FyNetMatchStart& start, int fixedDelay,
                        const std::string& bindAddress) {
    // The state is tested first, so a second call cannot replace an open socket.
    if (m_eState != State::Idle || !open(bindAddress, port, true)) return false;
    m_bHost = true;
    m_identity = identity;
    m_start = start;
    m_nFixedDelay = fixedDelay;
    m_nNonce = freshNonce();
    m_eState = State::Waiting;
    // Asks the socket for its port, since a `port` of 0 lets the system pick one.
    engine::log("online: waiting for the other side on UDP port %u", static_cast<unsigned>(this->port()));
    return true;
}

bool FyNetSession::join(const std::string& text, const Identity& identity, const FyNetLoadout& loadout) {
    std::string name;
    uint16_t number = 0;
    if (m_eState != State::Idle) return false;
    if (!FyNetAddress::parse(text, &name, &number)) {
        engine::log("online: \"%s\" is not HOST or HOST:PORT", text.c_str());
        return false;
    }
    ENetAddress address;
    // Looking up a name can block the caller. It is done before open(), so a bad address leaves no
    // socket behind and the session still Idle.
    if (enet_address_set_host(&address, name.c_str()) != 0) {
        engine::log("online: cannot find the address of %s", name.c_str());
        return false;
    }
    address.port = number;
    if (!open({}, 0, false)) return false;
    m_pPeer = enet_host_connect(m_pHost, &address, kChannels, 0);
    if (!m_pPeer) {
        engine::log("online: cannot start connecting to %s", text.c_str());
        return false;
    }
    m_bHost = false;
    m_identity = identity;
    m_start.side2 = loadout;
    m_nNonce = freshNonce();
    m_address = text;
    // The silence limit for reaching the host counts from here.
    m_nLastHeardMs = now();
    m_eState = State::Connecting;
    return true;
}

uint16_t FyNetSession::port() const {
    if (!m_pHost) return 0;
    ENetAddress address{};
    if (enet_socket_get_address(m_pHost->socket, &address) != 0) return 0;
    return address.port;
}

uint64_t FyNetSession::wireBytesSent() const {
    return m_pHost ? m_pHost->totalSentData : 0;
}

uint64_t FyNetSession::wireBytesReceived() const {
    return m_pHost ? m_pHost->totalReceivedData : 0;
}

void FyNetSession::service() {
    if (!m_pHost) return;
    ENetEvent event;
    // A timeout of 0 makes ENet return at once, and the loop goes on until no event is left.
    while (enet_host_service(m_pHost, &event, 0) > 0) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                if (m_bHost) {
                    // Only a Waiting host takes a joiner; a connection that comes later, for
                    // instance after the session ended, is cut off.
                    if (m_eState != State::Waiting) {
                        enet_peer_disconnect_now(event.peer, 0);
                        break;
                    }
                    m_pPeer = event.peer;
                } else {
                    // The joiner speaks first. The host only remembers its peer and waits for this
                    // Hello.
                    FyNetPacket hello;
                    hello.type = FyNetPacketType::Hello;
                    hello.programVersion = m_identity.programVersion;
                    hello.dataHash = m_identity.dataHash;
                    hello.nonce = m_nNonce;
                    hello.loadout = m_start.side2;
                    sendReliable(hello);
                }
                m_nLastHeardMs = now();
                m_eState = State::Handshaking;
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                // The packet is destroyed right after the call, so nothing may keep a pointer into
                // its data.
                if (event.peer == m_pPeer) onDatagram(event.packet->data, event.packet->dataLength);
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                if (event.peer != m_pPeer) break;
                // The connection is gone, so both copies of the pointer are cleared before end()
                // runs; otherwise it would try to disconnect this peer again.
                m_pPeer = nullptr;
                if (m_pLink) m_pLink->m_pPeer = nullptr;
                if (m_eState == State::Connecting) {
                    end("could not reach " + m_address);
                } else if (m_eState != State::Ended) {
                    // If the lockstep has already ended, its own reason is more exact than a lost
                    // connection and is the one shown.
                    end(m_pLockstep && m_pLockstep->end() != FyLockstep::End::None ? m_pLockstep->endMessage()
                                                                                   : "connection lost");
                }
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
    // Runs after the events are drained, so the lockstep works with the inputs that came in during
    // this call. A joiner welcomed in the loop above gets its first lockstep service here; a host
    // gets it on the next call.
    if (m_eState == State::Running) {
        m_pLockstep->service();
        if (m_pLockstep->end() != FyLockstep::End::None) {
            end(m_pLockstep->endMessage());
        }
    } else if (m_eState == State::Connecting || m_eState == State::Handshaking) {
        serviceHandshake();
    }
    enet_host_flush(m_pHost);
}

void FyNetSession::onDatagram(const uint8_t* data, size_t size) {
    // Match datagrams go on as raw bytes: the lockstep does the reading, and the counters below
    // stay limited to the handshake.
    if (m_eState == State::Running) {
        m_pLockstep->receive(data, size);
        return;
    }
    ++m_counters.packetsIn;
    m_counters.bytesIn += size;
    FyNetPacket packet;
    if (FyNetPacket::read(data, size, &packet) != FyNetFault::None) {
        ++m_counters.malformed;
        return;
    }
    if (m_eState != State::Handshaking) {
        ++m_counters.dropped;
        return;
    }
    // Once measuring has begun a further Hello falls through to the dropped count, so the joiner's
    // nonce and loadout cannot change midway.
    if (m_bHost && packet.type == FyNetPacketType::Hello && !m_bMeasuring) {
        onHello(packet);
    } else if (m_bHost && packet.type == FyNetPacketType::Pong && m_bMeasuring) {
        for (uint32_t& stamp : m_pingStamps) {
            if (stamp != 0 && stamp == packet.stamp) {
                // A zero marks a slot as unused or answered, so a duplicated Pong finds no match
                // and is not measured twice.
                stamp = 0;
                // Subtracting in 32 bits stays right when the shortened clock wraps: a stamp of
                // 0xFFFFFFF1 answered at 0x00000019 gives 0x28, or 40 ms.
                m_roundTrips.push_back(static_cast<int>(static_cast<uint32_t>(now()) - packet.stamp));
                m_nLastHeardMs = now();
                return;
            }
        }
        ++m_counters.dropped;
    } else if (!m_bHost && packet.type == FyNetPacketType::Ping) {
        FyNetPacket pong;
        pong.type = FyNetPacketType::Pong;
        // The stamp goes back untouched, so the host measures with its own clock alone and the two
        // clocks need not agree.
        pong.stamp = packet.stamp;
        sendUnreliable(pong);
        m_nLastHeardMs = now();
    } else if (!m_bHost && packet.type == FyNetPacketType::Refuse) {
        end(refusalMessage(packet.refusal, m_identity.programVersion, packet.programVersion,
                           kFyNetProtocolVersion, packet.protocol));
    } else if (!m_bHost && packet.type == FyNetPacketType::Welcome) {
        onWelcome(packet);
    } else {
        ++m_counters.dropped;
    }
}

void FyNetSession::onHello(const FyNetPacket& hello) {
    m_nLastHeardMs = now();
    bool refused = true;
    FyNetRefusal refusal = FyNetRefusal::ProtocolVersion;
    // The first difference found is the one reported: if both the program version and the data
    // differ, the joiner hears about the program version.
    if (hello.protocol != kFyNetProtocolVersion) {
        refusal = FyNetRefusal::ProtocolVersion;
    } else if (hello.programVersion != m_identity.programVersion) {
        refusal = FyNetRefusal::ProgramVersion;
    } else if (hello.dataHash != m_identity.dataHash) {
        refusal = FyNetRefusal::GameData;
    } else {
        refused = false;
    }
    if (refused) {
        FyNetPacket refuse;
        refuse.type = FyNetPacketType::Refuse;
        refuse.refusal = refusal;
        refuse.programVersion = m_identity.programVersion;
        refuse.dataHash = m_identity.dataHash;
        // Must be queued before end(), which starts the disconnect; ENet takes no new packets for
        // a peer that is disconnecting.
        sendReliable(refuse);
        end(refusalMessage(refusal, m_identity.programVersion, hello.programVersion, kFyNetProtocolVersion,
                           hello.protocol));
        return;
    }
    m_nPeerNonce = hello.nonce;
    m_start.side2 = hello.loadout;
    m_bMeasuring = true;
    m_nMeasureStartMs = now();
    m_nPingsSent = 0;
    m_nLastPingMs = 0;
}

void FyNetSession::onWelcome(const FyNetPacket& welcome) {
    // Replaces the whole start, the joiner's own side2 included, so that both sides play from the
    // host's copy.
    m_start = welcome.start;
    m_nPeerNonce = welcome.nonce;
    engine::log("online: joined; input delay %d frames", m_start.delay);
    // The peer is the host here, so its nonce goes first; sendWelcome() passes its own first and
    // gets the same token.
    startLockstep(sessionToken(m_nPeerNonce, m_nNonce));
}

void FyNetSession::serviceHandshake() {
    const uint64_t t = now();
    // Only a connection or an expected handshake packet renews m_nLastHeardMs; malformed and
    // dropped ones do not. A Waiting host never gets here and so waits without limit.
    if (t - m_nLastHeardMs > kSilenceLimitMs) {
        end(m_eState == State::Connecting ? "could not reach " + m_address : "connection lost");
        return;
    }
    if (!m_bHost || !m_bMeasuring) return;
    const int answered = static_cast<int>(m_roundTrips.size());
    // Four answers out of five are enough, so one lost ping does not cost the full 1500 ms. When
    // that time is up the match starts with whatever was measured, even nothing.
    if (answered >= kHandshakePings - 1 || t - m_nMeasureStartMs >= kHandshakeMeasureMs) {
        sendWelcome();
        return;
    }
    if (m_nPingsSent < kHandshakePings &&
        (m_nPingsSent == 0 || t - m_nLastPingMs >= kHandshakePingIntervalMs)) {
        FyNetPacket ping;
        ping.type = FyNetPacketType::Ping;
        // Setting the lowest bit keeps a stamp from being 0, the mark of an empty slot: a clock of
        // 1000 is sent as 1001. Stamps still differ, as pings are at least 40 ms apart.
        ping.stamp = static_cast<uint32_t>(t) | 1;
        m_pingStamps[m_nPingsSent++] = ping.stamp;
        m_nLastPingMs = t;
        sendUnreliable(ping);
    }
}

void FyNetSession::sendWelcome() {
    int delay = m_nFixedDelay;
    // A positive fixed delay wins. Otherwise the mean of the measured trips is used, so 40, 44, 42
    // and 50 ms give 176 / 4 = 44, or ENet's own estimate if no ping was answered.
    if (delay <= 0) {
        uint64_t roundTrip = m_pPeer ? m_pPeer->roundTripTime : 0;
        if (!m_roundTrips.empty()) {
            uint64_t sum = 0;
            for (int r : m_roundTrips) sum += static_cast<uint64_t>(r);
            roundTrip = sum / m_roundTrips.size();
        }
        delay = FyLockstep::delayForRoundTrip(roundTrip);
    }
    // Clamped before narrowing: a fixed delay of 260 becomes 10, where a bare cast to uint8_t
    // would make it 4.
    m_start.delay = static_cast<uint8_t>(std::clamp(delay, kFyNetMinDelay, kFyNetMaxDelay));
    FyNetPacket welcome;
    welcome.type = FyNetPacketType::Welcome;
    welcome.nonce = m_nNonce;
    welcome.start = m_start;
    // Lockstep datagrams travel on the other channel and may overtake this one; a joiner that is
    // still Handshaking counts them as dropped.
    sendReliable(welcome);
    m_bMeasuring = false;
    engine::log("online: the other side joined; input delay %d frames", m_start.delay);
    startLockstep(sessionToken(m_nNonce, m_nPeerNonce));
}

// m_start.delay must be final by now, as the lockstep is given it here. The lockstep gets a bare
// pointer to the link, so the link is made first, and its member is declared first so that it is
// destroyed last.
void FyNetSession::startLockstep(uint64_t token) {
    m_pLink = std::make_unique<Link>(m_pPeer);
    m_pLockstep = std::make_unique<FyLockstep>(m_pLink.get(), m_clock, m_start.delay, m_bHost, token);
    m_eState = State::Running;
}

void FyNetSession::leave() {
    if (m_eState == State::Running) {
        // quit() has to come before end(), while the peer still accepts packets. An Idle or
        // already Ended session is left as it is.
        m_pLockstep->quit();
        end(m_pLockstep->endMessage());
        if (m_pHost) enet_host_flush(m_pHost);
    } else if (m_eState != State::Ended && m_eState != State::Idle) {
        end("left");
    }
}

void FyNetSession::end(const std::string& message) {
    // The first reason stands; later calls change neither the message nor the connection.
    if (m_eState == State::Ended) return;
    m_eState = State::Ended;
    m_message = message;
    engine::log("online: %s", message.c_str());
    // Unlike an immediate disconnect, this lets packets already queued go out first. m_pPeer stays
    // set until ENet reports the disconnect or the destructor closes it.
    if (m_pPeer) enet_peer_disconnect_later(m_pPeer, 0);
    // Out now: the program may close right after (a refusal's Refuse, an end's Bye).
    if (m_pHost) enet_host_flush(m_pHost);
}

void FyNetSession::sendReliable(const FyNetPacket& packet) {
    send(packet, kHandshakeChannel, ENET_PACKET_FLAG_RELIABLE);
}

// Pings and pongs go this way because a resent one would add the resend delay to the measured
// round trip; a lost one is just a missing sample.
void FyNetSession::sendUnreliable(const FyNetPacket& packet) {
    send(packet, kInputsChannel, ENET_PACKET_FLAG_UNSEQUENCED);
}

void FyNetSession::send(const FyNetPacket& packet, uint8_t channel, uint32_t flags) {
    uint8_t buffer[kFyNetMaxPacket];
    const size_t size = packet.write(buffer);
    // Counted before the packet is handed to ENet, so these totals are of packets written, not of
    // packets delivered.
    ++m_counters.packetsOut;
    m_counters.bytesOut += size;
    sendOn(m_pPeer, static_cast<Channel>(channel), buffer, size, flags);
}

// Each side passes its own values first, so the texts mirror each other: with a host at version 3
// and a joiner at 2, the host reads 3 then 2 and the joiner 2 then 3.
std::string FyNetSession::refusalMessage(FyNetRefusal refusal, uint32_t localProgram, uint32_t peerProgram,
                                         uint8_t localProtocol, uint8_t peerProtocol) {
    char text[160];
    switch (refusal) {
        case FyNetRefusal::ProgramVersion:
            std::snprintf(text, sizeof text,
                          "version mismatch: this program is version %u, the other side's is %u",
                          localProgram, peerProgram);
            break;
        case FyNetRefusal::ProtocolVersion:
            std::snprintf(text, sizeof text,
                          "protocol mismatch: this program speaks protocol %u, the other side's protocol %u",
                          static_cast<unsigned>(localProtocol), static_cast<unsigned>(peerProtocol));
            break;
        case FyNetRefusal::GameData:
            std::snprintf(text, sizeof text,
                          "game data mismatch: the two programs' packaged game data differ");
            break;
    }
    return text;
}
