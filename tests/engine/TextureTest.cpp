/*
 * Checks how pictures become textures and how the shared cache keeps, finds, drops and reloads
 * them. Pixels are read back as 0xRRGGBBAA values and compared with the known contents of a 4 x 2
 * picture. The cache tests go by pointer identity and reference counts, which depend on what the
 * autorelease pool still holds.
 */
#include <SDL.h>

#include "RenderTestSupport.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

using engine::Texture;
using engine::TextureCache;

namespace {

class TextureTest : public picture_test::PictureTest {};

TEST_F(TextureTest, DecodesPixelsAndSizesFromPng) {
    Texture* texture = TextureCache::getInstance()->addImage("quad.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 4);
    EXPECT_EQ(texture->getPixelsHigh(), 2);
    EXPECT_EQ(texture->getContentSize(), engine::Size(4, 2));
    EXPECT_EQ(texture->getSurface()->format->format, SDL_PIXELFORMAT_RGBA32);
    // Rows top to bottom: red red green green / blue blue yellow yellow.
    EXPECT_EQ(texture->pixelAt(0, 0), 0xFF0000FFu);
    EXPECT_EQ(texture->pixelAt(3, 0), 0x00FF00FFu);
    EXPECT_EQ(texture->pixelAt(1, 1), 0x0000FFFFu);
    EXPECT_EQ(texture->pixelAt(3, 1), 0xFFFF00FFu);
    // Column 4 is just past the last one, 3, and reads as zero instead of touching memory outside
    // the row.
    EXPECT_EQ(texture->pixelAt(4, 0), 0u);
}

TEST_F(TextureTest, CacheDecodesOnceAndFindsByKey) {
    Texture* first = TextureCache::getInstance()->addImage("quad.png");
    EXPECT_EQ(TextureCache::getInstance()->addImage("quad.png"), first);
    EXPECT_EQ(TextureCache::getInstance()->textureForKey("quad.png"), first);
    // A lookup does not load: a picture that was not added is simply absent.
    EXPECT_EQ(TextureCache::getInstance()->textureForKey("atlas.png"), nullptr);
    EXPECT_EQ(first->getKey(), "quad.png");
}

TEST_F(TextureTest, MissingOrCorruptPicturesGiveNullAndAreLoggedOnceByName) {
    for (const char* name : {"nowhere.png", "broken.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(TextureCache::getInstance()->addImage(name), nullptr);
        // The second request fails like the first but must not log again, hence the count of 1
        // below.
        EXPECT_EQ(TextureCache::getInstance()->addImage(name), nullptr);
        EXPECT_EQ(logsMentioning(std::string("Resource not found: ") + name), 1);
    }
    // A failed load must leave no entry behind, not even an empty one.
    EXPECT_EQ(TextureCache::getInstance()->count(), 0u);
}

TEST_F(TextureTest, RemoveUnusedKeepsOnlyTexturesHeldElsewhere) {
    TextureCache* cache = TextureCache::getInstance();
    Texture* held = cache->addImage("quad.png");
    // Stands for a user outside the cache; it is what saves this texture from the removal below.
    held->retain();
    cache->addImage("atlas.png");
    // References waiting in the pool would make both textures look used, so they are dropped
    // before the cache looks for unused ones.
    engine::AutoreleasePool::getInstance()->clear();

    cache->removeUnusedTextures();
    EXPECT_EQ(cache->textureForKey("quad.png"), held);
    EXPECT_EQ(cache->textureForKey("atlas.png"), nullptr);

    cache->removeTexture(held);
    EXPECT_EQ(cache->textureForKey("quad.png"), nullptr);
    // The cache has given up its reference, and the one left is the test's own.
    EXPECT_EQ(held->getReferenceCount(), 1u);
    held->release();
}

TEST_F(TextureTest, RemoveByKeyAndReaddDecodesAnew) {
    TextureCache* cache = TextureCache::getInstance();
    cache->addImage("quad.png");
    cache->removeTextureForKey("quad.png");
    EXPECT_EQ(cache->textureForKey("quad.png"), nullptr);
    EXPECT_NE(cache->addImage("quad.png"), nullptr);
}

TEST_F(TextureTest, ReloadAllDecodesTheFilesAgain) {
    Texture* texture = TextureCache::getInstance()->addImage("quad.png");
    unsigned generation = texture->getGeneration();
    // Lose the pixels, as after a lost graphics context.
    SDL_FillRect(texture->getSurface(), nullptr, 0);
    // Makes sure the pixels are really gone; otherwise the check after the reload would pass
    // without any decoding.
    ASSERT_EQ(texture->pixelAt(0, 0), 0u);

    TextureCache::getInstance()->reloadAllTextures();
    EXPECT_EQ(texture->pixelAt(0, 0), 0xFF0000FFu);
    // The texture object stays the same across a reload, so a higher generation is the sign that
    // its contents were replaced.
    EXPECT_GT(texture->getGeneration(), generation);
}

TEST_F(TextureTest, GeneratedTexturesKeepTheirPixels) {
    const uint8_t pixels[2 * 1 * 4] = {1, 2, 3, 4, 250, 251, 252, 253};
    Texture* texture = Texture::createWithPixels(pixels, 2, 1);
    ASSERT_NE(texture, nullptr);
    // The first byte lands in the highest position: 1, 2, 3, 4 reads as 0x01020304.
    EXPECT_EQ(texture->pixelAt(0, 0), 0x01020304u);
    EXPECT_EQ(texture->pixelAt(1, 0), 0xFAFBFCFDu);
    EXPECT_FALSE(texture->reload());  // nothing to reload from
    EXPECT_EQ(Texture::createWithPixels(nullptr, 2, 1), nullptr);
}

}  // namespace
