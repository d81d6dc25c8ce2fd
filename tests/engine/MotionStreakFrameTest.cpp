// A streak textured with an atlas frame samples only that frame, also when the atlas stores
// it turned.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/MotionStreak.h"
#include "engine/testing/Harness.h"

namespace {

// Keeps the texture coordinates of everything drawn.
class RecordingRenderer : public engine::Renderer {
public:
    // Copies the coordinate of every vertex handed over and ignores the indices, so a vertex that
    // no triangle uses would still widen the range measured below.
    void drawTriangles(const engine::Texture*, const engine::DrawVertex* vertices, int vertexCount,
                       const int*, int, const engine::BlendFunc&, const engine::ShaderProgram*) override {
        for (int i = 0; i < vertexCount; ++i) texCoords.push_back(vertices[i].texCoord);
    }
    void pushClipRect(const engine::Rect&) override {}
    void popClipRect() override {}
    engine::Size designSize() const override { return {1136, 640}; }
    std::vector<engine::Vec2> texCoords;

protected:
    void clear(const engine::Color4B&) override {}
};

class MotionStreakFrameTest : public picture_test::PictureTest {};

TEST_F(MotionStreakFrameTest, TexCoordsStayInsideTheFramesRegionOfTheAtlas) {
    engine::testing::Harness harness;
    auto* cache = engine::SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlas.plist"));
    struct Case {
        const char* frame;
        engine::Rect regionInPixels;  // what the atlas holds for it (a turned frame swaps w and h)
    };
    // As stored, red.png covers x 0 to 8 and y 0 to 8, while arrow.png starts at x 8 and is 4 wide
    // and 8 high, so its coordinates must run from x 8 to 12 and y 0 to 8.
    const Case cases[] = {{"red.png", {0, 0, 8, 8}}, {"arrow.png", {8, 0, 4, 8}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        engine::SpriteFrame* frame = cache->spriteFrameByName(c.frame);
        ASSERT_NE(frame, nullptr);
        engine::MotionStreak* streak =
            engine::MotionStreak::createWithSpriteFrame(1.0f, 1.0f, 10.0f, engine::Color3B::WHITE, frame);
        ASSERT_NE(streak, nullptr);
        // The streak moves 100 units between two updates so that it has a stretch to draw.
        streak->setPosition(100, 100);
        streak->update(1.0f / 60);
        streak->setPosition(200, 100);
        streak->update(1.0f / 60);
        RecordingRenderer renderer;
        streak->visit(renderer, engine::AffineTransform::identity(), 255, engine::Color3B::WHITE);
        // An empty recording would leave the starting values in min and max and fail below with
        // misleading numbers.
        ASSERT_FALSE(renderer.texCoords.empty());
        // Texture coordinates are fractions of the whole texture, so multiplying by its pixel size
        // gives atlas pixels: 0.5 on a texture 16 pixels wide is pixel 8.
        const float w = static_cast<float>(frame->getTexture()->getPixelsWide());
        const float h = static_cast<float>(frame->getTexture()->getPixelsHigh());
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const engine::Vec2& t : renderer.texCoords) {
            minX = std::min(minX, t.x * w);
            maxX = std::max(maxX, t.x * w);
            minY = std::min(minY, t.y * h);
            maxY = std::max(maxY, t.y * h);
        }
        // Both ends of each axis are compared, so the streak must reach the edges of the region as
        // well as stay inside them.
        EXPECT_NEAR(minX, c.regionInPixels.getMinX(), 1e-3f);
        EXPECT_NEAR(maxX, c.regionInPixels.getMaxX(), 1e-3f);
        EXPECT_NEAR(minY, c.regionInPixels.getMinY(), 1e-3f);
        EXPECT_NEAR(maxY, c.regionInPixels.getMaxY(), 1e-3f);
    }
}

}  // namespace
