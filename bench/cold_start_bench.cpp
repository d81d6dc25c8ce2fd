// Cold start: a first launch on a fresh data folder, from the delegate's launch to the main
// menu taking touches, in frames and CPU time; the splash's second is counted in frames but its
// CPU is left out, the loader's work is timed on its own (target at most 0.2 s). Then the peak
// memory of the whole walk of the e2e tests, every screen drawn once (target at most 120 MB).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "GameWalk.h"
#include "data/FyEquipType.h"
#include "data/FyLedger.h"

namespace {

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double residentMegabytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// No window and no sound card, as in CI: the figures do not depend on the desk.
void quietDevices() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

struct ColdStart {
    double launchCpu = 0;   // the delegate's launch and the splash's first frame
    double loaderCpu = 0;   // from the loader's first frame to the main menu running
    double menuCpu = 0;     // the main menu's first frame, until its buttons take a touch
    double soundsCpu = 0;   // the loader's frames up to and with its sound step
    double atlasesCpu = 0;  // ... and the rest: clearing, atlases, the database, the menu's creation
    int splashFrames = 0;
    int loaderFrames = 0;
    int framesToMenu = 0;
    bool tookTouch = false;
};

ColdStart coldStart() {
    ColdStart result;
    e2e::TempFolder data;
    e2e::ProgramRun run(data.path(), false, engine::Size(1136, 640));
    e2e::GameWalk walk(run, "en");
    const unsigned long first = walk.harness().frame();

    double start = cpuSeconds();
    if (!walk.launch()) return result;
    result.launchCpu = cpuSeconds() - start;

    const unsigned long splashStart = walk.harness().frame();
    if (!walk.splashToMenuLoader()) return result;
    result.splashFrames = static_cast<int>(walk.harness().frame() - splashStart);

    start = cpuSeconds();
    const unsigned long loaderStart = walk.harness().frame();
    while (!walk.find<FyMainScene>() && walk.harness().frame() - loaderStart < 120) {
        // Which of the loader's phases this frame's work belongs to.
        FyLoadresScene* loader = walk.find<FyLoadresScene>();
        const bool sounds = loader && loader->getPhase() == FyLoadresScene::PhaseSounds;
        const double before = cpuSeconds();
        walk.step();
        (sounds ? result.soundsCpu : result.atlasesCpu) += cpuSeconds() - before;
    }
    result.loaderCpu = cpuSeconds() - start;
    result.loaderFrames = static_cast<int>(walk.harness().frame() - loaderStart);

    // The menu takes touches once it has run a frame; a tap on Start then answers.
    start = cpuSeconds();
    walk.step();
    result.menuCpu = cpuSeconds() - start;
    result.framesToMenu = static_cast<int>(walk.harness().frame() - first);
    if (FyMainScene* menu = walk.find<FyMainScene>()) {
        walk.tap(menu->getStartItem(), "start button");
        result.tookTouch = menu->isStartPressed();
    }
    return result;
}

void BM_ColdStartToMainMenu(benchmark::State& state) {
    quietDevices();
    ColdStart total;
    int runs = 0;
    for (auto _ : state) {
        const ColdStart one = coldStart();
        if (!one.tookTouch) {
            state.SkipWithError("the main menu took no touch");
            return;
        }
        state.SetIterationTime(one.loaderCpu);
        total.launchCpu += one.launchCpu;
        total.loaderCpu += one.loaderCpu;
        total.menuCpu += one.menuCpu;
        total.soundsCpu += one.soundsCpu;
        total.atlasesCpu += one.atlasesCpu;
        total.framesToMenu = one.framesToMenu;
        total.splashFrames = one.splashFrames;
        total.loaderFrames = one.loaderFrames;
        ++runs;
    }
    const double n = runs > 0 ? runs : 1;
    state.counters["frames_to_menu"] = total.framesToMenu;
    state.counters["splash_frames"] = total.splashFrames;
    state.counters["loader_frames"] = total.loaderFrames;
    state.counters["launch_cpu_ms"] = 1000.0 * total.launchCpu / n;
    state.counters["loader_cpu_ms"] = 1000.0 * total.loaderCpu / n;
    state.counters["menu_frame_cpu_ms"] = 1000.0 * total.menuCpu / n;
    state.counters["sounds_cpu_ms"] = 1000.0 * total.soundsCpu / n;
    state.counters["atlases_cpu_ms"] = 1000.0 * total.atlasesCpu / n;
    state.counters["peak_MB"] = peakMegabytes();
    std::printf(
        "cold start: %d frames to the main menu (%d of them the splash), loader %d frames, "
        "launch %.1f ms, loader %.1f ms CPU (target at most 200 ms), first menu frame %.1f ms\n",
        total.framesToMenu, total.splashFrames, total.loaderFrames, 1000.0 * total.launchCpu / n,
        1000.0 * total.loaderCpu / n, 1000.0 * total.menuCpu / n);
}
BENCHMARK(BM_ColdStartToMainMenu)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The e2e walk: launch, menus, a purchase, a whole match with the bot, the rematch, back to
// the main menu and out. Every screen is drawn once, as a player would see it.
void BM_WholeWalkPeakMemory(benchmark::State& state) {
    quietDevices();
    e2e::TempFolder shots;
    setenv("BADMINTON_WALK_SCREENS", shots.path().c_str(), 1);
    int frames = 0;
    for (auto _ : state) {
        srand48(1);
        e2e::TempFolder data;
        e2e::ProgramRun run(data.path(), false, engine::Size(1136, 640));
        e2e::GameWalk walk(run, "en");
        // The memory in use after each part of the walk, and the peak so far, to see which part
        // raises the peak.
        std::string parts;
        auto part = [&](const char* name, bool ok) {
            char text[96];
            std::snprintf(text, sizeof text, "%s %.0f MB (peak so far %.0f), ", name, residentMegabytes(),
                          peakMegabytes());
            parts += text;
            return ok;
        };
        bool walked = part("main menu", walk.launchToMainMenu());
        FyLedger::payCoins(2000);
        walked = walked && part("equipment", walk.startToRoleSelection() && walk.roleToEquipment()) &&
                 part("bought", walk.buyAndWear(FyEquipTypeHat, 4)) && part("match", walk.playToMatch()) &&
                 part("match over", walk.playMatch() && walk.matchEndToResult()) &&
                 part("rematch", walk.rematchThroughSkillLoader()) &&
                 part("role selection", walk.matchBackToRoleSelection()) &&
                 part("main menu", walk.roleBackToMainMenu()) && walk.exitDialogToQuit();
        std::printf("whole walk, memory in use after: %s\n", parts.c_str());
        if (!walked) {
            state.SkipWithError(walk.error().c_str());
            break;
        }
        frames = static_cast<int>(walk.harness().frame());
    }
    unsetenv("BADMINTON_WALK_SCREENS");
    const double peak = peakMegabytes();
    state.counters["walk_frames"] = frames;
    state.counters["peak_MB"] = peak;
    std::printf("whole walk: %d frames, peak memory %.1f MB (target at most 120 MB)\n", frames, peak);
}
BENCHMARK(BM_WholeWalkPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
