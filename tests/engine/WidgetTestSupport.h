#pragma once

// Shared set-up of the widget tests: a headless director (widgets schedule their updates), a
// running scene, an offscreen target over a small design area, and flat-colour pictures made
// on the spot so each test can say which colour must land where.

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

namespace widget_test {

using picture_test::Rgba;

inline const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
inline const Rgba kYellow{255, 255, 0, 255}, kWhite{255, 255, 255, 255}, kMagenta{255, 0, 255, 255};
inline const Rgba kGrey{128, 128, 128, 255}, kBlack{0, 0, 0, 255};

// A picture of rows (top first) of colours, one pixel each.
inline engine::Texture* picture(const std::vector<std::vector<Rgba>>& rows, const std::string& key) {
    std::vector<uint8_t> bytes;
    for (const auto& row : rows) {
        for (const Rgba& c : row) {
            bytes.insert(bytes.end(), {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                                       static_cast<uint8_t>(c.b), static_cast<uint8_t>(c.a)});
        }
    }
    engine::Texture* texture = engine::Texture::createWithPixels(
        bytes.data(), static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), key);
    engine::TextureCache::getInstance()->addTexture(texture, key);
    return texture;
}
inline engine::Texture* solid(int width, int height, const Rgba& colour, const std::string& key) {
    return picture(std::vector<std::vector<Rgba>>(height, std::vector<Rgba>(width, colour)), key);
}

class WidgetTest : public picture_test::PictureTest {
protected:
    static constexpr float kDesignWidth = 64;
    static constexpr float kDesignHeight = 48;

    void SetUp() override {
        PictureTest::SetUp();
        m_harness = std::make_unique<engine::testing::Harness>(engine::Size(kDesignWidth, kDesignHeight));
        m_scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(m_scene);
        m_harness->step();
        m_renderer = engine::SdlRenderer::createOffscreen(static_cast<int>(kDesignWidth),
                                                          static_cast<int>(kDesignHeight));
        m_renderer->setDesignSize(engine::Size(kDesignWidth, kDesignHeight));
        m_renderer->setClearColor(engine::Color4B(128, 128, 128, 255));
    }
    void TearDown() override {
        if (m_frame) SDL_FreeSurface(m_frame);
        m_renderer.reset();
        m_harness.reset();
        PictureTest::TearDown();
    }

    void drawFrame() {
        m_renderer->drawScene(m_scene);
        if (m_frame) SDL_FreeSurface(m_frame);
        m_frame = m_renderer->readPixels();
    }
    // The colour drawn at a design point (the pixel whose corner it is).
    Rgba at(float x, float y) const {
        engine::Vec2 p = m_renderer->designToPixel(engine::Vec2(x, y));
        int px = static_cast<int>(p.x), py = static_cast<int>(p.y);
        if (py >= m_frame->h) py = m_frame->h - 1;
        return picture_test::pixelOf(m_frame, px, py);
    }
    // The centre of the design-unit cell (x, y)-(x+1, y+1).
    Rgba cell(int x, int y) const { return at(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f); }
    // How many cells of the row y show `colour`.
    int countInRow(int y, const Rgba& colour) const {
        int n = 0;
        for (int x = 0; x < static_cast<int>(kDesignWidth); ++x)
            n += picture_test::colourNear(cell(x, y), colour) ? 1 : 0;
        return n;
    }

    std::unique_ptr<engine::testing::Harness> m_harness;
    engine::Scene* m_scene = nullptr;
    std::unique_ptr<engine::SdlRenderer> m_renderer;
    SDL_Surface* m_frame = nullptr;
};

}  // namespace widget_test
