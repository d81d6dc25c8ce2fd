// Decoding the game's pictures as they are stored (PNG whose rows zlib stores as they are)
// against the same pixels stored as zlib-compressed PNG, the form the generator wrote before:
// every picture the resource loaders name for a match, decoded from memory, CPU per pass.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"

namespace {

// The atlases and pictures of a match's loader list and of the match screen's backgrounds.
const char* const kPictures[] = {"skillanims/skillanim0.png",
                                 "halo0.png",
                                 "halo1.png",
                                 "common/en_common.png",
                                 "gamelayer/gamelayer.png",
                                 "gamelayer/gamepause.png",
                                 "gamelayer/gameresult.png",
                                 "gamelayer/smallanims.png",
                                 "gamelayer/bodyitems.png",
                                 "rolelayer/roleitems.png",
                                 "tasklayer/tasklayer.png",
                                 "equiplayer/equipitems.png",
                                 "turntablelayer/turntablelayer.png",
                                 "gamelayer/gamelayerbg0.png",
                                 "rolelayer/rolelayerbg.png"};

struct Stored {
    std::vector<uint8_t> shipped;     // as the build wrote it
    std::vector<uint8_t> compressed;  // the same pixels, zlib-compressed PNG (SDL_image's writer)
    size_t pixelBytes = 0;
};

std::vector<Stored>& pictures() {
    static std::vector<Stored> all = [] {
        std::vector<Stored> list;
        engine::FileUtils::getInstance()->setSearchPaths({BADMINTON_RES_DIR});
        for (const char* name : kPictures) {
            Stored stored;
            bool ok = false;
            stored.shipped = engine::FileUtils::getInstance()->getFileData(name, &ok);
            if (!ok) continue;
            SDL_Surface* surface = IMG_Load_RW(
                SDL_RWFromConstMem(stored.shipped.data(), static_cast<int>(stored.shipped.size())), 1);
            if (!surface) continue;
            stored.pixelBytes = static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h);
            // Written into a buffer as large as the stored form: compressed, it is smaller.
            std::vector<uint8_t> buffer(stored.shipped.size() + 1024);
            SDL_RWops* out = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
            if (out && IMG_SavePNG_RW(surface, out, 0) == 0) {
                buffer.resize(static_cast<size_t>(SDL_RWtell(out)));
                stored.compressed = buffer;
            }
            if (out) SDL_RWclose(out);
            SDL_FreeSurface(surface);
            if (!stored.compressed.empty()) list.push_back(std::move(stored));
        }
        return list;
    }();
    return all;
}

void decodeAll(bool shipped) {
    for (const Stored& stored : pictures()) {
        const std::vector<uint8_t>& bytes = shipped ? stored.shipped : stored.compressed;
        SDL_Surface* surface =
            IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        benchmark::DoNotOptimize(surface);
        SDL_FreeSurface(surface);
    }
}

void BM_DecodeAsStored(benchmark::State& state) {
    for (auto _ : state) decodeAll(true);
}
BENCHMARK(BM_DecodeAsStored)->Unit(benchmark::kMillisecond);

void BM_DecodeCompressedPng(benchmark::State& state) {
    for (auto _ : state) decodeAll(false);
}
BENCHMARK(BM_DecodeCompressedPng)->Unit(benchmark::kMillisecond);

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    // Interleaved passes, so that both meet the same neighbours; the median of each.
    std::vector<double> stored, compressed;
    for (int round = 0; round < 11; ++round) {
        double t0 = threadSeconds();
        decodeAll(true);
        double t1 = threadSeconds();
        decodeAll(false);
        double t2 = threadSeconds();
        stored.push_back(t1 - t0);
        compressed.push_back(t2 - t1);
    }
    std::sort(stored.begin(), stored.end());
    std::sort(compressed.begin(), compressed.end());
    size_t pixels = 0, shippedBytes = 0, compressedBytes = 0;
    for (const Stored& s : pictures()) {
        pixels += s.pixelBytes;
        shippedBytes += s.shipped.size();
        compressedBytes += s.compressed.size();
    }
    const double mb = 1024.0 * 1024.0;
    std::printf(
        "a match's %zu pictures (%.1f MB of pixels): stored rows %.1f ms, compressed PNG %.1f ms CPU: "
        "%.2fx; on disk %.1f MB against %.1f MB\n",
        pictures().size(), static_cast<double>(pixels) / mb, stored[stored.size() / 2] * 1e3,
        compressed[compressed.size() / 2] * 1e3,
        stored[stored.size() / 2] / compressed[compressed.size() / 2], static_cast<double>(shippedBytes) / mb,
        static_cast<double>(compressedBytes) / mb);
    benchmark::Shutdown();
    return 0;
}
