// Cost of the match: one whole frame of a rally (actors, match logic, HUD, no drawing) against
// the bare Box2D step plus the air drag of the same world, and a whole autoplay match, set-up
// included, each on the match screen and with no screen (FyHeadlessMatch); a whole match of a
// plain scripted player with no screen and on one; a whole bot match as one process, on the
// screen (--match) and with no screen (--simulate). Prints the frames' ratios to the bare step
// and the peak memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BareWorld.h"
#include "FyAudioManager.h"
#include "FyInterNational.h"
#include "GB2Engine.h"
#include "MatchScene.h"
#include "data/FyPreferenceKeys.h"
#include "data/FyPublicData.h"
#include "data/FySqlStatement.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "match/FyAutoplayBot.h"
#include "match/FyGameScene.h"
#include "match/FyHeadlessMatch.h"
#include "match/FyMatch.h"
#include "match/FyPlainPlayer.h"
#include "match/actors/FyGameWall.h"
#include "shell/AdsManager.h"

namespace {

// By where the match runs: 0 on the screen, 1 with no screen.
double g_frameRatio[2] = {0.0, 0.0};
double g_bareStepNs[2] = {0.0, 0.0};
double g_frameNs[2] = {0.0, 0.0};
constexpr float kPtm = gbox2d::PTM_RATIO;
constexpr float kFrame = 1.0f / 60.0f;

// A match on a headless harness with its own data folder, the bot (perfect) playing player 1:
// on the match screen, or with no screen (FyHeadlessMatch, the bot on its root).
class Match {
public:
    Match(long seed, bool noScreen) {
        char pattern[] = "/tmp/badminton-matchbench-XXXXXX";
        m_root = mkdtemp(pattern) ? pattern : "/tmp";
        engine::FileUtils::getInstance()->setSearchPaths({BADMINTON_RES_DIR});
        engine::FileUtils::getInstance()->setWritablePath(m_root + "/");
        engine::setLogSink([](const std::string&) {});
        // The shipped program's level: its debug lines are not even formatted.
        engine::setLogLevel(engine::LogLevel::Info);
        FyInterNational::instance()->setFileHead("en_");
        srand48(seed);
        m_harness = std::make_unique<engine::testing::Harness>(engine::Size(1136, 640));
        FyAudioManager::getInstance()->setSoundSwitch(false);
        FyAudioManager::getInstance()->setMusicSwitch(false);
        // The match itself is measured, not the first launch's tutorial.
        engine::UserDefault::destroyInstance();
        FyPrefs::write(FyPrefs::kIsNewerTutorial, false);
        FyGameScene::preloadResources();
        if (noScreen) {
            m_pHeadless = std::make_unique<FyHeadlessMatch>();
            FyAutoplayBot* bot = nullptr;
            if (m_pHeadless->start(nullptr, 1136.0f, 640.0f)) bot = FyAutoplayBot::create(m_pHeadless.get());
            if (bot) {
                m_pHeadless->root()->addChild(bot);
            } else {
                m_pHeadless.reset();
            }
            return;
        }
        engine::Scene* scene = FyGameScene::createScene();
        m_match = FyGameScene::fromScene(scene);
        if (m_match) m_match->addChild(FyAutoplayBot::create(m_match));
        engine::Director::getInstance()->runWithScene(scene);
    }
    ~Match() {
        m_pHeadless.reset();  // before the director goes with the harness
        m_harness.reset();
        bench::releaseMatchSingletons();
        engine::setLogSink({});
        engine::setLogLevel(engine::LogLevel::Debug);
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    void frame() { m_harness->step(1); }
    bool over() const {
        if (m_pHeadless) return m_pHeadless->isOver();
        return !m_match || m_match->isMatchOver();
    }

private:
    std::string m_root;
    std::unique_ptr<engine::testing::Harness> m_harness;
    FyGameScene* m_match = nullptr;
    std::unique_ptr<FyHeadlessMatch> m_pHeadless;
};

// Until the first banner is over and the shuttlecock flies.
void warmUp(Match& match) {
    for (int i = 0; i < 200; ++i) match.frame();
}

// This thread's CPU time: the machine may be busy with other work, the frame's cost is not.
double cpuNow() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

constexpr int kStretchFrames = 30;

// Whole frames of the real match with its bot (actors, match logic, HUD, the physics engine's
// step with the game's contact callbacks, no drawing) against the bare Box2D step plus the air
// drag of the same world: at the start of each stretch of half a second the match's world is
// copied into a world of its own, which no callback of the game is attached to, and stepped once
// to build its contacts; the match then plays the stretch, and the copy steps as many frames.
// The clock is read only between stretches. The ratio is the frame's cost in units of the bare
// step. Argument 0: the match screen; 1: the match with no screen (FyHeadlessMatch).
void BM_RallyFrame(benchmark::State& state) {
    const bool noScreen = state.range(0) == 1;
    auto match = std::make_unique<Match>(1, noScreen);
    warmUp(*match);
    double bare = 0.0;
    double whole = 0.0;
    long frames = 0;
    for (auto _ : state) {
        gbox2d::GB2Engine* physics = gbox2d::GB2Engine::sharedInstance();
        bench::BareWorld copy(physics->getworld(), physics->getControllers());
        // A fresh copy's first step finds and builds every contact anew, with nothing to warm
        // start from (twice a later step's cost): it is taken before the clock, so that the copy
        // steps as a world in play does.
        copy.step();
        const double t0 = cpuNow();
        for (int i = 0; i < kStretchFrames; ++i) match->frame();
        const double t1 = cpuNow();
        for (int i = 0; i < kStretchFrames; ++i) copy.step();
        const double t2 = cpuNow();
        whole += t1 - t0;
        bare += t2 - t1;
        frames += kStretchFrames;
        state.SetIterationTime(t1 - t0);
        if (match->over()) {
            match.reset();  // one director at a time
            match = std::make_unique<Match>(1, noScreen);
            warmUp(*match);
        }
    }
    const double n = static_cast<double>(frames);
    state.counters["bare_step_ns"] = bare / n * 1e9;
    state.counters["ratio"] = bare > 0.0 ? whole / bare : 0.0;
    g_frameRatio[noScreen] = bare > 0.0 ? whole / bare : 0.0;
    g_bareStepNs[noScreen] = bare / n * 1e9;
    g_frameNs[noScreen] = whole / n * 1e9;
}
BENCHMARK(BM_RallyFrame)->Arg(0)->Arg(1)->UseManualTime()->Iterations(400);

// Saving's part of a match: the settings file's rewrites and the database's writes, against the
// wall time of the match's frames (set-up left out), both on the same clock.
struct SavingShare {
    double frameSeconds = 0.0;
    double savingSeconds = 0.0;
    double settingsSeconds = 0.0;
    double frameCpuSeconds = 0.0;
    double savingCpuSeconds = 0.0;
    unsigned long settingsWrites = 0;
    unsigned long databaseWrites = 0;
    unsigned long matches = 0;
};
SavingShare g_saving;

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A whole bot match, set-up included: argument 0 on the match screen (its saving counted
// above), 1 with no screen (which saves nothing).
void BM_AutoplayMatch(benchmark::State& state) {
    const bool noScreen = state.range(0) == 1;
    unsigned long frames = 0;
    for (auto _ : state) {
        Match match(1, noScreen);
        frames = 0;
        const auto settingsBefore = engine::UserDefault::saveStats();
        const auto databaseBefore = FySqlStatement::writeStats();
        const auto started = std::chrono::steady_clock::now();
        const double cpuStarted = threadCpuSeconds();
        while (!match.over() && frames < 40000) {
            match.frame();
            ++frames;
        }
        if (noScreen) continue;
        g_saving.frameSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        g_saving.frameCpuSeconds += threadCpuSeconds() - cpuStarted;
        const auto settingsAfter = engine::UserDefault::saveStats();
        const auto databaseAfter = FySqlStatement::writeStats();
        g_saving.savingSeconds +=
            settingsAfter.seconds - settingsBefore.seconds + databaseAfter.seconds - databaseBefore.seconds;
        g_saving.settingsSeconds += settingsAfter.seconds - settingsBefore.seconds;
        g_saving.savingCpuSeconds += settingsAfter.cpuSeconds - settingsBefore.cpuSeconds +
                                     databaseAfter.cpuSeconds - databaseBefore.cpuSeconds;
        g_saving.settingsWrites += settingsAfter.writes - settingsBefore.writes;
        g_saving.databaseWrites += databaseAfter.writes - databaseBefore.writes;
        g_saving.matches += 1;
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_AutoplayMatch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// One whole match of a plain scripted player (FyPlainPlayer) against the computer, set-up
// included: with no screen (FyHeadlessMatch, argument 0) and the same match on the screen
// (argument 1, not drawn). Both play the same match (a test checks it), so the difference is
// what the screen costs.
void BM_PlainMatch(benchmark::State& state) {
    const bool onScreen = state.range(0) == 1;
    unsigned long frames = 0;
    for (auto _ : state) {
        char pattern[] = "/tmp/badminton-plainmatch-XXXXXX";
        const std::string root = mkdtemp(pattern) ? pattern : "/tmp";
        engine::FileUtils::getInstance()->setSearchPaths({BADMINTON_RES_DIR});
        engine::FileUtils::getInstance()->setWritablePath(root + "/");
        engine::setLogSink([](const std::string&) {});
        FyInterNational::instance()->setFileHead("en_");
        srand48(1);
        {
            engine::testing::Harness harness(engine::Size(1136, 640));
            FyAudioManager::getInstance()->setSoundSwitch(false);
            FyAudioManager::getInstance()->setMusicSwitch(false);
            engine::UserDefault::destroyInstance();
            FyPrefs::write(FyPrefs::kIsNewerTutorial, false);
            FyGameScene::preloadResources();
            frames = 0;
            if (onScreen) {
                engine::Scene* scene = FyGameScene::createScene();
                FyGameScene* match = FyGameScene::fromScene(scene);
                FyPlainPlayer player(*match->getModel());
                match->addInputSource(Side::Player1, &player);
                engine::Director::getInstance()->runWithScene(scene);
                while (!match->isMatchOver() && frames < 40000) {
                    harness.step(1);
                    ++frames;
                }
                match->removeInputSource(Side::Player1, &player);
            } else {
                FyHeadlessMatch match;
                FyPlainPlayer player(match.model());
                match.start(&player, 1136.0f, 640.0f);
                while (!match.isOver() && frames < 40000) {
                    harness.step(1);
                    ++frames;
                }
            }
        }
        bench::releaseMatchSingletons();
        engine::setLogSink({});
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_PlainMatch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The program itself playing one whole headless bot match, from its start to its exit: CPU
// (user and system) of each run, read from the finished child; the median of `runs`. On the
// match screen (--match) or with no screen (--simulate, one match of the perfect bot in this
// process, the same seed).
double wholeMatchProcessSeconds(int runs, bool noScreen) {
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
            if (noScreen) {
                execl(BADMINTON_APP, BADMINTON_APP, "--simulate", "1", "--jobs", "1", "--bot", "perfect",
                      "--seed", "1", "--data-dir", data.c_str(), "--opponent", "0",
                      static_cast<char*>(nullptr));
            } else {
                execl(BADMINTON_APP, BADMINTON_APP, "--headless", "--match", "--autoplay", "--seed", "1",
                      "--data-dir", data.c_str(), static_cast<char*>(nullptr));
            }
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
    for (int noScreen = 0; noScreen < 2; ++noScreen) {
        if (g_frameRatio[noScreen] <= 0.0) continue;
        std::printf(
            "rally frame of the match with its bot (%s) %.0f ns, bare step with air %.0f ns: ratio %.2f "
            "(target "
            "at most 1.25)\n",
            noScreen ? "no screen" : "match screen", g_frameNs[noScreen], g_bareStepNs[noScreen],
            g_frameRatio[noScreen]);
    }
    if (g_saving.matches > 0 && g_saving.frameSeconds > 0.0) {
        const double matches = static_cast<double>(g_saving.matches);
        std::printf(
            "saving: %.2f ms of a match's %.1f ms of frames (%.1f %%, goal at most 5 %%); per match %.1f "
            "settings-file writes (%.2f ms), %.1f database writes (%.2f ms)\n",
            g_saving.savingSeconds / matches * 1e3, g_saving.frameSeconds / matches * 1e3,
            100.0 * g_saving.savingSeconds / g_saving.frameSeconds,
            static_cast<double>(g_saving.settingsWrites) / matches, g_saving.settingsSeconds / matches * 1e3,
            static_cast<double>(g_saving.databaseWrites) / matches,
            (g_saving.savingSeconds - g_saving.settingsSeconds) / matches * 1e3);
        std::printf(
            "saving's CPU time: %.2f ms of a match's %.1f ms of frame CPU time (%.1f %%, goal at most 5 "
            "%%)\n",
            g_saving.savingCpuSeconds / matches * 1e3, g_saving.frameCpuSeconds / matches * 1e3,
            100.0 * g_saving.savingCpuSeconds / g_saving.frameCpuSeconds);
    }
    constexpr int kProcessRuns = 15;
    std::printf(
        "a whole headless bot match as one process: %.3f s CPU, median of %d runs (target at most 0.1 s)\n",
        wholeMatchProcessSeconds(kProcessRuns, false), kProcessRuns);
    std::printf(
        "a whole bot match with no screen as one process (--simulate 1): %.3f s CPU, median of %d runs\n",
        wholeMatchProcessSeconds(kProcessRuns, true), kProcessRuns);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %.1f MB (target at most 120 MB for a headless match)\n",
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
