/*
 * Draws nodes into an offscreen SDL target and shows the result through a child sprite. Drawing
 * goes to the target between begin and end; end reads the pixels back into the texture that the
 * sprite uses. Until then the sprite keeps showing the previous picture.
 */
#include "engine/scene/RenderTexture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {
uint8_t level(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

RenderTexture::RenderTexture() = default;

RenderTexture* RenderTexture::create(int width, int height) {
    auto* node = new RenderTexture();
    if (!node->initWithSize(width, height)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

RenderTexture::~RenderTexture() {
    if (m_texture) m_texture->release();
}

bool RenderTexture::initWithSize(int width, int height) {
    if (!Node::init()) return false;
    if (width <= 0 || height <= 0) {
        log("RenderTexture: bad size %dx%d", width, height);
        return false;
    }
    m_target = SdlRenderer::createOffscreen(width, height);
    if (!m_target) return false;
    m_target->setDesignSize(Size(static_cast<float>(width), static_cast<float>(height)));
    // Four bytes a pixel, all zero, so the sprite starts out transparent. The cast comes first so
    // that the product is computed in size_t and not in int.
    std::vector<uint8_t> transparent(static_cast<size_t>(width) * height * 4, 0);
    m_texture = Texture::createWithPixels(transparent.data(), width, height, "render texture");
    if (!m_texture) return false;
    m_texture->retain();
    m_sprite = Sprite::createWithTexture(m_texture);
    if (!m_sprite) return false;
    addChild(m_sprite);
    clearTarget(0, 0, 0, 0);
    return true;
}

// Wipes the target by drawing a frame with no scene. The texture is untouched until end copies the
// pixels over.
void RenderTexture::clearTarget(float r, float g, float b, float a) {
    m_target->setClearColor(Color4B(level(r), level(g), level(b), level(a)));
    m_target->drawScene(nullptr);
}

// Does not clear, so new drawing lands on top of what the target already holds.
void RenderTexture::begin() {
    m_drawing = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    clearTarget(r, g, b, a);
    m_drawing = true;
}

Renderer& RenderTexture::renderer() {
    return *m_target;
}

// A missing begin is logged, but the pixels are still copied. If reading them fails, the texture
// keeps its last picture.
void RenderTexture::end() {
    if (!m_drawing) log("RenderTexture: end without begin");
    m_drawing = false;
    SDL_Surface* pixels = m_target->readPixels(true);
    if (!pixels) return;
    m_texture->replaceSurface(pixels);
    SDL_FreeSurface(pixels);
}

void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

// The node is visited with the identity transform, full opacity and white, so nothing is inherited
// from its parents. A null node still refreshes the texture.
void RenderTexture::renderNode(Node* node) {
    begin();
    if (node) node->visit(*m_target, AffineTransform::identity(), 255, Color3B::WHITE);
    end();
}

// Saves the surface held by the texture, so drawing done since the last end is not in the file.
// IMG_SavePNG returns 0 on success.
bool RenderTexture::saveToFile(const std::string& path) const {
    SDL_Surface* surface = m_texture ? m_texture->getSurface() : nullptr;
    if (!surface || IMG_SavePNG(surface, path.c_str()) != 0) {
        log("RenderTexture: cannot save %s", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
