// Drawing on the software target through the engine against raw SDL drawing the same quads:
// a full-screen background and 100 turned sprites from an atlas, the main menu and a match in
// play. The engine's side
// is a whole frame (clear, walk, draw); the raw side hands SDL the very vertices the engine
// produced, captured once, placed and blended as the engine hands them to SDL. The program
// ends by printing the ratios, and whether the two frames are the same to the pixel.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MainMenuScene.h"
#include "MatchScene.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"

namespace {

// Each benchmark builds a screen whose scene is left running in the Director, makes a software
// renderer, and times either whole drawScene calls or a replay of recorded draw calls. The
// recording is done before timing: CapturingRenderer stands between the scene's visit and the real
// renderer and turns each call into a RawDraw, which drawRaw later hands to SDL_RenderGeometry.
// The screen object has to stay in scope while its frames are measured. main first runs the
// registered benchmarks, reads the quickest CPU times that RatioReporter kept, then builds each
// screen again for the interleaved ratios.
constexpr int kWidth = 1136, kHeight = 640;

// One draw call as SDL receives it.
struct RawDraw {
    // Null for a draw without a picture. Not owned here: it belongs to the SDL renderer it was
    // created on, so a RawDraw can be replayed only on that renderer.
    SDL_Texture* texture;
    SDL_BlendMode mode;
    std::vector<SDL_Vertex> vertices;
    // Empty when the call came without indices; SDL then takes the vertices in threes.
    std::vector<int> indices;
};

// Passes every call on to the real renderer and keeps a copy of what reached SDL.
class CapturingRenderer : public engine::Renderer {
public:
    explicit CapturingRenderer(engine::SdlRenderer& target) : m_target(target) {}
    void drawTriangles(const engine::Texture* texture, const engine::DrawVertex* vertices, int vertexCount,
                       const int* indices, int indexCount, const engine::BlendFunc& blend,
                       const engine::ShaderProgram* program) override {
        m_target.drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend, program);
        SDL_Texture* uploaded = nullptr;
        if (texture) uploaded = uploadedFor(texture);
        RawDraw draw{uploaded, blendModeOf(texture, vertices, vertexCount, blend), {}, {}};
        for (int i = 0; i < vertexCount; ++i) {
            const engine::DrawVertex& v = vertices[i];
            // Placed as the engine places them: to 1/256 of a pixel, so that edges that float
            // error leaves a hair short of a pixel boundary are not missed by a whole column.
            draw.vertices.push_back({{snap(v.position.x), snap(kHeight - v.position.y)},
                                     {v.color.r, v.color.g, v.color.b, v.color.a},
                                     {v.texCoord.x, v.texCoord.y}});
        }
        if (indices) draw.indices.assign(indices, indices + indexCount);
        draws.push_back(std::move(draw));
    }
    void pushClipRect(const engine::Rect& r) override { m_target.pushClipRect(r); }
    void popClipRect() override { m_target.popClipRect(); }
    engine::Size designSize() const override { return m_target.designSize(); }

    static float snap(float pixel) { return std::round(pixel * 256.0f) / 256.0f; }

    // The blend a program would ask SDL for: pictures hold straight alpha ("one, one" is SDL's
    // additive mode, both "over" variants its blend), and an opaque picture drawn opaque is a copy.
    static SDL_BlendMode blendModeOf(const engine::Texture* texture, const engine::DrawVertex* vertices,
                                     int vertexCount, const engine::BlendFunc& blend) {
        if (blend.dst == engine::BlendFunc::ONE) return SDL_BLENDMODE_ADD;
        if (blend.src == engine::BlendFunc::ONE && blend.dst == engine::BlendFunc::ZERO)
            return SDL_BLENDMODE_NONE;
        bool opaque = !texture || !texture->getSurface() || texture->isOpaque();
        for (int i = 0; opaque && i < vertexCount; ++i) opaque = vertices[i].color.a == 255;
        return opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    }

