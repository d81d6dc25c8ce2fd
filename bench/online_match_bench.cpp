// The cost of playing online: a frame of an online versus match (the real match screen, the bot
// on side 1, the connection serviced, the inputs through the lockstep, the state's checksum)
// against a frame of the same versus match played locally, and the bytes each way on the wire.
// The peer is a session of this program's own in another thread (on the loopback address),
// answering with an idle side 2, so that only the match's own thread is measured.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "FyNetDataHash.h"
#include "FyNetMemory.h"
#include "FyNetSession.h"
#include "MatchScene.h"
#include "OnlineMatch.h"
#include "data/FyVersusSetup.h"
#include "engine/render/SdlRenderer.h"
#include "engine/runtime/Director.h"

namespace {

FyNetSession::Identity identity() {
    FyNetSession::Identity id;
    id.programVersion = BADMINTON_VERSION_CODE;
    id.dataHash = FyNetDataHash::ofFiles(BADMINTON_RES_DIR, FyNetDataHash::matchFiles());
    return id;
}

// The other program, reduced to its connection: joins, then runs every frame it may with no
// input, until stopped.
class Peer {
public:
    explicit Peer(int port) {
        m_thread = std::thread([this, port] {
            m_session.join("127.0.0.1:" + std::to_string(port), identity(), FyNetLoadout());
            while (!m_bStop) {
                m_session.service();
                FyLockstep* lockstep = m_session.lockstep();
                while (lockstep && lockstep->ready()) lockstep->advance(0);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            m_session.leave();
        });
    }
    ~Peer() {
        m_bStop = true;
        m_thread.join();
    }

private:
    FyNetSession m_session;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

void BM_VersusFrame(benchmark::State& state) {
    const bool online = state.range(0) != 0;
    // Drawn: each frame also drawn on the software target at the design size, as the program
    // shows it; not drawn, the match alone.
    const bool drawn = state.range(1) != 0;
    FyVersusSetup::reset();
    FyVersusSetup::next().versus = true;
    // First the match's own data folder: the connection reads this player's loadout from it.
    bench::Match match;
    if (!match.ok()) {
        state.SkipWithError("the match could not be set up");
        return;
    }
    OnlineMatch net;
    std::optional<Peer> peer;
    if (online) {
        const int port = 20000 + static_cast<int>(getpid()) % 10000;
        peer.emplace(port);
        OnlineMatch::Options options;
        options.host = true;
        options.port = static_cast<uint16_t>(port);
        std::string error;
        if (!net.connect(options, 1, engine::ManualClock::startOfSeed(1), 10, &error)) {
            state.SkipWithError(("can't connect: " + error).c_str());
            return;
        }
    }
    if (online) net.attach(match.match());
    std::unique_ptr<engine::SdlRenderer> target;
    if (drawn) {
        target = engine::SdlRenderer::createOffscreen(1136, 640);
        if (!target) {
            state.SkipWithError("no software target");
            return;
        }
        target->drawScene(engine::Director::getInstance()->getRunningScene());  // uploads first
    }
    long frames = 0;
    const uint64_t systemBefore = FyNetMemory::systemAllocations();
    const uint64_t requestsBefore = FyNetMemory::requests();
    for (auto _ : state) {
        if (online) {
            // As the program's loop: the frame runs once both inputs for it are known.
            while (!net.frameReady()) {
                state.PauseTiming();
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                state.ResumeTiming();
            }
        }
        match.harness().step(1);
        if (online) net.afterFrame();
        if (target) target->drawScene(engine::Director::getInstance()->getRunningScene());
        ++frames;
    }
    if (online) {
        const double seconds = static_cast<double>(frames) / 60.0;
        state.counters["wireBytesOutPerS"] = static_cast<double>(net.session().wireBytesSent()) / seconds;
        state.counters["wireBytesInPerS"] = static_cast<double>(net.session().wireBytesReceived()) / seconds;
        state.counters["D"] = net.session().lockstep() ? net.session().lockstep()->delay() : -1;
        state.counters["framesRunEarly"] = net.framesRunEarly();
        // ENet's memory while measured, both sessions (FyNetMemory): asked for, and from the system.
        state.counters["enetAllocsPerS"] =
            static_cast<double>(FyNetMemory::requests() - requestsBefore) / seconds;
        state.counters["enetSystemAllocs"] =
            static_cast<double>(FyNetMemory::systemAllocations() - systemBefore);
        net.detach();
    }
    FyVersusSetup::reset();
}

// The goal is an online frame's CPU at most 1.05x a local one's: not drawn (the match alone) and
// drawn (the frame as the program plays it).
BENCHMARK(BM_VersusFrame)
    ->ArgNames({"online", "drawn"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(1500)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
