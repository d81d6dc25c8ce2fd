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

// A copy of a world's bodies, fixtures and revolute joints in a world of its own, with no
// listener, no engine and no actors: what Box2D alone costs for the same scene.
class BareWorld {
public:
    BareWorld(b2World* source, const b2Body* ball, const b2Body* wall) : m_world(source->GetGravity()) {
        m_world.SetAllowSleeping(source->GetAllowSleeping());
        std::unordered_map<const b2Body*, b2Body*> copies;
        for (b2Body* body = source->GetBodyList(); body; body = body->GetNext())
            copies[body] = copyBody(body);
        for (b2Joint* joint = source->GetJointList(); joint; joint = joint->GetNext()) {
            if (joint->GetType() != e_revoluteJoint) continue;
            auto* revolute = static_cast<b2RevoluteJoint*>(joint);
            b2RevoluteJointDef def;
            def.bodyA = copies[joint->GetBodyA()];
            def.bodyB = copies[joint->GetBodyB()];
            def.localAnchorA = revolute->GetLocalAnchorA();
            def.localAnchorB = revolute->GetLocalAnchorB();
            def.referenceAngle = revolute->GetReferenceAngle();
            def.collideConnected = joint->GetCollideConnected();
            m_world.CreateJoint(&def);
            // The shuttlecock's head is pinned to it; either body touching the floor lands it.
            if (joint->GetBodyA() == ball) m_head = def.bodyB;
            if (joint->GetBodyB() == ball) m_head = def.bodyA;
        }
        m_ball = copies[ball];
        m_wall = copies[wall];
        m_controllers = std::make_unique<b2WorldControllers>(&m_world);
        b2BuoyancyControllerDef air = FyCourt::airDef();
        m_controllers->CreateController(&air)->AddBody(m_ball);
        Rally::serve(m_ball, m_head);
    }

    // The engine's step: the air, then the world; served again once the ball touches the floor.
    void frame() {
        constexpr float dt = 1.0f / 60.0f;
        b2TimeStep step;
        step.dt = dt;
        step.inv_dt = 1.0f / dt;
        step.dtRatio = 1.0f;
        step.velocityIterations = gbox2d::GB2Engine::kVelocityIterations;
        step.positionIterations = gbox2d::GB2Engine::kPositionIterations;
        step.warmStarting = m_world.GetWarmStarting();
        m_controllers->Step(step);
        m_world.Step(dt, gbox2d::GB2Engine::kVelocityIterations, gbox2d::GB2Engine::kPositionIterations);
        if (touchesWall()) Rally::serve(m_ball, m_head);
    }

private:
    b2Body* copyBody(const b2Body* body) {
        b2BodyDef def;
        def.type = body->GetType();
        def.position = body->GetPosition();
        def.angle = body->GetAngle();
        def.linearVelocity = body->GetLinearVelocity();
        def.angularVelocity = body->GetAngularVelocity();
        def.linearDamping = body->GetLinearDamping();
        def.angularDamping = body->GetAngularDamping();
        def.allowSleep = body->IsSleepingAllowed();
        def.awake = body->IsAwake();
        def.fixedRotation = body->IsFixedRotation();
        def.bullet = body->IsBullet();
        def.enabled = body->IsEnabled();
        def.gravityScale = body->GetGravityScale();
        b2Body* copy = m_world.CreateBody(&def);
        for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            b2FixtureDef fixtureDef;
            fixtureDef.shape = fixture->GetShape();
            fixtureDef.density = fixture->GetDensity();
            fixtureDef.friction = fixture->GetFriction();
            fixtureDef.restitution = fixture->GetRestitution();
            fixtureDef.isSensor = fixture->IsSensor();
            fixtureDef.filter = fixture->GetFilterData();
            copy->CreateFixture(&fixtureDef);
        }
        b2MassData mass;
        body->GetMassData(&mass);
        if (def.type == b2_dynamicBody) copy->SetMassData(&mass);
        return copy;
    }

    bool touchesWall() const {
        for (const b2Body* part : {m_ball, m_head}) {
            if (!part) continue;
            for (const b2ContactEdge* edge = part->GetContactList(); edge; edge = edge->next) {
                if (edge->other == m_wall && edge->contact->IsTouching()) return true;
            }
        }
        return false;
    }

    b2World m_world;
    std::unique_ptr<b2WorldControllers> m_controllers;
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