    // The raw side gets its own upload of each picture, as a program without the engine would.
    SDL_Texture* uploadedFor(const engine::Texture* texture) {
        // One upload per engine texture, however many draws share it. The map does not destroy the
        // uploads when the capture ends, because the RawDraws handed out still point to them.
        auto it = m_raw.find(texture);
        if (it != m_raw.end()) return it->second;
        SDL_Texture* uploaded = SDL_CreateTextureFromSurface(m_target.sdlRenderer(), texture->getSurface());
        // An opaque picture is copied without reading what lies beneath, which spares the software
        // target the blending work.
        SDL_SetTextureBlendMode(uploaded, texture->isOpaque() ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        m_raw[texture] = uploaded;
        return uploaded;
    }
    std::vector<RawDraw> draws;

protected:
    void clear(const engine::Color4B&) override {}

private:
    engine::SdlRenderer& m_target;
    std::map<const engine::Texture*, SDL_Texture*> m_raw;
};

// What the engine hands SDL for one frame of `scene`, captured once on `renderer`'s target.
std::vector<RawDraw> captureFrame(engine::SdlRenderer& renderer, engine::Scene* scene) {
    renderer.drawScene(scene);  // uploads everything first
    CapturingRenderer capture(renderer);
    // Walks the tree directly instead of through drawScene. Identity, opacity 255 and white are
    // neutral starting values, so the nodes' own settings reach the capture unaltered.
    scene->visit(capture, engine::AffineTransform::identity(), 255, engine::Color3B::WHITE);
    // A member of a local is not moved on return by itself; without std::move all the vertices
    // would be copied.
    return std::move(capture.draws);
}

std::unique_ptr<engine::SdlRenderer> softwareTarget() {
    auto renderer = engine::SdlRenderer::createOffscreen(kWidth, kHeight);
    // Design size equals pixel size, so captured positions are already the pixel positions the raw
    // side needs.
    renderer->setDesignSize(engine::Size(kWidth, kHeight));
    return renderer;
}

void drawRaw(SDL_Renderer* sdl, const std::vector<RawDraw>& raw) {
    for (const RawDraw& d : raw) {
        if (d.texture) {
            SDL_SetTextureBlendMode(d.texture, d.mode);
        } else {
            SDL_SetRenderDrawBlendMode(sdl, d.mode);
        }
        SDL_RenderGeometry(sdl, d.texture, d.vertices.data(), static_cast<int>(d.vertices.size()),
                           d.indices.empty() ? nullptr : d.indices.data(),
                           static_cast<int>(d.indices.size()));
    }
    SDL_RenderFlush(sdl);
}

// A full-screen background and 100 turned sprites.
struct SpriteScene {
    // As a member it is built before the constructor's body creates any node, and it lives as long
    // as the screen.
    engine::testing::Harness harness{engine::Size(kWidth, kHeight)};
    engine::Scene* scene = nullptr;

