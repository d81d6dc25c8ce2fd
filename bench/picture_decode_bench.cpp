// Decoding the game's pictures in the form the game reads them (the QOI the build writes beside
// each PNG) against the PNG of the same pixels: every picture the resource loaders name for a
// match, decoded from memory, CPU per pass, and checked to give the very same pixels.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FyInterNational.h"
#include "engine/platform/FileUtils.h"
#include "shell/FyLoadresScene.h"

namespace {

// The match loader's atlases (one hero's skill animations, English), and the pictures behind
// the loader and the match: the match screen's first background, the loader's own.
std::vector<std::string> matchPictures() {
    FyInterNational::instance()->setFileHead("en_");
    std::vector<std::string> names = FyLoadresScene::matchAtlases(0, 0);
    names.push_back("gamelayer/gamelayerbg0");
    names.push_back("rolelayer/rolelayerbg");
    return names;
}

struct Stored {
    std::vector<uint8_t> qoi;  // what the game decodes
    std::vector<uint8_t> png;  // the same pixels as PNG
    size_t pixelBytes = 0;
};

SDL_Surface* decode(const std::vector<uint8_t>& bytes) {
    return IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
}

std::vector<Stored>& pictures() {
    static std::vector<Stored> all = [] {
        std::vector<Stored> list;
        engine::FileUtils::getInstance()->setSearchPaths({BADMINTON_RES_DIR});
        for (const std::string& base : matchPictures()) {
            Stored stored;
            bool qoi = false, png = false;
            stored.qoi = engine::FileUtils::getInstance()->getFileData(base + ".qoi", &qoi);
            stored.png = engine::FileUtils::getInstance()->getFileData(base + ".png", &png);
            if (!qoi || !png) continue;
            SDL_Surface* surface = decode(stored.qoi);
            if (!surface) continue;
            stored.pixelBytes = static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h);
            SDL_FreeSurface(surface);
            list.push_back(std::move(stored));
        }
        return list;
    }();
    return all;
}

// Both forms give the same RGBA pixels.
bool samePixels(const Stored& stored) {
    SDL_Surface* a = decode(stored.qoi);
    SDL_Surface* b = decode(stored.png);
    SDL_Surface* ra = a ? SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_Surface* rb = b ? SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    bool same = ra && rb && ra->w == rb->w && ra->h == rb->h;
    for (int y = 0; same && y < ra->h; ++y) {
        same = std::memcmp(static_cast<uint8_t*>(ra->pixels) + y * ra->pitch,
                           static_cast<uint8_t*>(rb->pixels) + y * rb->pitch,
                           static_cast<size_t>(ra->w) * 4) == 0;
    }
    for (SDL_Surface* s : {a, b, ra, rb}) SDL_FreeSurface(s);
    return same;
}

void decodeAll(bool qoi) {
    for (const Stored& stored : pictures()) {
        SDL_Surface* surface = decode(qoi ? stored.qoi : stored.png);
        benchmark::DoNotOptimize(surface);
        SDL_FreeSurface(surface);
    }
}

void BM_DecodeAsTheGameReadsThem(benchmark::State& state) {
    for (auto _ : state) decodeAll(true);
}
BENCHMARK(BM_DecodeAsTheGameReadsThem)->Unit(benchmark::kMillisecond);

void BM_DecodePng(benchmark::State& state) {
    for (auto _ : state) decodeAll(false);
}
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond);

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
    std::vector<double> qoi, png;
    for (int round = 0; round < 11; ++round) {
        const double t0 = threadSeconds();
        decodeAll(true);
        const double t1 = threadSeconds();
        decodeAll(false);
        const double t2 = threadSeconds();
        qoi.push_back(t1 - t0);
        png.push_back(t2 - t1);
    }
    std::sort(qoi.begin(), qoi.end());
    std::sort(png.begin(), png.end());
    size_t pixels = 0, qoiBytes = 0, pngBytes = 0;
    bool same = !pictures().empty();
    for (const Stored& s : pictures()) {
        pixels += s.pixelBytes;
        qoiBytes += s.qoi.size();
        pngBytes += s.png.size();
        same = same && samePixels(s);
    }
    const double mb = 1024.0 * 1024.0;
    const double q = qoi[qoi.size() / 2], p = png[png.size() / 2];
    std::printf(
        "a match's %zu pictures (%.1f MB of pixels): as the game reads them (QOI) %.1f ms, as PNG %.1f ms "
        "CPU: %.2fx; on disk %.1f MB and %.1f MB; %s\n",
        pictures().size(), static_cast<double>(pixels) / mb, q * 1e3, p * 1e3, p > 0 ? q / p : 0.0,
        static_cast<double>(qoiBytes) / mb, static_cast<double>(pngBytes) / mb,
        same ? "the same pixels" : "NOT the same pixels");
    benchmark::Shutdown();
    return 0;
}
