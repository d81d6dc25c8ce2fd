// Simulated matches per CPU-second, the way --simulate plays them: the real program plays a
// batch of whole matches of the perfect bot one after another in one process (--jobs 1), from
// fresh copies of a fresh data folder. The CPU time is the child's, user and system, start-up included; the
// goal is at least 10 whole matches per CPU-second.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

double childCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_SimulatedMatches(benchmark::State& state) {
    const long matches = state.range(0);
    char pattern[] = "/tmp/badminton-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::string root = pattern;
    const std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + BADMINTON_APP +
                                " --simulate " + std::to_string(matches) + " --opponent " +
                                std::to_string(state.range(1)) + " --bot perfect --jobs 1 --data-dir " +
                                root + "/data --report " + root + "/report.json >/dev/null 2>&1";
    double cpu = 0.0;
    for (auto _ : state) {
        const double before = childCpuSeconds();
        const int status = std::system(command.c_str());
        const double spent = childCpuSeconds() - before;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the simulation failed");
            break;
        }
        state.SetIterationTime(spent);
        cpu += spent;
    }
    const double played = static_cast<double>(matches) * static_cast<double>(state.iterations());
    state.counters["matches_per_cpu_second"] = cpu > 0 ? played / cpu : 0.0;
    state.counters["cpu_seconds_per_match"] = played > 0 ? cpu / played : 0.0;
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}
// Ten matches against the weakest and the strongest opponent (whose rallies are longest).
BENCHMARK(BM_SimulatedMatches)
    ->Args({10, 0})
    ->Args({10, 9})
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kSecond);

}  // namespace
