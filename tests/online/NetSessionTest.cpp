// Two real ENet sessions on the loopback address: they shake hands, play 600 frames of
// scripted inputs through a relay that delays, reorders, drops and forges datagrams, and agree
// on every frame's pair; a version mismatch is refused on both sides; a peer that goes silent
// ends the match "connection lost" on a clock the test drives.

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "FyNetAddress.h"
#include "FyNetMemory.h"
#include "FyNetSession.h"
#include "SimulatedLink.h"
#include "UdpRelay.h"

using online_test::expectedPair;
using online_test::scriptedBits;
using online_test::UdpRelay;

namespace {

// The version 10200 is also spelled out in the messages the mismatch test expects, so the two must
// change together.
const FyNetSession::Identity kIdentity{10200, 0x0123456789abcdefull};
const FyNetLoadout kJoinerLoadout{6, {1, 0, 4, 2, 9}};

// The second side's loadout and the delay are left alone: the loadout comes from the joiner, the
// delay from the host's measurement or from the number given to host().
FyNetMatchStart hostStart() {
    FyNetMatchStart start;
    start.seed = 12345;
    start.clockSeconds = 1798159056;
    start.clockMicroseconds = 108598;
    start.side1 = FyNetLoadout{2, {3, 3, 0, 1, 5}};
    return start;
}

// Keeps the service loops from spinning and gives datagrams time to arrive. It also gives the
// round limits a least duration: 10000 rounds last 10 seconds or more.
void shortPause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Ended counts too, so that a refused handshake finishes the wait at once. Callers must still
// check which of the two states was reached.
bool settled(const FyNetSession& s) {
    return s.state() == FyNetSession::State::Running || s.state() == FyNetSession::State::Ended;
}

// Services both until each is running or has ended; false after `limit` rounds.
bool shakeHands(FyNetSession& host, FyNetSession& joiner, int limit = 10000, uint64_t* fakeClock = nullptr) {
    for (int i = 0; i < limit; ++i) {
        host.service();
        joiner.service();
        // A session on a test clock would see no time pass during the handshake, so the clock
        // moves one millisecond with each round.
        if (fakeClock) ++*fakeClock;
        if (settled(host) && settled(joiner)) return true;
        shortPause();
    }
    return false;
}

// Both sides play `frames` frames of scripted inputs; each side's pairs, by frame.
struct Played {
    // Index 0 is the host, index 1 the joiner.
    std::vector<FyNetInputPair> pairs[2];
};

// Services each side in turn and advances it through every frame that is ready, until both have
// `frames` pairs, one has ended or 60 seconds are over. On a timeout the lists are simply shorter,
// which expectAgreement notices. It may be called again on the same sessions: the frame number
// runs on while the lists and the running state start afresh on both sides.
Played play(FyNetSession& host, FyNetSession& joiner, int frames) {
    Played played;
    FyNetSession* sides[2] = {&host, &joiner};
    // Stands in for the game's state: a running number over all pairs, in which order matters.
    // Bits are below 32, so side1 * 32 + side2 is different for each pair; from 1, the pair 3 and
    // 5 gives 31 + 96 + 5 = 132.
    uint64_t state[2] = {1, 1};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
        bool done = true;
        for (int side = 0; side < 2; ++side) {
            FyNetSession& s = *sides[side];
            s.service();
            FyLockstep* l = s.lockstep();
            // A side that is not running is passed over without clearing `done`, so both must have
            // finished the handshake before play() is called.
            if (!l || s.state() != FyNetSession::State::Running) continue;
            while (l->ready() && static_cast<int>(played.pairs[side].size()) < frames) {
                // The input depends only on the side and the frame, so the pairs to expect can be
                // worked out later without recording what was sent.
                const FyNetInputPair pair = l->advance(scriptedBits(side + 1, l->frame()));
                played.pairs[side].push_back(pair);
                state[side] = state[side] * 31 + pair.side1 * 32 + pair.side2;
                // The frame is read again after advance(). Both sides must report at the same
                // frames, and only multiples of the interval will do, as the packet reader refuses
                // a checksum on any other.
                if (l->frame() % kFyNetChecksumInterval == 0)
                    l->setChecksum(static_cast<uint32_t>(l->frame()), state[side]);
            }
            if (static_cast<int>(played.pairs[side].size()) < frames) done = false;
        }
        if (done || host.state() == FyNetSession::State::Ended ||
            joiner.state() == FyNetSession::State::Ended)
            break;
        shortPause();
    }
    // A last round so that each side's final inputs and checksum reach the other.
    for (int i = 0; i < 200; ++i) {
        host.service();
        joiner.service();
        shortPause();
    }
    return played;
}

