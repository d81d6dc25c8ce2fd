// Particle files: any file makes a system or is refused, and a system runs and draws for a
// second of frames.

#include "FuzzSupport.h"
#include "engine/render/SdlRenderer.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Scene.h"

// The harness, renderer and running scene are made once and shared by all inputs; each input adds
// its own system to the scene and takes it out again. The harness comes first because the scene is
// handed to the director.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::testing::Harness& harness = fuzz::harness();
    static std::unique_ptr<engine::SdlRenderer> renderer = [] {
        auto made = engine::SdlRenderer::createOffscreen(64, 48);
        made->setDesignSize(engine::Size(64, 48));
        return made;
    }();
    static engine::Scene* scene = [] {
        engine::Scene* made = engine::Scene::create();
        // The static pointer outlives the pool drain that ends each input, so the scene needs a
        // reference of its own.
        made->retain();
        engine::Director::getInstance()->runWithScene(made);
        return made;
    }();
    fuzz::writeScratch("effect.plist", data, size);
    engine::ParticleSystemQuad* system = engine::ParticleSystemQuad::create("effect.plist");
    fuzz::counted(system != nullptr);
    if (system) {
        system->setPosition(engine::Vec2(32, 24));
        scene->addChild(system);
        // 3 rounds of 20 steps make the 60 frames, with a draw after each round only.
        for (int i = 0; i < 3; ++i) {
            harness.step(20);
            renderer->drawScene(scene);
        }
        scene->removeChild(system, true);
    }
    fuzz::drainAutoreleased();
    return 0;
}
