// CPU from launch to the first frame and to the main menu: the program started headless for
// that many frames, as a child process, its user and system time taken from the kernel, and the wall time to
// its exit, which shows any waiting. Several runs, the medians printed.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct RunCost {
    double cpuSeconds = -1.0;
    double wallSeconds = -1.0;  // beyond the CPU: time spent waiting (threads joined, timers)
    int exitCode = -1;
};

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

RunCost runOnce(const std::string& dataDir, int frames) {
    const std::string frameCount = std::to_string(frames);
    const double started = monotonicSeconds();
    const pid_t child = fork();
    if (child == 0) {
        // Quiet: the log goes nowhere, the run itself is what is measured.
        if (FILE* devNull = std::freopen("/dev/null", "w", stderr)) (void)devNull;
        if (FILE* devNull = std::freopen("/dev/null", "w", stdout)) (void)devNull;
        execl(BADMINTON_APP, BADMINTON_APP, "--headless", "--frames", frameCount.c_str(), "--data-dir",
              dataDir.c_str(), "--res", BADMINTON_RES_DIR, static_cast<char*>(nullptr));
        _exit(127);
    }
    RunCost cost;
    if (child < 0) return cost;
    int status = 0;
    struct rusage usage {};
    if (wait4(child, &status, 0, &usage) != child) return cost;
    cost.wallSeconds = monotonicSeconds() - started;
    cost.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    cost.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return cost;
}

// Frames: 1 for the first frame; 150 reach the main menu (the splash's second, the loaders,
// the menu's first frames) on a fresh data folder.
void BM_Launch(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    char pattern[] = "/tmp/badminton-launch-XXXXXX";
    const std::string dataDir = mkdtemp(pattern) ? pattern : "/tmp";
    std::vector<double> cpu, wall;
    for (auto _ : state) {
        // A fresh data folder every time, as on a first start.
        std::error_code ignoredRemoval;
        std::filesystem::remove_all(dataDir + "/data", ignoredRemoval);
        const RunCost cost = runOnce(dataDir + "/data", frames);
        if (cost.exitCode != 0) {
            state.SkipWithError("the program failed");
            break;
        }
        cpu.push_back(cost.cpuSeconds);
        wall.push_back(cost.wallSeconds);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
    if (cpu.empty()) return;
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    const double median = cpu[cpu.size() / 2];
    state.counters["cpu_ms"] = median * 1000.0;
    std::printf("launch to %s and exit, headless: %.0f ms CPU, %.0f ms wall (medians of %zu runs)\n",
                frames == 1 ? "the first frame" : "the main menu", median * 1000.0,
                wall[wall.size() / 2] * 1000.0, cpu.size());
}
BENCHMARK(BM_Launch)->Arg(1)->Arg(150)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