// The expected pair is worked out from the script and the delay, not taken from the other side, so
// two sides that are wrong in the same way still fail. The states come first because a session
// that ended explains itself in its message. A failed ASSERT leaves only this helper, not the test
// that called it.
void expectAgreement(const FyNetSession& host, const FyNetSession& joiner, const Played& played, int frames) {
    ASSERT_EQ(host.state(), FyNetSession::State::Running) << host.message();
    ASSERT_EQ(joiner.state(), FyNetSession::State::Running) << joiner.message();
    const int delay = host.matchStart().delay;
    for (int side = 0; side < 2; ++side) {
        ASSERT_EQ(static_cast<int>(played.pairs[side].size()), frames) << "side " << side + 1;
        for (int f = 0; f < frames; ++f) {
            ASSERT_EQ(played.pairs[side][f], expectedPair(f, delay)) << "side " << side + 1 << " frame " << f;
        }
    }
}

void runThroughRelay(double forgeShare) {
    FyNetSession host;
    // The order is forced by the ports: the host binds to port 0 and is given a free one, the
    // relay needs that port, and the joiner needs the relay's. The 0 before the address leaves the
    // delay to be measured; another number would fix it.
    ASSERT_TRUE(host.host(0, kIdentity, hostStart(), 0, "127.0.0.1"));
    UdpRelay relay(host.port(), {50, 10, 0.05, forgeShare, 3});
    FyNetSession joiner;
    ASSERT_TRUE(joiner.join("127.0.0.1:" + std::to_string(relay.port()), kIdentity, kJoinerLoadout));
    ASSERT_TRUE(shakeHands(host, joiner));
    ASSERT_EQ(host.state(), FyNetSession::State::Running) << host.message();
    ASSERT_EQ(joiner.state(), FyNetSession::State::Running) << joiner.message();

    // The joiner plays what the host sent: the same start on both sides, with its own loadout.
    FyNetMatchStart want = hostStart();
    want.side2 = kJoinerLoadout;
    want.delay = host.matchStart().delay;
    EXPECT_EQ(host.matchStart(), want);
    EXPECT_EQ(joiner.matchStart(), want);
    // D follows the round trip the host measured, which the relay makes at least 80 ms (4 frames).
    const std::vector<int>& measured = host.handshakeRoundTrips();
    ASSERT_FALSE(measured.empty());
    uint64_t sum = 0;
    for (int r : measured) sum += static_cast<uint64_t>(r);
    // The delay is worked out again from the mean of the measured trips, in whole milliseconds,
    // and must match what the host chose.
    EXPECT_EQ(want.delay, FyLockstep::delayForRoundTrip(sum / measured.size()));
    EXPECT_GE(want.delay, 4);

    const Played played = play(host, joiner, 600);
    expectAgreement(host, joiner, played, 600);
    // Without real losses, delay and forgeries the agreement above would say little, so the relay
    // has to show that it interfered.
    EXPECT_GT(relay.lost(), 0u);
    EXPECT_GT(host.lockstep()->roundTripMs(), 60);
    if (forgeShare > 0) {
        EXPECT_GT(relay.forged(), 100u);
    }
}

}  // namespace

TEST(NetSessionTest, LoopbackThroughADelayingReorderingLossyRelayAgreesOnEveryFrame) {
    runThroughRelay(0.0);
}

TEST(NetSessionTest, AStreamOfForgedDatagramsFromThePeersAddressChangesNothing) {
    // The run and its expectations are the same as without forgeries; only the forged share, and
    // the check that forgeries were sent, are added.
    runThroughRelay(0.1);
}

