// Lockstep over a simulated network: both sides compute the same pair of inputs for every
// frame, never run a frame before the peer's input for it has arrived, compare their states
// every 60 frames, and end on silence; a peer's lies change nothing.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FyLockstep.h"
#include "SimulatedLink.h"

using online_test::expectedPair;
using online_test::scriptedBits;
using online_test::SimulatedNet;

namespace {

constexpr uint64_t kToken = 0x5eed5eed12345678ull;

// Two peers, each running one frame per display frame of 1/60 s when it may.
struct SimulatedMatch {
    explicit SimulatedMatch(const SimulatedNet::Settings& settings, int delay) : net(settings) {
        for (int side = 0; side < 2; ++side) {
            peers[side] = std::make_unique<FyLockstep>(net.link(side), net.clock(), delay, side == 0, kToken);
            net.attach(side, peers[side].get());
            net.setToken(side, kToken);
        }
    }

    // Runs until both sides ran `frames` frames, one ended, or `limitMs` of simulated time.
    void run(int frames, uint64_t limitMs = 120000) {
        const uint64_t until = net.nowMs() + limitMs;
        while (net.nowMs() < until) {
            net.tick();
            for (int side = 0; side < 2; ++side) {
                // Display frames fall on whole milliseconds, 16 or 17 apart.
                const uint64_t t = net.nowMs() * 3;
                if (t / 50 == (t - 3) / 50) continue;
                if (silent[side]) continue;
                FyLockstep& l = *peers[side];
                l.service();
                if (static_cast<int>(pairs[side].size()) >= frames || !l.ready()) {
                    if (l.waitingForPeer()) ++waits[side];
                    continue;
                }
                const int f = l.frame();
                if (f >= l.delay() && !net.arrived(side, f)) ++earlyFrames;
                const FyNetInputPair pair = l.advance(scriptedBits(side + 1, f));
                pairs[side].push_back(pair);
                state[side] = state[side] * 1099511628211ull + (pair.side1 * 32u + pair.side2 + 1);
                if (side == 1 && f == corruptAtFrame) state[side] ^= 1;
                if (l.frame() % kFyNetChecksumInterval == 0)
                    l.setChecksum(static_cast<uint32_t>(l.frame()), state[side]);
            }
            if (peers[0]->end() != FyLockstep::End::None || peers[1]->end() != FyLockstep::End::None) {
                if (++afterEnd > 2000) break;  // let the other side hear of it
                continue;
            }
            if (static_cast<int>(pairs[0].size()) >= frames && static_cast<int>(pairs[1].size()) >= frames)
                break;
        }
    }

    SimulatedNet net;
    std::unique_ptr<FyLockstep> peers[2];
    std::vector<FyNetInputPair> pairs[2];
    uint64_t state[2] = {14695981039346656037ull, 14695981039346656037ull};
    bool silent[2] = {false, false};
    int corruptAtFrame = -1;
    int earlyFrames = 0;
    int waits[2] = {0, 0};
    int afterEnd = 0;
};

void expectScriptedPairs(const SimulatedMatch& m, int frames, int delay) {
    for (int side = 0; side < 2; ++side) {
        ASSERT_EQ(static_cast<int>(m.pairs[side].size()), frames) << "side " << side + 1;
        for (int f = 0; f < frames; ++f) {
            const FyNetInputPair want = expectedPair(f, delay);
            ASSERT_EQ(m.pairs[side][f], want) << "side " << side + 1 << " frame " << f;
        }
    }
}

}  // namespace

TEST(LockstepTest, DelayFollowsTheRoundTripWithinItsBounds) {
    const struct {
        uint64_t roundTripMs;
        int delay;
    } cases[] = {{0, 1}, {1, 2}, {33, 2}, {34, 3}, {50, 3}, {100, 4}, {150, 6}, {300, 10}, {5000, 10}};
    for (const auto& c : cases) {
        EXPECT_EQ(FyLockstep::delayForRoundTrip(c.roundTripMs), c.delay) << c.roundTripMs << " ms";
    }
}

