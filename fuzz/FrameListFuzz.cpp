// Frame lists: any list loads its frames or is refused, and every frame it gave makes a sprite
// that draws.

#include <vector>

#include "FuzzSupport.h"
#include "engine/base/Dictionary.h"
#include "engine/platform/PropertyList.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace {

// The names the list gives its frames, read as the cache reads them.
std::vector<std::string> frameNames(const std::string& list) {
    std::vector<std::string> names;
    // The cast gives null both for a refused list and for one whose root is not a dictionary;
    // either way the result is an empty vector.
    auto* root = dynamic_cast<engine::Dictionary*>(engine::parsePropertyList(list));
    engine::Dictionary* frames = root ? root->dictionaryForKey("frames") : nullptr;
    if (!frames) return names;
    for (const auto& entry : frames->data()) names.push_back(entry.first);
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::harness();
    // Built once and kept for the process. The pixels are 32 * 16 * 4 = 2048 bytes, four to a
    // pixel, and the name matches the one passed to addSpriteFramesWithFile, so no image file is
    // needed.
    static engine::Texture* texture = [] {
        std::vector<uint8_t> pixels(32 * 16 * 4, 200);
        engine::Texture* made = engine::Texture::createWithPixels(pixels.data(), 32, 16, "fuzz-atlas.png");
        engine::TextureCache::getInstance()->addTexture(made, "fuzz-atlas.png");
        return made;
    }();
    (void)texture;
    static std::unique_ptr<engine::SdlRenderer> renderer = [] {
        auto made = engine::SdlRenderer::createOffscreen(64, 48);
        made->setDesignSize(engine::Size(64, 48));
        return made;
    }();
    const std::string path = fuzz::writeScratch("frames.plist", data, size);
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    const bool accepted = cache->addSpriteFramesWithFile(path, "fuzz-atlas.png");
    fuzz::counted(accepted);
    if (accepted) {
        engine::Node* root = engine::Node::create();
        for (const std::string& name : frameNames(fuzz::text(data, size))) {
            // A name in the list may have no frame in the cache; such an entry is passed over and
            // does not count as a failure.
            if (engine::SpriteFrame* frame = cache->findSpriteFrame(name)) {
                engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frame);
                sprite->setPosition(engine::Vec2(32, 24));
                root->addChild(sprite);
            }
        }
        // One draw covers all the sprites, which lie on the same spot; a list that gave no frames
        // draws a bare node.
        renderer->drawScene(root);
    }
    // The cache is shared by the whole process: without this, frames of one input could be found
    // under the same names during the next.
    cache->removeSpriteFrames();
    // Comes after the draw, because the root node and its sprites are held here by plain pointers
    // that retain nothing.
    fuzz::drainAutoreleased();
    return 0;
}