TEST(NetSessionTest, AMismatchIsRefusedOnBothSidesWithAClearMessage) {
    // Each row changes one part of the identity, so the refusal can have only that cause. The
    // version messages mirror each other, as each side names its own version first; the game data
    // message is the same on both.
    const struct {
        const char* name;
        FyNetSession::Identity joiner;
        const char* hostMessage;
        const char* joinerMessage;
    } cases[] = {
        {"program version",
         {10300, kIdentity.dataHash},
         "version mismatch: this program is version 10200, the other side's is 10300",
         "version mismatch: this program is version 10300, the other side's is 10200"},
        {"game data",
         {kIdentity.programVersion, kIdentity.dataHash + 1},
         "game data mismatch: the two programs' packaged game data differ",
         "game data mismatch: the two programs' packaged game data differ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FyNetSession host;
        ASSERT_TRUE(host.host(0, kIdentity, hostStart(), 0, "127.0.0.1"));
        FyNetSession joiner;
        ASSERT_TRUE(joiner.join("127.0.0.1:" + std::to_string(host.port()), c.joiner, kJoinerLoadout));
        // True here only means that both sides have settled; a refusal does that by ending them.
        ASSERT_TRUE(shakeHands(host, joiner));
        EXPECT_EQ(host.state(), FyNetSession::State::Ended);
        EXPECT_EQ(joiner.state(), FyNetSession::State::Ended);
        EXPECT_EQ(host.message(), c.hostMessage);
        EXPECT_EQ(joiner.message(), c.joinerMessage);
        // No match was started, so there is no lockstep to hand out.
        EXPECT_EQ(host.lockstep(), nullptr);
        EXPECT_EQ(joiner.lockstep(), nullptr);
    }
}

// A joiner of another protocol version, played by a bare ENet client: its Hello keeps the
// layout of every version, so the host can say why it refuses and the joiner can read it.
TEST(NetSessionTest, AJoinerOfAnotherProtocolIsToldWhy) {
    FyNetSession host;
    ASSERT_TRUE(host.host(0, kIdentity, hostStart(), 0, "127.0.0.1"));
    ENetHost* client = enet_host_create(nullptr, 1, 2, 0, 0);
    ASSERT_NE(client, nullptr);
    // ENet drops datagrams whose checksum does not fit, so both ends must use the same function;
    // without this line the client would never connect.
    client->checksum = enet_crc32;
    ENetAddress address;
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = host.port();
    ENetPeer* peer = enet_host_connect(client, &address, 2, 0);
    ASSERT_NE(peer, nullptr);
    FyNetPacket refusal;
    bool refused = false;
    for (int i = 0; i < 3000 && !refused; ++i) {
        host.service();
        ENetEvent event;
        // A timeout of 0 only polls, so the inner loop empties the queue and the host gets its
        // turn again.
        while (enet_host_service(client, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                FyNetPacket hello;
                hello.type = FyNetPacketType::Hello;
                hello.protocol = kFyNetProtocolVersion + 1;
                hello.programVersion = kIdentity.programVersion;
                hello.dataHash = kIdentity.dataHash;
                uint8_t bytes[kFyNetMaxPacket];
                const size_t size = hello.write(bytes);
                // ENet copies the bytes into its packet, so the local buffer may go out of scope
                // before they are sent.
                enet_peer_send(peer, 1, enet_packet_create(bytes, size, ENET_PACKET_FLAG_RELIABLE));
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                // Only a readable Refuse ends the wait. The fields are taken out before the packet
                // is destroyed, which is the receiver's duty in ENet.
                refused = FyNetPacket::read(event.packet->data, event.packet->dataLength, &refusal) ==
                              FyNetFault::None &&
                          refusal.type == FyNetPacketType::Refuse;
                enet_packet_destroy(event.packet);
            }
        }
        shortPause();
    }
    // Destroyed before the check below, since a failed ASSERT returns at once and would leave the
    // client open.
    enet_host_destroy(client);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refusal.refusal, FyNetRefusal::ProtocolVersion);
    EXPECT_EQ(refusal.protocol, kFyNetProtocolVersion);
    EXPECT_EQ(host.state(), FyNetSession::State::Ended);
    // The numbers in the text assume that kFyNetProtocolVersion is 1; raising it means changing
    // these messages too.
    EXPECT_EQ(host.message(),
              "protocol mismatch: this program speaks protocol 1, the other side's protocol 2");
    // The same refusal as the joiner would word it: its own protocol 2 comes first, then the one
    // read from the packet.
    EXPECT_EQ(FyNetSession::refusalMessage(refusal.refusal, 1, 1, 2, refusal.protocol),
              "protocol mismatch: this program speaks protocol 2, the other side's protocol 1");
}