    SpriteScene() {
        engine::FileUtils::getInstance()->setSearchPaths({BADMINTON_RES_DIR});
        // The frames must be in the cache before createWithSpriteFrameName looks one up below.
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("gamelayer/gamelayer.plist");
        scene = engine::Scene::create();
        engine::Sprite* background = engine::Sprite::create("startlayerbg.png");
        if (background) {
            // Anchored at its lower left corner, the picture grows from there when stretched; one
            // 568 wide would get a scale of 1136 / 568 = 2.
            background->setAnchorPoint({0, 0});
            background->setScaleX(kWidth / background->getContentSize().width);
            background->setScaleY(kHeight / background->getContentSize().height);
            scene->addChild(background);
        }
        // Ten columns by ten rows: i = 37 is column 7, row 3, at (760, 225), and the last, i = 99,
        // sits at (960, 555), still on the screen.
        for (int i = 0; i < 100; ++i) {
            engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("BallNet0001.png");
            if (!sprite) break;
            sprite->setPosition(60.0f + static_cast<float>(i % 10) * 100.0f,
                                60.0f + static_cast<float>(i / 10) * 55.0f);
            // 17 shares no factor with 360, so the 100 angles all differ: i = 37 gives 629 % 360 =
            // 269.
            sprite->setRotation(static_cast<float>(i * 17 % 360));
            scene->addChild(sprite);
        }
        // The measuring functions fetch their scene through getRunningScene, so it is handed over
        // and one frame run before they start.
        engine::Director::getInstance()->runWithScene(scene);
        harness.step(1);
    }
};

// Frames of the running scene, drawn by the engine.
void engineFrames(benchmark::State& state) {
    auto renderer = softwareTarget();
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // An untimed draw first, so that first-use work such as uploads stays out of the loop. Nothing
    // steps the Director afterwards, so every iteration draws the same moment.
    renderer->drawScene(scene);
    for (auto _ : state) renderer->drawScene(scene);
}

// The same frames' quads handed to SDL directly.
void rawFrames(benchmark::State& state) {
    auto renderer = softwareTarget();
    const std::vector<RawDraw> raw =
        captureFrame(*renderer, engine::Director::getInstance()->getRunningScene());
    for (auto _ : state) drawRaw(renderer->sdlRenderer(), raw);
}

void BM_EngineFrame(benchmark::State& state) {
    // Not named again, yet needed: it supplies the running scene. Its set-up falls outside the
    // timed loop.
    SpriteScene screen;
    engineFrames(state);
}
// main looks results up by this function's name, so a rename must be made there too.
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_RawSdlFrame(benchmark::State& state) {
    SpriteScene screen;
    rawFrames(state);
}
BENCHMARK(BM_RawSdlFrame)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_MainMenuEngineFrame(benchmark::State& state) {
    bench::MainMenu screen;
    engineFrames(state);
}
BENCHMARK(BM_MainMenuEngineFrame)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_MainMenuRawSdlFrame(benchmark::State& state) {
    bench::MainMenu screen;
    rawFrames(state);
}
BENCHMARK(BM_MainMenuRawSdlFrame)->Unit(benchmark::kMillisecond)->Repetitions(5);

// CPU time of this thread alone, so time given to other processes is not counted.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The engine's frame and the raw one in alternating stretches on one target, so that both
// meet the same neighbours on a shared machine; the median of the stretches' ratios.
double interleavedRatio() {
    auto renderer = softwareTarget();
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    const std::vector<RawDraw> raw = captureFrame(*renderer, scene);
    std::vector<double> ratios;
    for (int round = 0; round < 21; ++round) {
        const double t0 = threadSeconds();
        for (int i = 0; i < 10; ++i) renderer->drawScene(scene);
        const double t1 = threadSeconds();
        for (int i = 0; i < 10; ++i) drawRaw(renderer->sdlRenderer(), raw);
        const double t2 = threadSeconds();
        // A raw stretch too short for the clock to register is dropped, which avoids dividing by
        // zero.
        if (t2 > t1) ratios.push_back((t1 - t0) / (t2 - t1));
    }
    // With all 21 ratios kept, index 21 / 2 = 10 has ten on either side, so a few disturbed
    // stretches hardly move the result.
    std::sort(ratios.begin(), ratios.end());
    return ratios[ratios.size() / 2];
}

// How many pixels of the engine's frame differ from raw SDL drawing the same quads, each drawn
// over a target filled with a colour no screen shows: the raw side never clears, so this also
// says that its quads cover the whole target, as the engine's frame does.
long differingPixels() {
    auto renderer = softwareTarget();
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    const std::vector<RawDraw> raw = captureFrame(*renderer, scene);
    SDL_Renderer* sdl = renderer->sdlRenderer();
    auto fill = [sdl] {
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl, 255, 0, 255, 255);
        SDL_RenderClear(sdl);
        SDL_RenderFlush(sdl);
    };
    fill();
    renderer->drawScene(scene);
    SDL_Surface* ours = renderer->readPixels();
    fill();
    drawRaw(sdl, raw);
    SDL_Surface* theirs = renderer->readPixels();
    long differing = -1;
    if (ours && theirs && ours->w == theirs->w && ours->h == theirs->h) {
        differing = 0;
        for (int y = 0; y < ours->h; ++y) {
            const auto* a = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(ours->pixels) +
                                                              y * ours->pitch);
            const auto* b = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(theirs->pixels) +
                                                              y * theirs->pitch);
            for (int x = 0; x < ours->w; ++x) differing += a[x] != b[x];
        }
    }
    if (ours) SDL_FreeSurface(ours);
    if (theirs) SDL_FreeSurface(theirs);
    return differing;
}

