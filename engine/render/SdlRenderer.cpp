#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/ShaderProgram.h"
#include "engine/runtime/Director.h"

namespace engine {

namespace {
// Float error leaves edges a hair short of a pixel boundary (5.9999 instead of 6), which the
// software rasteriser then misses by a whole column; 1/256 pixel is far below anything visible.
float snapToSubpixel(float pixel) {
    return std::round(pixel * 256.0f) / 256.0f;
}
}  // namespace

namespace {

SDL_BlendMode sdlBlendMode(const BlendFunc& blend) {
    // Pictures hold straight alpha, so "one, one" on a premultiplied picture is exactly SDL's
    // additive mode on ours (dst += src · alpha), and both "over" variants are SDL's blend.
    if (blend.dst == BlendFunc::ONE) return SDL_BLENDMODE_ADD;
    if (blend.src == BlendFunc::ONE && blend.dst == BlendFunc::ZERO) return SDL_BLENDMODE_NONE;
    return SDL_BLENDMODE_BLEND;
}

SDL_Rect toSdlRect(const Rect& r) {
    int x0 = static_cast<int>(std::lround(r.getMinX()));
    int y0 = static_cast<int>(std::lround(r.getMinY()));
    int x1 = static_cast<int>(std::lround(r.getMaxX()));
    int y1 = static_cast<int>(std::lround(r.getMaxY()));
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

Rect intersection(const Rect& a, const Rect& b) {
    float x0 = std::max(a.getMinX(), b.getMinX());
    float y0 = std::max(a.getMinY(), b.getMinY());
    float x1 = std::min(a.getMaxX(), b.getMaxX());
    float y1 = std::min(a.getMaxY(), b.getMaxY());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

void unscaleByAlpha(SDL_Surface* surface) {
    for (int y = 0; y < surface->h; ++y) {
        uint8_t* p = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; ++x, p += 4) {
            if (p[3] == 0 || p[3] == 255) continue;
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(std::min(255, (p[c] * 255 + p[3] / 2) / p[3]));
        }
    }
}

}  // namespace

SDL_Surface* makeGreySurface(SDL_Surface* source) {
    if (!source) return nullptr;
    SDL_Surface* grey = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGBA32, 0);
    if (!grey) return nullptr;
    for (int y = 0; y < grey->h; ++y) {
        uint8_t* p = static_cast<uint8_t*>(grey->pixels) + y * grey->pitch;
        for (int x = 0; x < grey->w; ++x, p += 4) {
            float value = 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
            auto level = static_cast<uint8_t>(std::min(255.0f, value + 0.5f));
            p[0] = p[1] = p[2] = level;
        }
    }
    return grey;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("SdlRenderer: bad offscreen size %dx%d", width, height);
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> renderer(new SdlRenderer());
    renderer->m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (renderer->m_surface) renderer->m_renderer = SDL_CreateSoftwareRenderer(renderer->m_surface);
    if (!renderer->m_renderer) {
        log("SdlRenderer: cannot make an offscreen target: %s", SDL_GetError());
        return nullptr;
    }
    renderer->initCommon();
    return renderer;
}

SdlRenderer::SdlRenderer(SDL_Window* window) {
    if (!window) {
        log("SdlRenderer: no window");
        return;
    }
    m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!m_renderer) m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer) {
        log("SdlRenderer: cannot make a renderer for the window: %s", SDL_GetError());
        return;
    }
    initCommon();
}

void SdlRenderer::initCommon() {
    Texture::addObserver(this);
    // Find out once whether the backend takes the additive mode on textures.
    SDL_Texture* probe =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    m_additiveSupported = probe && SDL_SetTextureBlendMode(probe, SDL_BLENDMODE_ADD) == 0;
    if (probe) SDL_DestroyTexture(probe);
    if (!m_additiveSupported)
        log("SdlRenderer: additive blending unsupported, drawing it as normal blending");
}

SdlRenderer::~SdlRenderer() {
    Texture::removeObserver(this);
    dropAllUploads();
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_surface) SDL_FreeSurface(m_surface);
}

Size SdlRenderer::designSize() const {
    if (m_designSize.width > 0 && m_designSize.height > 0) return m_designSize;
    return Director::getInstance()->getDesignResolutionSize();
}

