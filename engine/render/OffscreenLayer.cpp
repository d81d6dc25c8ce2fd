/*
 * Draws part of a frame into a software target of its own, reads the pixels back and lays them
 * over the main frame as one textured quad. The order is begin(), drawing into the renderer it
 * returns, readStraight(), then composite(). begin() wipes the target and remembers the region
 * that composite() later covers, while the read-back surfaces keep their pixels, so one slot can
 * be filled before the next begin() and the other after it. The target, surfaces and texture are
 * reused from frame to frame.
 */
#include "engine/render/OffscreenLayer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Pixels drawn over transparency hold their colour times their alpha; divide it back out,
// with a table of reciprocals, as this runs over whole frames.
void unpremultiply(SDL_Surface* surface) {
    // Each entry is 255 / a in 16.16 fixed point. At alpha 128 it is 130560, so a stored 64 gives
    // (64 * 130560 + 32768) >> 16 = 128. The largest product, for 255 at alpha 1, still fits in 32
    // bits.
    static const std::vector<uint32_t> reciprocal = [] {
        std::vector<uint32_t> table(256, 0);
        for (uint32_t a = 1; a < 256; ++a) table[a] = (255u << 16) / a;
        return table;
    }();
    for (int y = 0; y < surface->h; ++y) {
        // Rows are stepped by pitch, which may be larger than four bytes per pixel times the
        // width.
        uint8_t* p = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; ++x, p += 4) {
            uint32_t a = p[3];
            // Alpha 0 has no colour to recover, and at 255 there is nothing to divide out.
            if (a == 0 || a == 255) continue;
            uint32_t scale = reciprocal[a];
            // Only the colour bytes change. The cap catches a colour above its alpha: 130 at alpha
            // 128 would come out as 259.
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(std::min(255u, (p[c] * scale + 32768u) >> 16));
        }
    }
}

}  // namespace

// Draws world-space triangles into the layer's target, moved so that the region's corner is
// the target's origin.
class OffscreenLayer::RegionRenderer : public Renderer {
public:
    // Keeps only a reference, so the target has to outlive this object.
    explicit RegionRenderer(SdlRenderer& target) : m_target(target) {}
    void setOrigin(const Vec2& origin) { m_origin = origin; }

    void drawTriangles(const Texture* texture, const DrawVertex* vertices, int vertexCount,
                       const int* indices, int indexCount, const BlendFunc& blend,
                       const ShaderProgram* program) override {
        // The caller's vertices are const, so they are moved in a copy whose buffer is kept
        // between calls.
        m_scratch.assign(vertices, vertices + vertexCount);
        for (DrawVertex& v : m_scratch) v.position -= m_origin;
        m_target.drawTriangles(texture, m_scratch.data(), vertexCount, indices, indexCount, blend, program);
    }
    void pushClipRect(const Rect& worldRect) override {
        // Clips arrive in world space like the vertices and need the same shift.
        m_target.pushClipRect(Rect(worldRect.origin - m_origin, worldRect.size));
    }
    void popClipRect() override { m_target.popClipRect(); }
    Size designSize() const override { return m_target.designSize(); }

protected:
    // Does nothing, so a drawScene() on this renderer wipes nothing; begin() clears through the
    // target itself.
    void clear(const Color4B&) override {}

private:
    SdlRenderer& m_target;
    Vec2 m_origin;
    std::vector<DrawVertex> m_scratch;
};

Size targetPixelSize(const Renderer& renderer) {
    // The design area's pixels: a letterboxed window scales by its viewport, not its whole size.
    if (const auto* sdl = dynamic_cast<const SdlRenderer*>(&renderer)) return sdl->viewport().size;
    return renderer.designSize();
}

// Works in target pixels and returns design units. At two pixels per unit, x from 10.2 to 20.3 is
// 20.4 to 40.6 in pixels, widened to 20 to 41 and returned as 10 to 20.5; a margin of 1 makes it
// 9.5 to 21. A rect wholly off the target gives an empty one.
Rect pixelAligned(const Renderer& renderer, const Rect& rect, int marginPixels) {
    Size design = renderer.designSize();
    Size pixels = targetPixelSize(renderer);
    if (design.width <= 0 || design.height <= 0 || pixels.width <= 0 || pixels.height <= 0) return Rect();
    float sx = pixels.width / design.width, sy = pixels.height / design.height;
    float margin = static_cast<float>(marginPixels);
    // A hair of tolerance so that a rect already on pixel edges is not grown by float noise.
    float x0 = std::max(0.0f, std::floor(rect.getMinX() * sx + 1e-3f) - margin);
    float y0 = std::max(0.0f, std::floor(rect.getMinY() * sy + 1e-3f) - margin);
    float x1 = std::min(pixels.width, std::ceil(rect.getMaxX() * sx - 1e-3f) + margin);
    float y1 = std::min(pixels.height, std::ceil(rect.getMaxY() * sy - 1e-3f) + margin);
    if (x1 <= x0 || y1 <= y0) return Rect();
    return Rect(x0 / sx, y0 / sy, (x1 - x0) / sx, (y1 - y0) / sy);
}

