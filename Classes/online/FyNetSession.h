#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FyLockstep.h"
#include "FyNetClock.h"
#include "FyNetCounters.h"
#include "FyNetPacket.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

// One online match's connection over ENet (UDP): a host waits on a port for one joiner, the two
// shake hands (program and protocol versions and the packaged data's digest must agree; the
// host then sends the match's start), and from then on a FyLockstep carries the inputs.
// service() is called once a frame and never blocks. ENet's CRC32 is on, so a damaged datagram
// never reaches the reader, and every datagram after the handshake carries the session's token,
// so one forged by a third party who cannot see the traffic is dropped.
class FyNetSession {
public:
    enum class State { Idle, Waiting, Connecting, Handshaking, Running, Ended };
    struct Identity {
        uint32_t programVersion = 0;
        uint64_t dataHash = 0;
    };

    explicit FyNetSession(FyNetClock clock = fyNetSteadyMilliseconds);
    ~FyNetSession();
    FyNetSession(const FyNetSession&) = delete;
    FyNetSession& operator=(const FyNetSession&) = delete;

    // Listens on `port` (0: any free one) of `bindAddress` (empty: every interface). The
    // start's side 2 is filled in from the joiner. A `fixedDelay` of 0 takes D from the round
    // trip measured during the handshake.
    bool host(uint16_t port, const Identity& identity, const FyNetMatchStart& start, int fixedDelay = 0,
              const std::string& bindAddress = {});
    // Connects to "HOST[:PORT]" and offers `loadout` as side 2.
    bool join(const std::string& address, const Identity& identity, const FyNetLoadout& loadout);

    void service();
    // Ends an on-going match here and tells the peer.
    void leave();

    State state() const { return m_eState; }
    bool isHost() const { return m_bHost; }
    uint16_t port() const;
    // Valid once Running.
    const FyNetMatchStart& matchStart() const { return m_start; }
    FyLockstep* lockstep() { return m_pLockstep.get(); }
    const FyLockstep* lockstep() const { return m_pLockstep.get(); }
    // Why the session ended (a refusal, "connection lost", "out of sync"), or empty.
    const std::string& message() const { return m_message; }
    // Datagrams of the handshake; the match's are counted by the lockstep.
    const FyNetCounters& handshakeCounters() const { return m_counters; }
    // Datagrams from the network that failed ENet's own checks (its checksum, the peer and
    // session they name): damaged or forged, dropped before anything read them.
    uint64_t refusedDatagrams() const { return m_nRefusedDatagrams; }
    void countRefusedDatagram() { ++m_nRefusedDatagrams; }
    // What ENet sent and received on its socket, its own headers included (UDP payloads).
    uint64_t wireBytesSent() const;
    uint64_t wireBytesReceived() const;
    // The round trips measured before the match started (the host's).
    const std::vector<int>& handshakeRoundTrips() const { return m_roundTrips; }

    // The text both sides show for a refusal, from the local side's view.
    static std::string refusalMessage(FyNetRefusal refusal, uint32_t localProgram, uint32_t peerProgram,
                                      uint8_t localProtocol, uint8_t peerProtocol);

    static constexpr uint64_t kSilenceLimitMs = FyLockstep::kSilenceLimitMs;
    static constexpr int kHandshakePings = 5;
    static constexpr uint64_t kHandshakePingIntervalMs = 40;
    static constexpr uint64_t kHandshakeMeasureMs = 1500;
    // How long going away waits for an end still being sent to be taken.
    static constexpr uint64_t kLingerMs = 300;

private:
    class Link;

    bool open(const std::string& bindAddress, uint16_t port, bool listen);
    void onDatagram(const uint8_t* data, size_t size);
    void onHello(const FyNetPacket& hello);
    void onWelcome(const FyNetPacket& welcome);
    void serviceHandshake();
    void sendWelcome();
    void sendReliable(const FyNetPacket& packet);
    void sendUnreliable(const FyNetPacket& packet);
    void send(const FyNetPacket& packet, uint8_t channel, uint32_t flags);
    void startLockstep(uint64_t token);
    void end(const std::string& message);
    uint64_t now() const { return m_clock(); }

    FyNetClock m_clock;
    ENetHost* m_pHost = nullptr;
    ENetPeer* m_pPeer = nullptr;
    std::unique_ptr<Link> m_pLink;
    std::unique_ptr<FyLockstep> m_pLockstep;
    State m_eState = State::Idle;
    bool m_bHost = false;
    Identity m_identity;
    FyNetMatchStart m_start;
    int m_nFixedDelay = 0;
    uint64_t m_nNonce = 0;
    uint64_t m_nPeerNonce = 0;
    std::string m_address;
    std::string m_message;
    uint64_t m_nLastHeardMs = 0;

    // The host's measuring of the round trip, after a sound Hello.
    bool m_bMeasuring = false;
    uint64_t m_nMeasureStartMs = 0;
    uint64_t m_nLastPingMs = 0;
    int m_nPingsSent = 0;
    uint32_t m_pingStamps[kHandshakePings] = {};
    std::vector<int> m_roundTrips;

    FyNetCounters m_counters;
    uint64_t m_nRefusedDatagrams = 0;
};