Size SdlRenderer::pixelSize() const {
    if (m_surface) return Size(static_cast<float>(m_surface->w), static_cast<float>(m_surface->h));
    int w = 0, h = 0;
    if (m_renderer) SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

Vec2 SdlRenderer::designToPixel(const Vec2& point) const {
    Size design = designSize();
    Size pixels = pixelSize();
    if (design.width <= 0 || design.height <= 0) return point;
    return Vec2(point.x * pixels.width / design.width,
                pixels.height - point.y * pixels.height / design.height);
}

SDL_Texture* SdlRenderer::uploadFor(const Texture* texture, bool grey) {
    auto key = std::make_pair(texture, grey);
    auto it = m_uploads.find(key);
    if (it != m_uploads.end() && it->second.generation == texture->getGeneration()) return it->second.texture;
    if (it != m_uploads.end()) {
        SDL_DestroyTexture(it->second.texture);
        m_uploads.erase(it);
    }
    SDL_Surface* source = texture->getSurface();
    SDL_Surface* greyCopy = grey ? makeGreySurface(source) : nullptr;
    SDL_Texture* uploaded = SDL_CreateTextureFromSurface(m_renderer, grey ? greyCopy : source);
    if (greyCopy) SDL_FreeSurface(greyCopy);
    if (!uploaded) {
        log("SdlRenderer: cannot upload %s: %s", texture->getKey().c_str(), SDL_GetError());
        return nullptr;
    }
    if (!m_surface) SDL_SetTextureScaleMode(uploaded, SDL_ScaleModeLinear);
    m_uploads[key] = Upload{uploaded, texture->getGeneration()};
    return uploaded;
}

void SdlRenderer::dropUploads(const Texture* texture) {
    for (bool grey : {false, true}) {
        auto it = m_uploads.find(std::make_pair(texture, grey));
        if (it == m_uploads.end()) continue;
        SDL_DestroyTexture(it->second.texture);
        m_uploads.erase(it);
    }
}

void SdlRenderer::textureDestroyed(const Texture* texture) {
    dropUploads(texture);
}

void SdlRenderer::drawTriangles(const Texture* texture, const DrawVertex* vertices, int vertexCount,
                                const int* indices, int indexCount, const BlendFunc& blend,
                                const ShaderProgram* program) {
    if (!m_renderer || !vertices || vertexCount < 3) return;
    if (!m_clipStack.empty() && (m_clipStack.back().size.width <= 0 || m_clipStack.back().size.height <= 0)) {
        return;
    }
    countDrawCall();
    SDL_BlendMode mode = sdlBlendMode(blend);
    if (mode == SDL_BLENDMODE_ADD && !m_additiveSupported) mode = SDL_BLENDMODE_BLEND;

    SDL_Texture* uploaded = nullptr;
    if (texture && texture->getSurface()) {
        bool grey = program && program->getKind() == ShaderProgram::Kind::Grey;
        uploaded = uploadFor(texture, grey);
        if (!uploaded) return;
        SDL_SetTextureBlendMode(uploaded, mode);
    } else {
        SDL_SetRenderDrawBlendMode(m_renderer, mode);
    }

    Size design = designSize();
    Size pixels = pixelSize();
    float sx = design.width > 0 ? pixels.width / design.width : 1.0f;
    float sy = design.height > 0 ? pixels.height / design.height : 1.0f;
    m_vertexScratch.resize(static_cast<size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const DrawVertex& v = vertices[i];
        m_vertexScratch[i].position =
            SDL_FPoint{snapToSubpixel(v.position.x * sx), snapToSubpixel(pixels.height - v.position.y * sy)};
        m_vertexScratch[i].color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
        m_vertexScratch[i].tex_coord = SDL_FPoint{v.texCoord.x, v.texCoord.y};
    }
    if (uploaded && coversUnderTwoTexels(texture, vertices, vertexCount)) {
        drawTrianglesOneByOne(uploaded, indices, indexCount);
        return;
    }
    if (SDL_RenderGeometry(m_renderer, uploaded, m_vertexScratch.data(), vertexCount, indices,
                           indices ? indexCount : 0) != 0) {
        log("SdlRenderer: drawing failed: %s", SDL_GetError());
    }
}

bool SdlRenderer::coversUnderTwoTexels(const Texture* texture, const DrawVertex* vertices, int vertexCount) {
    float minU = vertices[0].texCoord.x, maxU = minU, minV = vertices[0].texCoord.y, maxV = minV;
    for (int i = 1; i < vertexCount; ++i) {
        minU = std::min(minU, vertices[i].texCoord.x);
        maxU = std::max(maxU, vertices[i].texCoord.x);
        minV = std::min(minV, vertices[i].texCoord.y);
        maxV = std::max(maxV, vertices[i].texCoord.y);
    }
    return (maxU - minU) * static_cast<float>(texture->getPixelsWide()) < 2.0f ||
           (maxV - minV) * static_cast<float>(texture->getPixelsHigh()) < 2.0f;
}

// SDL's software path turns two triangles that make a rectangle into a rectangle copy, and
// when the picture's part is a single texel across it rounds that part away and fills the
// rectangle with the vertex colour instead. One triangle per call never takes that path.
void SdlRenderer::drawTrianglesOneByOne(SDL_Texture* uploaded, const int* indices, int indexCount) {
    int count = indices ? indexCount : static_cast<int>(m_vertexScratch.size());
    for (int first = 0; first + 2 < count; first += 3) {
        SDL_Vertex triangle[3];
        for (int corner = 0; corner < 3; ++corner) {
            int index = indices ? indices[first + corner] : first + corner;
            if (index < 0 || index >= static_cast<int>(m_vertexScratch.size())) return;
            triangle[corner] = m_vertexScratch[static_cast<size_t>(index)];
        }
        if (SDL_RenderGeometry(m_renderer, uploaded, triangle, 3, nullptr, 0) != 0) {
            log("SdlRenderer: drawing failed: %s", SDL_GetError());
            return;
        }
    }
}

void SdlRenderer::pushClipRect(const Rect& worldRect) {
    Vec2 a = designToPixel(worldRect.origin);
    Vec2 b = designToPixel(Vec2(worldRect.getMaxX(), worldRect.getMaxY()));
    Rect pixelsRect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    if (!m_clipStack.empty()) pixelsRect = intersection(pixelsRect, m_clipStack.back());
    m_clipStack.push_back(pixelsRect);
    applyClip();
}

void SdlRenderer::popClipRect() {
    if (m_clipStack.empty()) {
        log("SdlRenderer: popClipRect without pushClipRect");
        return;
    }
    m_clipStack.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    if (!m_renderer) return;
    if (m_clipStack.empty()) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    SDL_Rect clip = toSdlRect(m_clipStack.back());
    // An empty clip draws nothing; drawTriangles skips it rather than trusting SDL with w = 0.
    if (clip.w > 0 && clip.h > 0) SDL_RenderSetClipRect(m_renderer, &clip);
}

void SdlRenderer::clear(const Color4B& color) {
    if (!m_renderer) return;
    m_clipStack.clear();
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
    SDL_RenderClear(m_renderer);
}

void SdlRenderer::finishFrame() {
    if (!m_renderer) return;
    if (!m_clipStack.empty()) {
        log("SdlRenderer: %zu clip rects left pushed at the end of the frame", m_clipStack.size());
        m_clipStack.clear();
        SDL_RenderSetClipRect(m_renderer, nullptr);
    }
    if (m_surface) {
        SDL_RenderFlush(m_renderer);
    } else {
        SDL_RenderPresent(m_renderer);
    }
}

void SdlRenderer::dropAllUploads() {
    for (auto& entry : m_uploads) SDL_DestroyTexture(entry.second.texture);
    m_uploads.clear();
}

SDL_Surface* SdlRenderer::readPixels(bool straightAlpha) const {
    if (!m_renderer) return nullptr;
    Size size = pixelSize();
    int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out->pixels, out->pitch) != 0) {
        log("SdlRenderer: cannot read the pixels: %s", SDL_GetError());
        SDL_FreeSurface(out);
        return nullptr;
    }
    if (straightAlpha) unscaleByAlpha(out);
    return out;
}

bool SdlRenderer::saveToPNG(const std::string& path) const {
    SDL_Surface* pixels = readPixels();
    if (!pixels) return false;
    bool ok = IMG_SavePNG(pixels, path.c_str()) == 0;
    if (!ok) log("SdlRenderer: cannot save %s: %s", path.c_str(), IMG_GetError());
    SDL_FreeSurface(pixels);
    return ok;
}

}  // namespace engine
