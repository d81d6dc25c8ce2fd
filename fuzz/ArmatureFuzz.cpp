// Armature exports: any export loads or is refused, and every armature it gave plays each of
// its movements for a few frames and draws.

#include "FuzzSupport.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/armature/Armature.h"
#include "engine/scene/armature/ArmatureDataManager.h"

#include <nlohmann/json.hpp>

namespace {

// The armature's name, read as the manager reads it.
std::string armatureName(const std::string& exportText) {
    // With exceptions turned off, malformed text comes back as a discarded value, so arbitrary
    // input ends in the empty return below instead of a throw.
    nlohmann::json doc = nlohmann::json::parse(exportText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return {};
    auto armature = doc.find("armature");
    if (armature == doc.end() || !armature->is_object()) return {};
    auto name = armature->find("name");
    return name != armature->end() && name->is_string() ? name->get<std::string>() : std::string();
}

}  // namespace

// The fuzzer calls this many times in one process. Renderer, scene and frames are built on the
// first call and kept, so each input has to take its own armature and export away again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Fetched before the scene is set up, because constructing a Harness replaces the director
    // that the scene is run on.
    engine::testing::Harness& harness = fuzz::harness();
    static std::unique_ptr<engine::SdlRenderer> renderer = [] {
        auto made = engine::SdlRenderer::createOffscreen(64, 48);
        made->setDesignSize(engine::Size(64, 48));
        return made;
    }();
    static engine::Scene* scene = [] {
        // The tag the game's exporter writes: without it every export is refused unread.
        engine::ArmatureDataManager::setFormatTag("badminton-armature");
        engine::Scene* made = engine::Scene::create();
        // The static pointer needs a reference of its own to stay valid between inputs.
        made->retain();
        engine::Director::getInstance()->runWithScene(made);
        // Bone pictures of the real exports, one colour each.
        std::vector<uint8_t> pixels(8 * 8 * 4, 180);
        engine::Texture* texture = engine::Texture::createWithPixels(pixels.data(), 8, 8, "fuzz-bone.png");
        for (const char* name : {"giftbox_burst.png", "giftbox_base.png", "giftbox_lid.png",
                                 "giftbox_bow.png", "back.png", "lid.png"}) {
            engine::SpriteFrameCache::getInstance()->addSpriteFrame(
                engine::SpriteFrame::create(texture, engine::Rect(0, 0, 8, 8)), name);
        }
        return made;
    }();
    const std::string exportText = fuzz::text(data, size);
    engine::ArmatureDataManager* manager = engine::ArmatureDataManager::getInstance();
    // The source name is the key under which the export is removed below, so both calls must use
    // the same string.
    const bool accepted = manager->addArmatureFromJson(exportText, "", "fuzz.ExportJson");
    fuzz::counted(accepted);
    if (accepted) {
        if (engine::Armature* armature = engine::Armature::create(armatureName(exportText))) {
            armature->setPosition(engine::Vec2(32, 24));
            // The scene is the running one, so the steps below advance the armature's animation
            // through its per-frame update.
            scene->addChild(armature);
            const int movements = armature->getAnimation()->getMovementCount();
            // Caps the work per input: an export with 6 movements plays numbers 0 to 3, 16 frames
            // in all, with one drawing after each four.
            for (int i = 0; i < movements && i < 4; ++i) {
                armature->getAnimation()->playByIndex(i);
                harness.step(4);
                renderer->drawScene(scene);
            }
            scene->removeChild(armature, true);
        }
        // Dropped after every accepted input, so that the next one doesn't find this one's
        // armatures.
        manager->removeArmatureFileInfo("fuzz.ExportJson");
    }
    // Runs after the removals, so objects they autoreleased are freed within the input that made
    // them.
    fuzz::drainAutoreleased();
    return 0;
}
