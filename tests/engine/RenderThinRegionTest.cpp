// Parts of a picture one texel across (the middle of a nine-slice with 1-pixel centre) still
// draw the picture, however far they are stretched.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>
#include "RenderTestSupport.h"

#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"

namespace {

using picture_test::Rgba;

class RenderThinRegionTest : public picture_test::PictureTest {};

// A 99 x 99 picture, like the splash's nine-slice: texel (x, y) has red x and green y, so any
// texel other than the one asked for shows in the colour. 99 makes texture coordinates inexact.
engine::Texture* gradientPicture() {
    std::vector<uint8_t> rgba(99 * 99 * 4);
    for (int y = 0; y < 99; ++y) {
        for (int x = 0; x < 99; ++x) {
            uint8_t* p = &rgba[static_cast<size_t>((y * 99 + x) * 4)];
            p[0] = static_cast<uint8_t>(x * 2);
            p[1] = static_cast<uint8_t>(y * 2);
            p[2] = 40;
            p[3] = 255;
        }
    }
    return engine::Texture::createWithPixels(rgba.data(), 99, 99);
}

TEST_F(RenderThinRegionTest, OneTexelRegionsStretchedKeepTheirColour) {
    engine::testing::Harness harness(engine::Size(64, 64));
    engine::Texture* picture = gradientPicture();
    ASSERT_NE(picture, nullptr);
    const engine::Rect regions[] = {{49, 49, 1, 1}, {49, 10, 1, 30}, {10, 49, 30, 1}, {49, 49, 2, 2}};
    for (const engine::Rect& region : regions) {
        SCOPED_TRACE(region.origin.x + region.size.width * 1000 + region.size.height * 100000);
        engine::Scene* scene = engine::Scene::create();
        engine::Sprite* sprite = engine::Sprite::createWithTexture(picture, region);
        ASSERT_NE(sprite, nullptr);
        sprite->setAnchorPoint({0, 0});
        sprite->setScaleX(64.0f / region.size.width);
        sprite->setScaleY(64.0f / region.size.height);
        scene->addChild(sprite);
        auto renderer = engine::SdlRenderer::createOffscreen(64, 64);
        ASSERT_NE(renderer, nullptr);
        renderer->setDesignSize({64, 64});
        renderer->drawScene(scene);
        SDL_Surface* pixels = renderer->readPixels();
        ASSERT_NE(pixels, nullptr);
        // The first texel of the region shows at the top left, never the plain vertex colour.
        Rgba expected{static_cast<int>(region.origin.x) * 2, static_cast<int>(region.origin.y) * 2, 40, 255};
        EXPECT_TRUE(picture_test::colourNear(picture_test::pixelOf(pixels, 0, 0), expected, 6));
        SDL_FreeSurface(pixels);
    }
}

}  // namespace