TEST(LockstepTest, APerfectLinkRunsEveryFrameWithItsScriptedInputs) {
    SimulatedMatch m({0, 0, 0.0, 1}, 1);
    m.run(600);
    expectScriptedPairs(m, 600, 1);
    EXPECT_EQ(m.earlyFrames, 0);
    EXPECT_EQ(m.peers[0]->counters().malformed + m.peers[1]->counters().malformed, 0u);
}

TEST(LockstepTest, DelayReorderAndLossStillGiveBothSidesTheSameInputs) {
    const struct {
        int delayMs;
        int jitterMs;
        double loss;
        int inputDelay;
    } cases[] = {{50, 10, 0.05, 4}, {50, 10, 0.05, 1}, {75, 30, 0.05, 6}, {5, 5, 0.2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.delayMs << "+-" << c.jitterMs << " ms, loss " << c.loss << ", D " << c.inputDelay);
        SimulatedMatch m({c.delayMs, c.jitterMs, c.loss, 7}, c.inputDelay);
        m.run(600);
        expectScriptedPairs(m, 600, c.inputDelay);
        EXPECT_EQ(m.earlyFrames, 0) << "a frame ran before the peer's input for it had arrived";
        EXPECT_GT(m.net.lost(), 0u);
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(m.peers[side]->counters().malformed, 0u);
            EXPECT_EQ(m.peers[side]->end(), FyLockstep::End::None);
            EXPECT_GT(m.peers[side]->roundTripMs(), 2 * c.delayMs - 2 * c.jitterMs - 2);
        }
    }
}

TEST(LockstepTest, ADelayTooShortForTheLinkWaitsInsteadOfGuessing) {
    SimulatedMatch m({60, 0, 0.0, 3}, 1);
    m.run(300);
    expectScriptedPairs(m, 300, 1);
    EXPECT_EQ(m.earlyFrames, 0);
    EXPECT_GT(m.waits[0] + m.waits[1], 100);
}

TEST(LockstepTest, DifferentStatesEndBothSidesOutOfSync) {
    SimulatedMatch m({20, 5, 0.05, 5}, 3);
    m.corruptAtFrame = 130;
    m.run(600);
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(m.peers[side]->end(), FyLockstep::End::OutOfSync) << "side " << side + 1;
        EXPECT_STREQ(m.peers[side]->endMessage(), "out of sync");
        // Found at the first check after the difference, before the next.
        EXPECT_LT(m.pairs[side].size(), 240u);
    }
}

TEST(LockstepTest, FiveSecondsOfSilenceEndTheMatchConnectionLost) {
    SimulatedMatch m({10, 0, 0.0, 5}, 2);
    m.run(120);
    ASSERT_EQ(m.pairs[0].size(), 120u);
    m.net.cut(1);
    m.silent[1] = true;
    const uint64_t cutAt = m.net.nowMs();
    while (m.peers[0]->end() == FyLockstep::End::None && m.net.nowMs() < cutAt + 20000) {
        m.net.tick();
        m.peers[0]->service();
    }
    EXPECT_EQ(m.peers[0]->end(), FyLockstep::End::ConnectionLost);
    EXPECT_STREQ(m.peers[0]->endMessage(), "connection lost");
    EXPECT_GE(m.net.nowMs() - cutAt, FyLockstep::kSilenceLimitMs);
    EXPECT_LE(m.net.nowMs() - cutAt, FyLockstep::kSilenceLimitMs + 20);
    EXPECT_FALSE(m.peers[0]->ready());
}

TEST(LockstepTest, APeerLeavingEndsTheOtherSideToo) {
    SimulatedMatch m({10, 0, 0.0, 5}, 2);
    m.run(60);
    m.peers[1]->quit();
    for (int i = 0; i < 50; ++i) m.net.tick();
    EXPECT_EQ(m.peers[0]->end(), FyLockstep::End::PeerLeft);
    EXPECT_FALSE(m.peers[0]->ready());
}