OffscreenLayer::OffscreenLayer() = default;

// The surfaces handed out by readStraight() belong to the layer and end with it.
OffscreenLayer::~OffscreenLayer() {
    if (m_composite) m_composite->release();
    for (SDL_Surface* surface : m_readBack) {
        if (surface) SDL_FreeSurface(surface);
    }
}

Renderer* OffscreenLayer::begin(const Renderer& main, const Rect& region) {
    Size design = main.designSize();
    Size pixels = targetPixelSize(main);
    if (region.size.width <= 0 || region.size.height <= 0 || design.width <= 0 || design.height <= 0)
        return nullptr;
    // Rounded, not truncated, so that float noise in an aligned region cannot cost a pixel.
    int width = static_cast<int>(std::lround(region.size.width * pixels.width / design.width));
    int height = static_cast<int>(std::lround(region.size.height * pixels.height / design.height));
    if (width <= 0 || height <= 0) return nullptr;
    Size wanted(static_cast<float>(width), static_cast<float>(height));
    if (!m_target || m_target->pixelSize() != wanted) {
        // Goes first because it refers to the target about to be replaced.
        m_region.reset();
        m_target = SdlRenderer::createOffscreen(width, height);
        if (!m_target) {
            if (!m_reportedFailure) log("OffscreenLayer: cannot make a %dx%d target", width, height);
            m_reportedFailure = true;
            return nullptr;
        }
        m_region = std::make_unique<RegionRenderer>(*m_target);
    }
    m_regionRect = region;
    // With the region's size as its design size, the target is filled exactly by the region, at
    // the main frame's scale.
    m_target->setDesignSize(region.size);
    m_target->setClearColor(Color4B(0, 0, 0, 0));
    // With no root this only clears, using the colour set just above. Earlier drawing is lost, so
    // it must be read back before.
    m_target->drawScene(nullptr);
    m_region->setOrigin(region.origin);
    return m_region.get();
}

SDL_Surface* OffscreenLayer::readStraight(Slot slot) {
    if (!m_target) return nullptr;
    SDL_Surface*& pixels = m_readBack[slot == Slot::Content ? 0 : 1];
    const Size size = m_target->pixelSize();
    const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    // readPixelsInto() refuses a surface whose size differs from the target's.
    if (pixels && (pixels->w != w || pixels->h != h)) {
        SDL_FreeSurface(pixels);
        pixels = nullptr;
    }
    if (!pixels) pixels = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!pixels || !m_target->readPixelsInto(pixels)) return nullptr;
    // Safe to repeat per call, because the pixels were just read afresh and are never divided
    // twice.
    unpremultiply(pixels);
    return pixels;
}

void OffscreenLayer::composite(Renderer& main, SDL_Surface* pixels) {
    if (!pixels) return;
    if (!m_composite) {
        m_composite = Texture::createWithSurface(pixels, "offscreen layer");
        if (!m_composite) return;
        // Holds the texture across frames; the destructor releases it.
        m_composite->retain();
    } else {
        m_composite->updatePixels(pixels);
    }
    const Rect& r = m_regionRect;
    const Color4B white(255, 255, 255, 255);
    // World y points up while texture rows run down, so the corners at the lowest y take v = 1.
    // White leaves the pixels untinted.
    const DrawVertex quad[4] = {{Vec2(r.getMinX(), r.getMinY()), Vec2(0, 1), white},
                                {Vec2(r.getMaxX(), r.getMinY()), Vec2(1, 1), white},
                                {Vec2(r.getMinX(), r.getMaxY()), Vec2(0, 0), white},
                                {Vec2(r.getMaxX(), r.getMaxY()), Vec2(1, 0), white}};
    const int indices[6] = {0, 1, 2, 1, 3, 2};
    main.drawTriangles(m_composite, quad, 4, indices, 6, BlendFunc::ALPHA_NON_PREMULTIPLIED, nullptr);
}

}  // namespace engine
