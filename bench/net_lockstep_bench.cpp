// What online versus costs: bytes a second each way for a 60 frames-a-second input stream, and
// the delay lockstep adds to a press, at round trips of 0, 50 and 150 ms.
//
// The press delay and the lockstep's own bytes come from two lockstep peers on a simulated
// link, stepped by a virtual clock one display frame (1/60 s) at a time, each running at most
// one match frame per display frame as the game does; a press of side 1 every half second is
// timed from the display frame it was sampled in to the one in which its frame runs, on each
// side. The wire bytes come from two real ENet sessions on the loopback address, paced at
// 60 frames a second of real time, counted by ENet (UDP payloads with its headers; add 28
// bytes a datagram for IPv4 and UDP).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "FyLockstep.h"
#include "FyNetSession.h"
#include "SimulatedLink.h"

namespace {

using online_test::SimulatedNet;

constexpr int kPressEvery = 30;

uint8_t pressScript(int frame) {
    return frame % kPressEvery == 0 ? FyNetInput::Swing : 0;
}

// Arguments: round trip in ms, loss in percent, jitter in ms.
void BM_LockstepPressDelay(benchmark::State& state) {
    const int roundTrip = static_cast<int>(state.range(0));
    const double loss = static_cast<double>(state.range(1)) / 100.0;
    const int jitter = static_cast<int>(state.range(2));
    const int delay = FyLockstep::delayForRoundTrip(static_cast<uint64_t>(roundTrip));
    constexpr int kFrames = 3600;  // a minute of play
    double localDelay = 0, remoteDelay = 0, worstRemote = 0, stalls = 0, out = 0, in = 0;
    int presses = 0;
    for (auto _ : state) {
        SimulatedNet net({roundTrip / 2, jitter, loss, 17});
        std::unique_ptr<FyLockstep> peers[2];
        for (int side = 0; side < 2; ++side) {
            peers[side] = std::make_unique<FyLockstep>(net.link(side), net.clock(), delay, side == 0, 1);
            net.attach(side, peers[side].get());
            net.setToken(side, 1);
        }
        std::vector<int> sampledAt(kFrames + 20, -1);  // display frame side 1 sampled the input of frame F in
        std::vector<int> ranAt[2] = {std::vector<int>(kFrames + 20, -1), std::vector<int>(kFrames + 20, -1)};
        int tick = 0;
        int waiting = 0;
        while ((peers[0]->frame() < kFrames || peers[1]->frame() < kFrames) && tick < kFrames * 10) {
            // One display frame: 16 or 17 ms of the virtual clock.
            const uint64_t next = 1000 + (static_cast<uint64_t>(tick + 1) * 1000) / 60;
            while (net.nowMs() < next) net.tick();
            ++tick;
            for (int side = 0; side < 2; ++side) {
                FyLockstep& l = *peers[side];
                l.service();
                if (l.frame() >= kFrames) continue;
                if (!l.ready()) {
                    ++waiting;
                    continue;
                }
                const int f = l.frame();
                const uint8_t bits = side == 0 ? pressScript(f) : 0;
                if (side == 0 && f + delay < static_cast<int>(sampledAt.size())) sampledAt[f + delay] = tick;
                l.advance(bits);
                ranAt[side][f] = tick;
            }
        }
        for (int f = delay; f < kFrames; ++f) {
            if (f % kPressEvery != delay % kPressEvery || sampledAt[f] < 0) continue;
            if (pressScript(f - delay) == 0 || ranAt[0][f] < 0 || ranAt[1][f] < 0) continue;
            localDelay += ranAt[0][f] - sampledAt[f];
            remoteDelay += ranAt[1][f] - sampledAt[f];
            worstRemote = std::max<double>(worstRemote, ranAt[1][f] - sampledAt[f]);
            ++presses;
        }
        stalls = waiting;
        out = peers[0]->bytesPerSecondOut();
        in = peers[0]->bytesPerSecondIn();
    }
    state.counters["D"] = delay;
    state.counters["pressToOwnFrame"] = presses ? localDelay / presses : -1;
    state.counters["pressToPeerFrame"] = presses ? remoteDelay / presses : -1;
    state.counters["pressToPeerWorst"] = worstRemote;
    state.counters["waitsPerMinute"] = stalls;
    state.counters["payloadBytesOutPerS"] = out;
    state.counters["payloadBytesInPerS"] = in;
}

BENCHMARK(BM_LockstepPressDelay)
    ->ArgNames({"rttMs", "lossPct", "jitterMs"})
    ->Args({0, 0, 0})
    ->Args({50, 0, 0})
    ->Args({150, 0, 0})
    ->Args({50, 5, 10})
    ->Args({150, 5, 10})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Two ENet sessions on loopback, both sides sending a changing input every frame for 3 s.
void BM_EnetLoopbackBytes(benchmark::State& state) {
    const FyNetSession::Identity identity{1, 2};
    double out = 0, in = 0, datagrams = 0;
    for (auto _ : state) {
        FyNetSession host;
        FyNetMatchStart start;
        if (!host.host(0, identity, start, 2, "127.0.0.1")) {
            state.SkipWithError("cannot listen on loopback");
            return;
        }
        FyNetSession joiner;
        joiner.join("127.0.0.1:" + std::to_string(host.port()), identity, FyNetLoadout{});
        for (int i = 0; i < 5000 && !(host.lockstep() && joiner.lockstep()); ++i) {
            host.service();
            joiner.service();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!host.lockstep() || !joiner.lockstep()) {
            state.SkipWithError("no handshake");
            return;
        }
        const uint64_t sent0 = host.wireBytesSent();
        const uint64_t received0 = host.wireBytesReceived();
        const uint64_t packets0 = host.lockstep()->counters().packetsOut;
        const auto begin = std::chrono::steady_clock::now();
        constexpr int kFrames = 180;
        for (int tick = 1; tick <= kFrames; ++tick) {
            std::this_thread::sleep_until(begin + std::chrono::microseconds(tick * 1000000 / 60));
            FyNetSession* sides[2] = {&host, &joiner};
            for (int side = 0; side < 2; ++side) {
                sides[side]->service();
                FyLockstep* l = sides[side]->lockstep();
                if (l && l->ready())
                    l->advance(static_cast<uint8_t>((tick / 7 + side) & FyNetInput::kAllBits));
            }
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        out = static_cast<double>(host.wireBytesSent() - sent0) / seconds;
        in = static_cast<double>(host.wireBytesReceived() - received0) / seconds;
        datagrams = static_cast<double>(host.lockstep()->counters().packetsOut - packets0) / seconds;
    }
    state.counters["wireBytesOutPerS"] = out;
    state.counters["wireBytesInPerS"] = in;
    state.counters["withIpUdpOutPerS"] = out + 28.0 * datagrams;
    state.counters["datagramsOutPerS"] = datagrams;
}

BENCHMARK(BM_EnetLoopbackBytes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