TEST(NetSessionTest, APeerGoneSilentEndsTheMatchConnectionLostOnBothSides) {
    // Only the host runs on this clock. It is captured by reference and declared first, so it
    // outlives the session that reads it.
    uint64_t fakeMs = 50000;
    FyNetSession host([&fakeMs] { return fakeMs; });
    ASSERT_TRUE(host.host(0, kIdentity, hostStart(), 3, "127.0.0.1"));
    FyNetSession joiner;
    ASSERT_TRUE(joiner.join("127.0.0.1:" + std::to_string(host.port()), kIdentity, kJoinerLoadout));
    ASSERT_TRUE(shakeHands(host, joiner, 10000, &fakeMs));
    ASSERT_EQ(host.state(), FyNetSession::State::Running) << host.message();
    ASSERT_EQ(host.matchStart().delay, 3);  // as set, whatever the round trip
    // play() does not move fakeMs, so for the host no time passes during these frames, however
    // slow the machine is.
    const Played played = play(host, joiner, 120);
    expectAgreement(host, joiner, played, 120);

    // The joiner stops; what it sent last is taken in, then the host's clock moves on alone.
    for (int i = 0; i < 20; ++i) {
        host.service();
        shortPause();
    }
    // The two steps close in on the limit from both sides: with five seconds, the host must still
    // run after 4990 ms and have ended after 5010.
    const uint64_t silentFrom = fakeMs;
    fakeMs += FyNetSession::kSilenceLimitMs - 10;
    host.service();
    EXPECT_EQ(host.state(), FyNetSession::State::Running) << "ended before five seconds";
    fakeMs += 20;
    host.service();
    EXPECT_EQ(host.state(), FyNetSession::State::Ended);
    EXPECT_EQ(host.message(), "connection lost");
    EXPECT_LE(fakeMs - silentFrom, FyNetSession::kSilenceLimitMs + 10);

    // The joiner, back, hears it from the host.
    for (int i = 0; i < 500 && joiner.state() != FyNetSession::State::Ended; ++i) {
        // The host must be serviced as well, although it has ended, or its farewell might not get
        // out. The jump of fakeMs means nothing to the joiner.
        host.service();
        joiner.service();
        shortPause();
    }
    EXPECT_EQ(joiner.state(), FyNetSession::State::Ended);
    EXPECT_EQ(joiner.message(), "connection lost");
}

// ENet's packets and commands come from the session's own lists: once a match has run a moment,
// its frames take no memory from the system, though ENet asks for some with every datagram.
TEST(NetSessionTest, SteadyFramesTakeNoMemoryFromTheSystem) {
    FyNetSession host, joiner;
    ASSERT_TRUE(host.host(0, kIdentity, hostStart(), 2, "127.0.0.1"));
    ASSERT_TRUE(joiner.join("127.0.0.1:" + std::to_string(host.port()), kIdentity, kJoinerLoadout));
    ASSERT_TRUE(shakeHands(host, joiner));
    // A first run lets the lists grow to the size that steady play needs; only what is taken after
    // it counts.
    play(host, joiner, 300);
    // The counters are not tied to one session and may hold what came before, so only differences
    // are compared.
    const uint64_t taken = FyNetMemory::systemAllocations();
    const uint64_t asked = FyNetMemory::requests();
    play(host, joiner, 600);
    EXPECT_GT(FyNetMemory::requests() - asked, 600u) << "ENet asked for no memory: the lists were not used";
    EXPECT_EQ(FyNetMemory::systemAllocations(), taken);
    // An ended match would take no memory either, so the host must still be running.
    ASSERT_EQ(host.state(), FyNetSession::State::Running) << host.message();
}

TEST(NetSessionTest, AddressesAreParsedStrictly) {
    // The port rows sit on the edges: 65535 is the largest that fits, while 65536 would wrap to 0
    // in 16 bits. "+80" and " 80" are forms that the C number functions accept, so digits alone
    // must be required. In refused rows the host and port columns are not compared.
    const struct {
        const char* text;
        bool ok;
        const char* host;
        uint16_t port;
    } cases[] = {
        {"127.0.0.1", true, "127.0.0.1", FyNetAddress::kDefaultPort},
        {"192.168.1.20:5000", true, "192.168.1.20", 5000},
        {"game-box.local:65535", true, "game-box.local", 65535},
        {"", false, "", 0},
        {":5000", false, "", 0},
        {"host:", false, "", 0},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:+80", false, "", 0},
        {"host: 80", false, "", 0},
        {"../etc/passwd", false, "", 0},
        {"a b", false, "", 0},
        {"host;rm", false, "", 0},
    };
    for (const auto& c : cases) {
        // A starting value that no row contains shows whether a refused address left the caller's
        // host alone.
        std::string host = "unchanged";
        uint16_t port = 1;
        EXPECT_EQ(FyNetAddress::parse(c.text, &host, &port), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(host, c.host) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
        } else {
            EXPECT_EQ(host, "unchanged") << c.text;
        }
    }
    const std::vector<std::string> addresses = FyNetAddress::localAddresses();
    // back() on an empty list is undefined, so this must stop the test first. The loopback address
    // is expected last, after any others.
    ASSERT_FALSE(addresses.empty());
    EXPECT_EQ(addresses.back(), "127.0.0.1");
}