// A stream of forged datagrams from the peer's own address: wrong tokens, frames outside the
// window, inputs that contradict the ones sent, acks of frames never sent, checksums of the
// future, noise. The match runs exactly as without them and every one is counted.
TEST(LockstepTest, ForgedPacketsChangeNothing) {
    SimulatedMatch m({30, 10, 0.05, 11}, 3);
    std::mt19937 random(99);
    int forged = 0;
    uint64_t refusedBy[6] = {};
    const auto forge = [&](int to) {
        const uint64_t before = m.peers[to]->counters().malformed;
        const int kind = forged % 6;
        struct Count {
            ~Count() { by[kind] += peer.counters().malformed - before; }
            uint64_t* by;
            int kind;
            const FyLockstep& peer;
            uint64_t before;
        } count{refusedBy, kind, *m.peers[to], before};
        const FyLockstep& victim = *m.peers[to];
        FyNetPacket p;
        p.type = FyNetPacketType::Inputs;
        p.token = kToken;
        p.ack = static_cast<uint32_t>(victim.delay());
        p.first = static_cast<uint32_t>(victim.frame());
        p.count = 4;
        for (int i = 0; i < 4; ++i) p.bits[i] = static_cast<uint8_t>(random() & FyNetInput::kAllBits);
        switch (forged % 6) {
            case 0:
                p.token = kToken ^ (1ull << (random() % 64));
                break;  // a near miss of the token
            case 1:
                p.first = static_cast<uint32_t>(victim.frame() + 2 * victim.delay());
                break;  // past the window
            case 2:     // contradicts inputs already received (the first frame the peer sent)
                p.first = static_cast<uint32_t>(victim.delay());
                for (int i = 0; i < 4; ++i) p.bits[i] = scriptedBits(2 - to, i) ^ 1;
                break;
            case 3:
                p.ack = 1000000;
                break;  // acknowledges frames never sent
            case 4:
                p.count = 0;
                p.hasChecksum = true;
                p.checksumFrame = 600000;  // a checksum from far in the future
                p.checksum = 1;
                break;
            case 5: {
                uint8_t noise[40];
                for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
                ++forged;
                m.net.deliver(to, noise, sizeof noise);
                return;
            }
        }
        ++forged;
        uint8_t buffer[kFyNetMaxPacket];
        m.net.deliver(to, buffer, p.write(buffer));
    };
    // Forge into both sides between the real traffic, through a whole match of 600 frames.
    for (int step = 0; step < 60; ++step) {
        m.run(10 * (step + 1), 20000);
        if (step >= 1) {
            for (int i = 0; i < 6; ++i) forge(i % 2);
        }
    }
    expectScriptedPairs(m, 600, 3);
    EXPECT_EQ(m.earlyFrames, 0);
    ASSERT_GT(forged, 300);
    const uint64_t refused = m.peers[0]->counters().malformed + m.peers[1]->counters().malformed;
    EXPECT_EQ(refused, static_cast<uint64_t>(forged))
        << refusedBy[0] << " " << refusedBy[1] << " " << refusedBy[2] << " " << refusedBy[3] << " "
        << refusedBy[4] << " " << refusedBy[5];
    for (int side = 0; side < 2; ++side) EXPECT_EQ(m.peers[side]->end(), FyLockstep::End::None);
}

TEST(LockstepTest, CountsBytesEachWay) {
    SimulatedMatch m({10, 0, 0.0, 5}, 2);
    m.run(600);
    for (int side = 0; side < 2; ++side) {
        const FyNetCounters& c = m.peers[side]->counters();
        EXPECT_GE(c.packetsOut, 600u);
        EXPECT_GT(c.bytesOut, c.packetsOut * 20);
        // All but the last few datagrams, still on their way, have arrived.
        EXPECT_LE(c.bytesIn, m.peers[1 - side]->counters().bytesOut);
        EXPECT_GE(c.bytesIn + 200, m.peers[1 - side]->counters().bytesOut);
        EXPECT_GT(m.peers[side]->bytesPerSecondOut(), 0.0);
    }
}
