#pragma once

// Two lockstep peers over a simulated network on a hand-driven clock: each datagram is held for
// a delay with jitter (so datagrams overtake one another) and a share of them is lost. Every
// datagram a side receives is also read here, independently of the lockstep, so a test can say
// which of the peer's inputs had truly arrived when a frame ran.

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "FyLockstep.h"
#include "FyNetLink.h"
#include "FyNetPacket.h"

namespace online_test {

// A side's scripted input at a frame: held for a few frames, then another.
inline uint8_t scriptedBits(int side, int frame) {
    const uint32_t run = static_cast<uint32_t>(frame / (3 + side) + side * 977);
    return static_cast<uint8_t>(((run * 2654435761u) >> 13) & FyNetInput::kAllBits);
}

// The pair both sides must compute for `frame` with input delay `delay`.
inline FyNetInputPair expectedPair(int frame, int delay) {
    if (frame < delay) return {};
    return {scriptedBits(1, frame - delay), scriptedBits(2, frame - delay)};
}

class SimulatedNet {
public:
    struct Settings {
        int delayMs = 0;
        int jitterMs = 0;
        double loss = 0.0;
        uint32_t seed = 1;
    };

    explicit SimulatedNet(const Settings& settings) : m_settings(settings), m_random(settings.seed) {}

    // Side 0 is the host (side 1 of the match), side 1 the joiner.
    class End : public FyNetLink {
    public:
        End(SimulatedNet* net, int side) : m_pNet(net), m_nSide(side) {}
        void send(const uint8_t* data, size_t size) override { m_pNet->post(m_nSide, data, size); }

    private:
        SimulatedNet* m_pNet;
        int m_nSide;
    };

    uint64_t nowMs() const { return m_nNowMs; }
    FyNetClock clock() {
        return [this] { return m_nNowMs; };
    }
    FyNetLink* link(int side) { return &m_ends[side]; }
    void attach(int side, FyLockstep* lockstep) { m_pPeers[side] = lockstep; }
    // Stops delivering to a side and from it (a peer gone silent).
    void cut(int side) { m_bCut[side] = true; }

    // Moves the clock on by a millisecond and delivers what is due.
    void tick() {
        ++m_nNowMs;
        while (!m_queue.empty() && m_queue.begin()->first <= m_nNowMs) {
            const Datagram d = m_queue.begin()->second;
            m_queue.erase(m_queue.begin());
            deliver(d.to, d.bytes.data(), d.bytes.size());
        }
    }

    // Hands a datagram to a side now, as if from its peer (forgeries).
    void deliver(int to, const uint8_t* data, size_t size) {
        if (m_bCut[to] || !m_pPeers[to]) return;
        FyNetPacket p;
        if (FyNetPacket::read(data, size, &p) == FyNetFault::None && p.type == FyNetPacketType::Inputs &&
            p.token == m_tokens[to]) {
            for (int i = 0; i < p.count; ++i) m_arrived[to].insert(static_cast<int>(p.first) + i);
        }
        m_pPeers[to]->receive(data, size);
    }

    // The token a side's sound datagrams carry, for the record of arrivals.
    void setToken(int side, uint64_t token) { m_tokens[side] = token; }
    // True when some datagram that reached `side` carried its peer's input of `frame`.
    bool arrived(int side, int frame) const { return m_arrived[side].count(frame) > 0; }
    uint64_t sent() const { return m_nSent; }
    uint64_t lost() const { return m_nLost; }

private:
    struct Datagram {
        int to;
        std::vector<uint8_t> bytes;
    };

    void post(int from, const uint8_t* data, size_t size) {
        ++m_nSent;
        if (m_bCut[from]) return;
        if (std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < m_settings.loss) {
            ++m_nLost;
            return;
        }
        const int jitter = m_settings.jitterMs ? std::uniform_int_distribution<int>(
                                                     -m_settings.jitterMs, m_settings.jitterMs)(m_random)
                                               : 0;
        const uint64_t at = m_nNowMs + static_cast<uint64_t>(std::max(0, m_settings.delayMs + jitter));
        m_queue.emplace(at, Datagram{1 - from, std::vector<uint8_t>(data, data + size)});
    }

    Settings m_settings;
    std::mt19937 m_random;
    uint64_t m_nNowMs = 1000;
    End m_ends[2] = {End(this, 0), End(this, 1)};
    FyLockstep* m_pPeers[2] = {nullptr, nullptr};
    bool m_bCut[2] = {false, false};
    uint64_t m_tokens[2] = {0, 0};
    std::multimap<uint64_t, Datagram> m_queue;
    std::set<int> m_arrived[2];
    uint64_t m_nSent = 0;
    uint64_t m_nLost = 0;
};

}  // namespace online_test
