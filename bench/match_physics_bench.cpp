// Cost of one frame of a rally's physics and actors: the court, the net, two dressed players
// and the shuttlecock under the air, stepped through the director as the match steps them,
// with the shuttlecock served again whenever it lands. Beside it, the same world copied into
// a bare Box2D world with the same air drag and no engine, stepped the same way; the program
// ends by printing how many bare steps one rally frame costs, and what a frame of the real
// match in play costs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "BareWorld.h"
#include "GB2Engine.h"
#include "MatchScene.h"
#include "RallyScene.h"
#include "b2BuoyancyController.h"
#include "b2WorldControllers.h"
#include "match/FyGameScene.h"
#include "match/actors/FyGameBall.h"

namespace {

using bench::kPtm;
using bench::Rally;

// The rally's world copied bare (see BareWorld.h), served again once the ball touches the floor.
class BareWorld {
public:
    BareWorld(b2World* source, const b2Body* ball, const b2Body* wall)
        : m_bare(source, gbox2d::GB2Engine::sharedInstance()->getControllers()) {
        // The shuttlecock's head is pinned to it; either body touching the floor lands it.
        for (b2Joint* joint = source->GetJointList(); joint; joint = joint->GetNext()) {
            if (joint->GetBodyA() == ball) m_head = m_bare.copyOf(joint->GetBodyB());
            if (joint->GetBodyB() == ball) m_head = m_bare.copyOf(joint->GetBodyA());
        }
        m_ball = m_bare.copyOf(ball);
        m_wall = m_bare.copyOf(wall);
        Rally::serve(m_ball, m_head);
    }

    void frame() {
        m_bare.step();
        if (touchesWall()) Rally::serve(m_ball, m_head);
    }

private:
    bool touchesWall() const {
        for (const b2Body* part : {m_ball, m_head}) {
            if (!part) continue;
            for (const b2ContactEdge* edge = part->GetContactList(); edge; edge = edge->next) {
                if (edge->other == m_wall && edge->contact->IsTouching()) return true;
            }
        }
        return false;
    }

    bench::BareWorld m_bare;
    b2Body* m_ball = nullptr;
    b2Body* m_head = nullptr;
    b2Body* m_wall = nullptr;
};

void BM_RallyFrame(benchmark::State& state) {
    Rally rally;
    for (auto _ : state) rally.frame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RallyFrame)->Repetitions(5);

void BM_BareBox2dFrame(benchmark::State& state) {
    Rally rally;
    BareWorld bare(rally.world(), rally.ballBody(), rally.wallBody());
    for (auto _ : state) bare.frame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareBox2dFrame)->Repetitions(5);

// Keeps each benchmark's CPU time per iteration, so that the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // The quickest repetition: on a shared machine the others mostly measure the neighbours.
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            const std::string name = run.run_name.function_name;
            auto it = cpuPerIteration.find(name);
            const double cpu = run.GetAdjustedCPUTime();
            if (it == cpuPerIteration.end() || cpu < it->second) cpuPerIteration[name] = cpu;
        }
    }
    std::map<std::string, double> cpuPerIteration;
};

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The two side by side in short alternating stretches, so that both meet the same neighbours
// on a shared machine; the median of the stretches' ratios.
double interleavedRatio() {
    Rally rally;
    BareWorld bare(rally.world(), rally.ballBody(), rally.wallBody());
    constexpr int kRounds = 31, kFrames = 3000;
    std::vector<double> ratios;
    for (int round = 0; round < kRounds; ++round) {
        const double t0 = threadSeconds();
        for (int i = 0; i < kFrames; ++i) rally.frame();
        const double t1 = threadSeconds();
        for (int i = 0; i < kFrames; ++i) bare.frame();
        const double t2 = threadSeconds();
        if (t2 > t1) ratios.push_back((t1 - t0) / (t2 - t1));
    }
    std::sort(ratios.begin(), ratios.end());
    return ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
}

// The real match screen in play (the bot on the human side, the computer opponent, the score
// and the pad): CPU per frame. Its world copied bare is no measure of it: nothing would drive
// the copy's players and rackets, which fall asleep.
double realMatchFrameMicros() {
    bench::Match match;
    if (!match.ok()) return 0.0;
    constexpr int kRounds = 15, kFrames = 600;
    std::vector<double> perFrame;
    for (int round = 0; round < kRounds; ++round) {
        const double t0 = threadSeconds();
        match.harness().step(kFrames);
        perFrame.push_back((threadSeconds() - t0) / kFrames * 1e6);
    }
    std::sort(perFrame.begin(), perFrame.end());
    return perFrame[perFrame.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto rally = reporter.cpuPerIteration.find("BM_RallyFrame");
    auto bare = reporter.cpuPerIteration.find("BM_BareBox2dFrame");
    if (rally != reporter.cpuPerIteration.end() && bare != reporter.cpuPerIteration.end() &&
        bare->second > 0) {
        std::printf("rally frame / bare Box2D step with air drag, quickest runs: %.2fx\n",
                    rally->second / bare->second);
    }
    std::printf("rally frame / bare Box2D step with air drag, interleaved: %.2fx (target 1.25x)\n",
                interleavedRatio());
    std::printf("real match frame in play: %.1f us (median of 15 stretches of 600 frames)\n",
                realMatchFrameMicros());
    benchmark::Shutdown();
    return 0;
}
