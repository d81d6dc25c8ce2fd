#include "engine/render/OffscreenLayer.h"

#include <SDL.h>

#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"

namespace engine {

Size targetPixelSize(const Renderer& renderer) {
    if (const auto* sdl = dynamic_cast<const SdlRenderer*>(&renderer)) return sdl->pixelSize();
    return renderer.designSize();
}

OffscreenLayer::OffscreenLayer() = default;

OffscreenLayer::~OffscreenLayer() {
    if (m_composite) m_composite->release();
}

Renderer* OffscreenLayer::begin(const Renderer& main) {
    Size pixels = targetPixelSize(main);
    int width = static_cast<int>(std::lround(pixels.width));
    int height = static_cast<int>(std::lround(pixels.height));
    if (width <= 0 || height <= 0) return nullptr;
    if (!m_target || m_target->pixelSize() != Size(static_cast<float>(width), static_cast<float>(height))) {
        m_target = SdlRenderer::createOffscreen(width, height);
        if (!m_target) {
            if (!m_reportedFailure) log("OffscreenLayer: cannot make a %dx%d target", width, height);
            m_reportedFailure = true;
            return nullptr;
        }
    }
    m_target->setDesignSize(main.designSize());
    m_target->setClearColor(Color4B(0, 0, 0, 0));
    m_target->drawScene(nullptr);
    return m_target.get();
}

SDL_Surface* OffscreenLayer::readStraight() const {
    return m_target ? m_target->readPixels(true) : nullptr;
}

void OffscreenLayer::composite(Renderer& main, SDL_Surface* pixels) {
    if (!pixels) return;
    if (!m_composite) {
        m_composite = Texture::createWithSurface(pixels, "offscreen layer");
        if (!m_composite) return;
        m_composite->retain();
    } else {
        m_composite->replaceSurface(pixels);
    }
    Size design = main.designSize();
    const Color4B white(255, 255, 255, 255);
    const DrawVertex quad[4] = {{Vec2(0, 0), Vec2(0, 1), white},
                                {Vec2(design.width, 0), Vec2(1, 1), white},
                                {Vec2(0, design.height), Vec2(0, 0), white},
                                {Vec2(design.width, design.height), Vec2(1, 0), white}};
    const int indices[6] = {0, 1, 2, 1, 3, 2};
    main.drawTriangles(m_composite, quad, 4, indices, 6, BlendFunc::ALPHA_NON_PREMULTIPLIED, nullptr);
}

}  // namespace engine
