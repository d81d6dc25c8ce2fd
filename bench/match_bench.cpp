// Cost of the match: one whole frame of a rally (actors, match logic, HUD, no drawing) against
// the bare Box2D step plus the air drag of the same world; and a whole headless autoplay match,
// set-up included. Prints the frame's ratio to the bare step and the peak memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FyAudioManager.h"
#include "FyInterNational.h"
#include "GB2Engine.h"
#include "data/FyPreferenceKeys.h"
#include "data/FyPublicData.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "match/FyAutoplayBot.h"
#include "match/FyGameScene.h"
#include "match/actors/FyGameWall.h"
#include "shell/AdsManager.h"

namespace {

double g_frameRatio = 0.0;
double g_bareStepNs = 0.0;
double g_frameNs = 0.0;
constexpr float kPtm = gbox2d::PTM_RATIO;
constexpr float kFrame = 1.0f / 60.0f;

// A match on a headless harness with its own data folder, the bot playing player 1.
class Match {
public:
    explicit Match(long seed) {
        char pattern[] = "/tmp/badminton-matchbench-XXXXXX";
        m_root = mkdtemp(pattern) ? pattern : "/tmp";
        engine::FileUtils::getInstance()->setSearchPaths({BADMINTON_RES_DIR});
        engine::FileUtils::getInstance()->setWritablePath(m_root + "/");
        engine::setLogSink([](const std::string&) {});
        FyInterNational::instance()->setFileHead("en_");
        srand48(seed);
        m_harness = std::make_unique<engine::testing::Harness>(engine::Size(1136, 640));
        FyAudioManager::getInstance()->setSoundSwitch(false);
        FyAudioManager::getInstance()->setMusicSwitch(false);
        // The match itself is measured, not the first launch's tutorial.
        engine::UserDefault::destroyInstance();
        FyPrefs::write(FyPrefs::kIsNewerTutorial, false);
        FyGameScene::preloadResources();
        engine::Scene* scene = FyGameScene::createScene();
        m_match = FyGameScene::fromScene(scene);
        if (m_match) m_match->addChild(FyAutoplayBot::create(m_match));
        engine::Director::getInstance()->runWithScene(scene);
    }
    ~Match() {
        m_harness.reset();
        if (gbox2d::GB2Engine::hasInstance()) gbox2d::GB2Engine::sharedInstance()->deleteME();
        FyGameWall::releaseUnused();
        FyPublicData::releaseInstance();
        FyAudioManager::releaseInstance();
        AdsManager::releaseInstance();
        engine::UserDefault::destroyInstance();
        engine::setLogSink({});
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    void frame() { m_harness->step(1); }
    bool over() const { return !m_match || m_match->isMatchOver(); }
    FyGameScene* scene() const { return m_match; }

private:
    std::string m_root;
    std::unique_ptr<engine::testing::Harness> m_harness;
    FyGameScene* m_match = nullptr;
};

// Until the first banner is over and the shuttlecock flies.
void warmUp(Match& match) {
    for (int i = 0; i < 200; ++i) match.frame();
}

// The physics engine steps here instead of from the scheduler, in the same place of the frame
// (it is the first update of the frame), so that its bare part can be timed apart.
void takeOverPhysics() {
    gbox2d::GB2Engine* physics = gbox2d::GB2Engine::sharedInstance();
    engine::Director::getInstance()->getScheduler()->unscheduleUpdateForTarget(physics);
}

// This thread's CPU time: the machine may be busy with other work, the frame's cost is not.
double cpuNow() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One whole frame of a rally against its bare Box2D step plus the air drag, in the same frames
// of the same world: the ratio is the frame's cost in units of the bare step.
void BM_RallyFrame(benchmark::State& state) {
    auto match = std::make_unique<Match>(1);
    warmUp(*match);
    takeOverPhysics();
    double bare = 0.0;
    double whole = 0.0;
    for (auto _ : state) {
        gbox2d::GB2Engine* physics = gbox2d::GB2Engine::sharedInstance();
        const auto t0 = cpuNow();
        physics->stepWorld(kFrame);
        const auto t1 = cpuNow();
        physics->syncNodes(kFrame);
        match->frame();
        const auto t2 = cpuNow();
        bare += (t1 - t0);
        whole += (t2 - t0);
        state.SetIterationTime((t2 - t0));
        if (match->over()) {
            match.reset();  // one director at a time
            match = std::make_unique<Match>(1);
            warmUp(*match);
            takeOverPhysics();
        }
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["bare_step_ns"] = bare / frames * 1e9;
    state.counters["ratio"] = bare > 0.0 ? whole / bare : 0.0;
    g_frameRatio = bare > 0.0 ? whole / bare : 0.0;
    g_bareStepNs = bare / frames * 1e9;
    g_frameNs = whole / frames * 1e9;
}
BENCHMARK(BM_RallyFrame)->UseManualTime();

void BM_AutoplayMatch(benchmark::State& state) {
    unsigned long frames = 0;
    for (auto _ : state) {
        Match match(1);
        frames = 0;
        while (!match.over() && frames < 40000) {
            match.frame();
            ++frames;
        }
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_AutoplayMatch)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The program itself playing one whole headless bot match, from its start to its exit: CPU
// (user and system) of each run, read from the finished child; the median of `runs`.
double wholeMatchProcessSeconds(int runs) {
    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
        char pattern[] = "/tmp/badminton-matchprocess-XXXXXX";
        const std::string data = mkdtemp(pattern) ? pattern : "/tmp";
        const pid_t child = fork();
        if (child == 0) {
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) {
                dup2(null, 1);
                dup2(null, 2);
            }
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            execl(BADMINTON_APP, BADMINTON_APP, "--headless", "--match", "--autoplay", "--seed", "1",
                  "--data-dir", data.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        if (child > 0 && wait4(child, &status, 0, &usage) == child && WIFEXITED(status) &&
            WEXITSTATUS(status) == 0) {
            auto toSeconds = [](const timeval& t) {
                return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6;
            };
            seconds.push_back(toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime));
        }
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
    }
    if (seconds.empty()) return 0.0;
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_frameRatio > 0.0) {
        std::printf("rally frame %.0f ns, bare step with air %.0f ns: ratio %.2f (target at most 2)\n",
                    g_frameNs, g_bareStepNs, g_frameRatio);
    }
    constexpr int kProcessRuns = 15;
    std::printf(
        "a whole headless bot match as one process: %.3f s CPU, median of %d runs (target at most 0.1 s)\n",
        wholeMatchProcessSeconds(kProcessRuns), kProcessRuns);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.1f MB (target at most 120 MB for a headless match)\n",
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