void printSameness(const char* what) {
    const long differing = differingPixels();
    if (differing < 0) {
        std::printf("engine frame / raw SDL, %s: could not read the pixels back\n", what);
    } else {
        std::printf("engine frame / raw SDL, %s: %s (%ld of %d pixels differ)\n", what,
                    differing == 0 ? "pixel-identical" : "NOT pixel-identical", differing, kWidth * kHeight);
    }
}

void BM_MatchEngineFrame(benchmark::State& state) {
    bench::Match screen;
    engineFrames(state);
}
BENCHMARK(BM_MatchEngineFrame)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_MatchRawSdlFrame(benchmark::State& state) {
    bench::Match screen;
    rawFrames(state);
}
BENCHMARK(BM_MatchRawSdlFrame)->Unit(benchmark::kMillisecond)->Repetitions(5);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // Repetitions also yield aggregate rows; these are skipped, or a small standard deviation
        // would pass for the quickest run.
        for (const Run& run : runs) {
            // The quickest repetition: on a shared machine the others mostly measure the neighbours.
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            // The bare function name, without suffixes such as the repeat count, so all
            // repetitions share one key.
            const std::string name = run.run_name.function_name;
            auto it = cpuPerIteration.find(name);
            const double cpu = run.GetAdjustedCPUTime();
            // Repetitions of 5.2, 4.9 and 5.1 leave 4.9.
            if (it == cpuPerIteration.end() || cpu < it->second) cpuPerIteration[name] = cpu;
        }
    }
    std::map<std::string, double> cpuPerIteration;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* what, const char* engineName, const char* rawName) {
        auto engineFrame = reporter.cpuPerIteration.find(engineName);
        auto raw = reporter.cpuPerIteration.find(rawName);
        if (engineFrame == reporter.cpuPerIteration.end() || raw == reporter.cpuPerIteration.end() ||
            raw->second <= 0)
            return;
        std::printf("engine frame / raw SDL, %s: %.2fx (target at most 1.05x)\n", what,
                    engineFrame->second / raw->second);
    };
    ratio("background and 100 turned sprites, quickest runs", "BM_EngineFrame", "BM_RawSdlFrame");
    ratio("main menu, quickest runs", "BM_MainMenuEngineFrame", "BM_MainMenuRawSdlFrame");
    ratio("match, quickest runs", "BM_MatchEngineFrame", "BM_MatchRawSdlFrame");
    {
        SpriteScene screen;
        std::printf(
            "engine frame / raw SDL, background and 100 turned sprites, interleaved: %.2fx (target at most "
            "1.05x)\n",
            interleavedRatio());
        printSameness("background and 100 turned sprites");
    }
    {
        bench::MainMenu screen;
        std::printf("engine frame / raw SDL, main menu, interleaved: %.2fx (target at most 1.05x)\n",
                    interleavedRatio());
        printSameness("main menu");
    }
    {
        bench::Match screen;
        std::printf("engine frame / raw SDL, match in play, interleaved: %.2fx (target at most 1.05x)\n",
                    interleavedRatio());
        printSameness("match in play");
    }
    benchmark::Shutdown();
    return 0;
}
