#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/ProcessMemory.h"
#include "engine/render/ShaderProgram.h"
#include "engine/runtime/Director.h"

namespace engine {

namespace {
// Float error leaves edges a hair short of a pixel boundary (5.9999 instead of 6), which the
// software rasteriser then misses by a whole column; 1/256 pixel is far below anything visible.
float snapToSubpixel(float pixel) {
    // 5.9999 * 256 is 1535.97, which rounds to 1536 and comes back as exactly 6.
    return std::round(pixel * 256.0f) / 256.0f;
}
}  // namespace

namespace {

// Rows `from` to `to` of a locked upload set to zeros, their whole pages given back.
void zeroRowsAt(void* pixels, int pitch, int from, int to) {
    if (from >= to) return;
    zeroReleasingPages(static_cast<uint8_t*>(pixels) + static_cast<size_t>(from) * pitch,
                       static_cast<size_t>(to - from) * pitch);
}

// The destination is tested first, so a factor of ONE there is additive whatever the source. {ONE,
// ZERO} becomes a plain copy, and combinations not named here are drawn as normal blending.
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

bool allOpaque(const DrawVertex* vertices, int count) {
    for (int i = 0; i < count; ++i) {
        if (vertices[i].color.a != 255) return false;
    }
    return true;
}

// Rects that do not meet give a size of 0 rather than a negative one. Cutting that result again
// leaves it empty, so a clip nested in an empty clip stays empty.
Rect intersection(const Rect& a, const Rect& b) {
    float x0 = std::max(a.getMinX(), b.getMinX());
    float y0 = std::max(a.getMinY(), b.getMinY());
    float x1 = std::min(a.getMaxX(), b.getMaxX());
    float y1 = std::min(a.getMaxY(), b.getMaxY());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// Divides the alpha back out of the colours, rounding to nearest: 64 at alpha 128 is (16320 + 64)
// / 128 = 128. Alpha 0 is skipped because it cannot be divided by, and the cap at 255 catches a
// colour larger than its alpha.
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

namespace {
// One row of RGBA pixels in grey, alpha kept.
void greyRow(const uint8_t* from, uint8_t* to, int width) {
    for (int x = 0; x < width; ++x, from += 4, to += 4) {
        float value = 0.299f * from[0] + 0.587f * from[1] + 0.114f * from[2];
        auto level = static_cast<uint8_t>(std::min(255.0f, value + 0.5f));
        to[0] = to[1] = to[2] = level;
        to[3] = from[3];
    }
}
}  // namespace

SDL_Surface* makeGreySurface(SDL_Surface* source) {
    if (!source) return nullptr;
    SDL_Surface* grey = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGBA32, 0);
    if (!grey) return nullptr;
    for (int y = 0; y < grey->h; ++y) {
        uint8_t* p = static_cast<uint8_t*>(grey->pixels) + y * grey->pitch;
        greyRow(p, p, grey->w);
    }
    return grey;
}

// A set m_surface is what marks a renderer as offscreen later on: it decides the pixel size, the
// texture filtering, the way solid triangles are drawn and how a frame ends.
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

// When no renderer can be made the object still exists with a null m_renderer. Drawing, clearing
// and reading back then return early, and the pixel size is 0 x 0.
SdlRenderer::SdlRenderer(SDL_Window* window) {
    if (!window) {
        log("SdlRenderer: no window");
        return;
    }
    m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // The software renderer is the fallback when there is no accelerated one with vsync.
    if (!m_renderer) m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer) {
        log("SdlRenderer: cannot make a renderer for the window: %s", SDL_GetError());
        return;
    }
    initCommon();
}

void SdlRenderer::initCommon() {
    // Observing textures is what lets textureDestroyed drop uploads whose texture is gone.
    Texture::addObserver(this);
    // Find out once whether the backend takes the additive mode on textures.
    SDL_Texture* probe =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    m_additiveSupported = probe && SDL_SetTextureBlendMode(probe, SDL_BLENDMODE_ADD) == 0;
    if (probe) SDL_DestroyTexture(probe);
    // SDL's software renderer fills a blended solid triangle through a temporary surface it
    // allocates every time; one white texel tinted by the vertex colours draws the same
    // without that.
    m_whiteTexel = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    const uint32_t white = 0xFFFFFFFFu;
    // All four bytes are 0xFF, so their order does not matter, and the pitch of 4 is one pixel.
    // Without the texel, drawTriangles passes solid triangles to SDL untextured.
    if (m_whiteTexel && SDL_UpdateTexture(m_whiteTexel, nullptr, &white, 4) != 0) {
        SDL_DestroyTexture(m_whiteTexel);
        m_whiteTexel = nullptr;
    }
    if (!m_additiveSupported)
        log("SdlRenderer: additive blending unsupported, drawing it as normal blending");
}

SdlRenderer::~SdlRenderer() {
    // The order matters: textures belong to the SDL renderer, so they are destroyed before it, and
    // the renderer draws into the surface, so the surface goes last.
    Texture::removeObserver(this);
    dropAllUploads();
    if (m_whiteTexel) SDL_DestroyTexture(m_whiteTexel);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_surface) SDL_FreeSurface(m_surface);
}

// A size set on this renderer wins, as an offscreen layer sets its region's; otherwise the
// director's design resolution applies.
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

Rect SdlRenderer::viewport() const {
    const Size pixels = pixelSize();
    // A target with a design size of its own (a render texture, a region) is filled exactly.
    if (m_designSize.width > 0 && m_designSize.height > 0) return Rect(0, 0, pixels.width, pixels.height);
    const Director* director = Director::getInstance();
    return designViewport(director->getDesignResolutionSize(), pixels, director->getResolutionPolicy());
}

bool SdlRenderer::hasBars() const {
    const Rect view = viewport();
    const Size pixels = pixelSize();
    return view.origin.x > 0 || view.origin.y > 0 || view.size.width < pixels.width ||
           view.size.height < pixels.height;
}

Vec2 SdlRenderer::designToPixel(const Vec2& point) const {
    Size design = designSize();
    Rect view = viewport();
    if (design.width <= 0 || design.height <= 0) return point;
    return Vec2(view.origin.x + point.x * view.size.width / design.width,
                view.origin.y + view.size.height - point.y * view.size.height / design.height);
}

// A streaming texture of the target's format, locked for its first pixels; null if SDL has none.
SDL_Texture* SdlRenderer::lockedStreamingTexture(int width, int height, void** pixels, int* pitch) {
    SDL_Texture* texture =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture) return nullptr;
    if (SDL_LockTexture(texture, nullptr, pixels, pitch) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    return texture;
}

// On the software target an upload is a surface in the picture's own format: the picture is
// copied into it once and then keeps its pixels there, so that there is one copy of it, not two.
SDL_Texture* SdlRenderer::uploadSharing(const Texture* texture) {
    SDL_Surface* source = texture->getSurface();
    if (!m_surface || texture->pixelsLent() || source->format->format != SDL_PIXELFORMAT_RGBA32)
        return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    SDL_Texture* uploaded = lockedStreamingTexture(source->w, source->h, &pixels, &pitch);
    if (!uploaded) return nullptr;
    const size_t rowBytes = static_cast<size_t>(source->w) * 4;
    const int zeroFrom = std::clamp(texture->zeroRowsFrom(), 0, source->h);
    for (int row = 0; row < zeroFrom; ++row) {
        std::memcpy(static_cast<uint8_t*>(pixels) + row * pitch,
                    static_cast<const uint8_t*>(source->pixels) + row * source->pitch, rowBytes);
    }
    // The rows of zeros at the end of an atlas page take no memory here either.
    zeroRowsAt(pixels, pitch, zeroFrom, source->h);
    SDL_UnlockTexture(uploaded);
    const_cast<Texture*>(texture)->lendPixels(pixels, pitch, this);
    return uploaded;
}

// On the software target a grey copy is written straight into its upload: a whole atlas
// greyed for a few locked items would otherwise be held three times while it is made.
SDL_Texture* SdlRenderer::uploadGreyDirectly(const Texture* texture) {
    SDL_Surface* source = texture->getSurface();
    if (!m_surface || source->format->format != SDL_PIXELFORMAT_RGBA32) return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    SDL_Texture* uploaded = lockedStreamingTexture(source->w, source->h, &pixels, &pitch);
    if (!uploaded) return nullptr;
    // Grey of transparent black is transparent black.
    const int zeroFrom = std::clamp(texture->zeroRowsFrom(), 0, source->h);
    for (int row = 0; row < zeroFrom; ++row) {
        greyRow(static_cast<const uint8_t*>(source->pixels) + row * source->pitch,
                static_cast<uint8_t*>(pixels) + row * pitch, source->w);
    }
    zeroRowsAt(pixels, pitch, zeroFrom, source->h);
    SDL_UnlockTexture(uploaded);
    return uploaded;
}

void SdlRenderer::destroyUpload(const Texture* texture, Upload& upload) {
    if (upload.lent) const_cast<Texture*>(texture)->takePixelsBack(this);
    SDL_DestroyTexture(upload.texture);
    upload.texture = nullptr;
}

SDL_Texture* SdlRenderer::uploadFor(const Texture* texture, bool grey) {
    auto key = std::make_pair(texture, grey ? 1u : 0u);
    auto it = m_uploads.find(key);
    if (it != m_uploads.end() && it->second.generation == texture->getGeneration()) {
        Upload& upload = it->second;
        if (upload.contentVersion == texture->getContentVersion()) return upload.texture;
        // The pixels changed in place: so does the upload, unless it is a grey copy. (A texture
        // changing its pixels first takes back what it lent.)
        SDL_Surface* source = texture->getSurface();
        if (!grey && !texture->pixelsLentTo(this) &&
            SDL_UpdateTexture(upload.texture, nullptr, source->pixels, source->pitch) == 0) {
            upload.contentVersion = texture->getContentVersion();
            upload.lent = false;
            return upload.texture;
        }
    }
    if (it != m_uploads.end()) {
        destroyUpload(texture, it->second);
        m_uploads.erase(it);
    }
    SDL_Surface* source = texture->getSurface();
    SDL_Texture* uploaded = grey ? uploadGreyDirectly(texture) : uploadSharing(texture);
    const bool lent = uploaded != nullptr && !grey;
    if (!uploaded) {
        SDL_Surface* greyCopy = grey ? makeGreySurface(source) : nullptr;
        uploaded = SDL_CreateTextureFromSurface(m_renderer, grey ? greyCopy : source);
        if (greyCopy) SDL_FreeSurface(greyCopy);
    }
    if (!uploaded) {
        log("SdlRenderer: cannot upload %s: %s", texture->getKey().c_str(), SDL_GetError());
        return nullptr;
    }
    if (!m_surface) SDL_SetTextureScaleMode(uploaded, SDL_ScaleModeLinear);
    m_uploads[key] = Upload{uploaded, texture->getGeneration(), texture->getContentVersion(), lent};
    return uploaded;
}

size_t SdlRenderer::uploadedBytes() const {
    size_t bytes = 0;
    for (const auto& entry : m_uploads) {
        if (entry.second.lent) continue;  // counted with the picture
        int w = 0, h = 0;
        SDL_QueryTexture(entry.second.texture, nullptr, nullptr, &w, &h);
        bytes += static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    }
    return bytes;
}

void SdlRenderer::dropUploads(const Texture* texture) {
    auto it = m_uploads.lower_bound(std::make_pair(texture, 0u));
    while (it != m_uploads.end() && it->first.first == texture) {
        destroyUpload(texture, it->second);
        it = m_uploads.erase(it);
    }
}

// The cache is keyed by address, and a later texture may be given the same one, so entries must
// not outlive their texture.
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

    // Blending a pixel of alpha 255 over anything gives that pixel: a copy does the same.
    if (mode == SDL_BLENDMODE_BLEND && m_opaqueCopies && allOpaque(vertices, vertexCount) &&
        (!texture || !texture->getSurface() || texture->isOpaque())) {
        mode = SDL_BLENDMODE_NONE;
    }

    Size design = designSize();
    Size pixels = pixelSize();
    const Rect view = viewport();
    float sx = design.width > 0 ? view.size.width / design.width : 1.0f;
    float sy = design.height > 0 ? view.size.height / design.height : 1.0f;
    const float bottom = view.origin.y + view.size.height;
    m_vertexScratch.resize(static_cast<size_t>(vertexCount));
    for (int i = 0; i < vertexCount; ++i) {
        const DrawVertex& v = vertices[i];
        m_vertexScratch[i].position = SDL_FPoint{snapToSubpixel(view.origin.x + v.position.x * sx),
                                                 snapToSubpixel(bottom - v.position.y * sy)};
        m_vertexScratch[i].color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
        m_vertexScratch[i].tex_coord = SDL_FPoint{v.texCoord.x, v.texCoord.y};
    }

    const bool grey = program && program->getKind() == ShaderProgram::Kind::Grey;
    if (mode == SDL_BLENDMODE_NONE && !grey && copyRowsDirectly(texture, indices, indexCount)) return;

    SDL_Texture* uploaded = nullptr;
    if (texture && texture->getSurface()) {
        uploaded = uploadFor(texture, grey);
        if (!uploaded) return;
        SDL_SetTextureBlendMode(uploaded, mode);
    } else {
        SDL_SetRenderDrawBlendMode(m_renderer, mode);
    }

    if (m_clearPending &&
        !(mode == SDL_BLENDMODE_NONE && uploaded && coversTargetOpaquely(indices, indexCount))) {
        clearNow();
        if (!uploaded) SDL_SetRenderDrawBlendMode(m_renderer, mode);
    }
    m_clearPending = false;
    if (reachesFarOutside(pixels)) {
        if (!clipUprightRectangle(pixels)) {
            clipToTarget(indices, indexCount, pixels);
            indices = nullptr;
            indexCount = 0;
        }
        if (m_vertexScratch.empty()) return;
    }
    if (uploaded && coversUnderTwoTexels(texture, vertices, vertexCount)) {
        drawTrianglesOneByOne(uploaded, indices, indexCount);
        return;
    }
    if (!uploaded && mode != SDL_BLENDMODE_NONE && m_surface && m_whiteTexel) {
        for (SDL_Vertex& v : m_vertexScratch) v.tex_coord = SDL_FPoint{0.5f, 0.5f};
        SDL_SetTextureBlendMode(m_whiteTexel, mode);
        drawTrianglesOneByOne(m_whiteTexel, indices, indexCount);
        return;
    }
    if (SDL_RenderGeometry(m_renderer, uploaded, m_vertexScratch.data(),
                           static_cast<int>(m_vertexScratch.size()), indices,
                           indices ? indexCount : 0) != 0) {
        log("SdlRenderer: drawing failed: %s", SDL_GetError());
    }
}

namespace {

// A float that is exactly a whole number within the range of an int.
bool wholeNumber(float value, int* out) {
    if (!(value >= -1e8f && value <= 1e8f) || std::floor(value) != value) return false;
    *out = static_cast<int>(value);
    return true;
}

}  // namespace

// An upright picture drawn texel for pixel, untinted and not blended, on the software target:
// SDL would copy it as a rectangle with its own copy, whose non-temporal stores push the target
// out of the cache, so that every picture blended over it afterwards misses. Copying its rows
// here gives the very same bytes and leaves the target in the cache. SDL's queued drawing is
// carried out first, so that the order of the frame's pictures stays.
bool SdlRenderer::copyRowsDirectly(const Texture* texture, const int* indices, int indexCount) {
    if (!m_surface || !m_directCopies || !texture) return false;
    SDL_Surface* source = texture->getSurface();
    if (!source || source->format->format != SDL_PIXELFORMAT_RGBA32 ||
        m_surface->format->format != SDL_PIXELFORMAT_RGBA32 || (source->flags & SDL_RLEACCEL)) {
        return false;
    }
    if (m_vertexScratch.size() != 4 || !indices || indexCount != 6) return false;
    for (int k = 0; k < 6; ++k) {
        if (indices[k] < 0 || indices[k] > 3) return false;
    }
    // Two triangles over the four corners, sharing a diagonal.
    int first = 0, second = 0;
    for (int k = 0; k < 3; ++k) first |= 1 << indices[k];
    for (int k = 3; k < 6; ++k) second |= 1 << indices[k];
    if ((first | second) != 0xF || first == second) return false;

    float left = m_vertexScratch[0].position.x, right = left;
    float top = m_vertexScratch[0].position.y, bottom = top;
    for (const SDL_Vertex& v : m_vertexScratch) {
        if (v.color.r != 255 || v.color.g != 255 || v.color.b != 255 || v.color.a != 255) return false;
        left = std::min(left, v.position.x);
        right = std::max(right, v.position.x);
        top = std::min(top, v.position.y);
        bottom = std::max(bottom, v.position.y);
    }
    int x0, x1, y0, y1;
    if (!wholeNumber(left, &x0) || !wholeNumber(right, &x1) || !wholeNumber(top, &y0) ||
        !wholeNumber(bottom, &y1) || x0 >= x1 || y0 >= y1) {
        return false;
    }
    // Every corner on the rectangle's corners, its texel the same corner of a part of the
    // picture of the same size, not flipped.
    const float w = static_cast<float>(source->w), h = static_cast<float>(source->h);
    int u0 = 0, v0 = 0;
    bool corners[4] = {false, false, false, false};
    for (const SDL_Vertex& v : m_vertexScratch) {
        const bool atLeft = v.position.x == left, atTop = v.position.y == top;
        if (!atLeft && v.position.x != right) return false;
        if (!atTop && v.position.y != bottom) return false;
        corners[(atLeft ? 0 : 1) | (atTop ? 0 : 2)] = true;
        int u, t;
        if (!wholeNumber(v.tex_coord.x * w, &u) || !wholeNumber(v.tex_coord.y * h, &t)) return false;
        if (atLeft && atTop) {
            u0 = u;
            v0 = t;
        }
    }
    if (!(corners[0] && corners[1] && corners[2] && corners[3])) return false;
    for (const SDL_Vertex& v : m_vertexScratch) {
        const int u = static_cast<int>(v.tex_coord.x * w), t = static_cast<int>(v.tex_coord.y * h);
        const int du = v.position.x == left ? 0 : x1 - x0, dv = v.position.y == top ? 0 : y1 - y0;
        if (u != u0 + du || t != v0 + dv) return false;
    }
    if (u0 < 0 || v0 < 0 || u0 + (x1 - x0) > source->w || v0 + (y1 - y0) > source->h) return false;

    // What of it lands on the target, inside the clip.
    int cx0 = 0, cy0 = 0, cx1 = m_surface->w, cy1 = m_surface->h;
    if (!m_clipStack.empty()) {
        const SDL_Rect clip = toSdlRect(m_clipStack.back());
        cx0 = std::max(cx0, clip.x);
        cy0 = std::max(cy0, clip.y);
        cx1 = std::min(cx1, clip.x + clip.w);
        cy1 = std::min(cy1, clip.y + clip.h);
    }
    const int dx0 = std::max(x0, cx0), dy0 = std::max(y0, cy0);
    const int dx1 = std::min(x1, cx1), dy1 = std::min(y1, cy1);

    if (m_clearPending) {
        // Nothing of the clear would be left to see under a picture over the whole target.
        if (!(m_clipStack.empty() && x0 <= 0 && y0 <= 0 && x1 >= m_surface->w && y1 >= m_surface->h))
            clearNow();
        m_clearPending = false;
    }
    ++m_directCopyCount;
    if (dx0 >= dx1 || dy0 >= dy1) return true;
    SDL_RenderFlush(m_renderer);
    const size_t rowBytes = static_cast<size_t>(dx1 - dx0) * 4;
    for (int y = dy0; y < dy1; ++y) {
        const auto* from =
            static_cast<const uint8_t*>(source->pixels) + (v0 + y - y0) * source->pitch + (u0 + dx0 - x0) * 4;
        auto* to = static_cast<uint8_t*>(m_surface->pixels) + y * m_surface->pitch + dx0 * 4;
        std::memcpy(to, from, rowBytes);
    }
    return true;
}

// SDL's software renderer works in the size of what it is given: a rectangle copy of a
// 22,000-px quad allocates gigabytes before cutting it to the target. Geometry reaching further
// out than a target's size beyond its edges (or not finite) is cut to the target first.
bool SdlRenderer::reachesFarOutside(const Size& pixels) const {
    // On an 800 x 600 target the guard is 800, so x may run from -800 to 1600 and y from -800 to
    // 1400 before anything is cut.
    const float guard = std::max(pixels.width, pixels.height);
    for (const SDL_Vertex& v : m_vertexScratch) {
        const SDL_FPoint& p = v.position;
        // Written as a negated test because NaN fails every comparison and so counts as outside.
        if (!(p.x >= -guard && p.x <= pixels.width + guard && p.y >= -guard && p.y <= pixels.height + guard))
            return true;
    }
    return false;
}

namespace {

// The vertex at fraction t of the way from a to b. Colour channels are mixed as floats, so that
// falling values work, and then rounded: from 200 to 100 at t = 0.25 gives 175.
SDL_Vertex between(const SDL_Vertex& a, const SDL_Vertex& b, float t) {
    auto mix = [t](float from, float to) { return from + (to - from) * t; };
    auto channel = [t](Uint8 from, Uint8 to) {
        return static_cast<Uint8>(std::lround(from + (static_cast<float>(to) - from) * t));
    };
    SDL_Vertex v;
    v.position = SDL_FPoint{mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)};
    v.tex_coord = SDL_FPoint{mix(a.tex_coord.x, b.tex_coord.x), mix(a.tex_coord.y, b.tex_coord.y)};
    v.color = SDL_Color{channel(a.color.r, b.color.r), channel(a.color.g, b.color.g),
                        channel(a.color.b, b.color.b), channel(a.color.a, b.color.a)};
    return v;
}

// The part of a convex polygon on the inner side of one edge of the target (Sutherland-Hodgman);
// `inside` is the signed distance, positive inside. Positions, colours and texture coordinates
// are all linear across a triangle, so the cut part draws as it did (up to SDL's rounding of
// each corner's texture coordinates to whole texels, which shows only on a picture blown up
// beyond a texel per target).
// A triangle cut by the four edges gains at most one corner per edge.
constexpr int kMaxClippedCorners = 7;

// Corners are kept in order around the outline, with the last joined to the first.
struct ClippedPolygon {
    SDL_Vertex corners[kMaxClippedCorners];
    int count = 0;
};

template <class Distance>
ClippedPolygon clippedBy(const ClippedPolygon& polygon, Distance inside) {
    // Walks the outline, keeping corners on or inside the edge and adding a point where a side
    // crosses it. Distances 3 and -1 cross at t = 3 / (3 - -1) = 0.75. The two differ in sign
    // whenever a crossing is computed, so the divisor is not 0. An empty polygon skips the loop
    // and stays empty, and the count checks keep writes inside the array.
    ClippedPolygon out;
    for (int i = 0; i < polygon.count; ++i) {
        const SDL_Vertex& a = polygon.corners[i];
        const SDL_Vertex& b = polygon.corners[(i + 1) % polygon.count];
        const double da = inside(a.position), db = inside(b.position);
        if (da >= 0 && out.count < kMaxClippedCorners) out.corners[out.count++] = a;
        if ((da >= 0) != (db >= 0) && out.count < kMaxClippedCorners)
            out.corners[out.count++] = between(a, b, static_cast<float>(da / (da - db)));
    }
    return out;
}

}  // namespace

// An upright rectangle of four corners is cut by moving its corners, keeping its indices: SDL
// copies such a quad as a rectangle, edge to edge, where two cut triangles could leave a seam.
bool SdlRenderer::clipUprightRectangle(const Size& pixels) {
    // False means the shape is not an upright rectangle and the vertices are unchanged, so the
    // caller cuts triangles instead. True means the work is done, with an empty buffer when
    // nothing of the rectangle is near the target.
    if (m_vertexScratch.size() != 4) return false;
    float left = m_vertexScratch[0].position.x, right = left;
    float top = m_vertexScratch[0].position.y, bottom = top;
    for (const SDL_Vertex& v : m_vertexScratch) {
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y)) return false;
        left = std::min(left, v.position.x);
        right = std::max(right, v.position.x);
        top = std::min(top, v.position.y);
        bottom = std::max(bottom, v.position.y);
    }
    // A rectangle without width or height would leave corners with no partner to interpolate
    // towards.
    if (!(left < right && top < bottom)) return false;
    // Each corner, and which corners share its row and its column.
    int sameRow[4], sameColumn[4];
    for (int i = 0; i < 4; ++i) {
        const SDL_FPoint& p = m_vertexScratch[static_cast<size_t>(i)].position;
        // Exact comparison is workable because the positions were snapped to 1/256 pixel. Every
        // vertex must sit on a corner of the bounding box.
        if ((p.x != left && p.x != right) || (p.y != top && p.y != bottom)) return false;
        sameRow[i] = sameColumn[i] = -1;
        for (int j = 0; j < 4; ++j) {
            const SDL_FPoint& q = m_vertexScratch[static_cast<size_t>(j)].position;
            if (j == i) continue;
            if (q.y == p.y && q.x != p.x) sameRow[i] = j;
            if (q.x == p.x && q.y != p.y) sameColumn[i] = j;
        }
        // A partner in both the row and the column for all four vertices means that the four
        // corners are all there, in any order; a doubled corner fails here.
        if (sameRow[i] < 0 || sameColumn[i] < 0) return false;
    }
    // The cut runs one pixel outside the target, so the new edges do not show.
    const float margin = 1.0f;
    const float newLeft = std::max(left, -margin), newRight = std::min(right, pixels.width + margin);
    const float newTop = std::max(top, -margin), newBottom = std::min(bottom, pixels.height + margin);
    SDL_Vertex cut[4] = {m_vertexScratch[0], m_vertexScratch[1], m_vertexScratch[2], m_vertexScratch[3]};
    if (!(newLeft < newRight && newTop < newBottom)) {
        m_vertexScratch.clear();  // wholly outside
        return true;
    }
    // Reads the uncut corners and writes to `cut`, since a later corner still needs its
    // neighbours' old positions. With a corner at x = -4000, u = 0 and its row partner at 4000, u
    // = 1, moving to x = -1 gives tx = 3999 / 8000, so u is about 0.5. Adding the row and column
    // shares also handles pictures stored turned.
    for (int i = 0; i < 4; ++i) {
        const SDL_Vertex& v = m_vertexScratch[static_cast<size_t>(i)];
        const SDL_Vertex& across = m_vertexScratch[static_cast<size_t>(sameRow[i])];
        const SDL_Vertex& down = m_vertexScratch[static_cast<size_t>(sameColumn[i])];
        const float x = v.position.x == left ? newLeft : newRight;
        const float y = v.position.y == top ? newTop : newBottom;
        const float tx = (x - v.position.x) / (across.position.x - v.position.x);
        const float ty = (y - v.position.y) / (down.position.y - v.position.y);
        SDL_Vertex& out = cut[i];
        out.position = SDL_FPoint{x, y};
        out.tex_coord = SDL_FPoint{v.tex_coord.x + (across.tex_coord.x - v.tex_coord.x) * tx +
                                       (down.tex_coord.x - v.tex_coord.x) * ty,
                                   v.tex_coord.y + (across.tex_coord.y - v.tex_coord.y) * tx +
                                       (down.tex_coord.y - v.tex_coord.y) * ty};
    }
    // Colours of a rectangle copy are one colour; cut ones keep the corner's own.
    std::copy(cut, cut + 4, m_vertexScratch.begin());
    return true;
}

// Cuts the triangles one by one and replaces the scratch vertices with plain triples, so the
// caller must draw the result without indices.
void SdlRenderer::clipToTarget(const int* indices, int indexCount, const Size& pixels) {
    const double margin = 1.0;
    const double right = pixels.width + margin, bottom = pixels.height + margin;
    m_clippedScratch.clear();
    const int count = indices ? indexCount : static_cast<int>(m_vertexScratch.size());
    for (int first = 0; first + 2 < count; first += 3) {
        ClippedPolygon polygon;
        for (int corner = 0; corner < 3; ++corner) {
            const int index = indices ? indices[first + corner] : first + corner;
            // A bad index or a position that is not finite leaves fewer than three corners, and
            // just that triangle is skipped.
            if (index < 0 || index >= static_cast<int>(m_vertexScratch.size())) break;
            const SDL_Vertex& v = m_vertexScratch[static_cast<size_t>(index)];
            if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y)) break;
            polygon.corners[polygon.count++] = v;
        }
        if (polygon.count != 3) continue;
        // Each cut works on the result of the one before. The distances are measured to lines one
        // pixel outside the target's edges, so cut sides stay out of sight.
        polygon = clippedBy(polygon, [&](const SDL_FPoint& p) { return p.x + margin; });
        polygon = clippedBy(polygon, [&](const SDL_FPoint& p) { return right - p.x; });
        polygon = clippedBy(polygon, [&](const SDL_FPoint& p) { return p.y + margin; });
        polygon = clippedBy(polygon, [&](const SDL_FPoint& p) { return bottom - p.y; });
        // The cut outline is convex, so a fan covers it: five corners give three triangles, and
        // fewer than three corners give none.
        for (int i = 1; i + 1 < polygon.count; ++i) {
            m_clippedScratch.push_back(polygon.corners[0]);
            m_clippedScratch.push_back(polygon.corners[i]);
            m_clippedScratch.push_back(polygon.corners[i + 1]);
        }
    }
    // Swapped, not moved: both buffers keep their capacity for the next cut.
    m_vertexScratch.swap(m_clippedScratch);
}

// Takes the extent of the texture coordinates in texels; being narrow along one axis is enough. On
// a 64-texel-wide picture, u from 0.5 to 0.515625 spans 1 texel. There must be at least one
// vertex, which drawTriangles has checked.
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
            // Ends the whole draw at the first bad index, where clipToTarget would skip one
            // triangle and go on.
            if (index < 0 || index >= static_cast<int>(m_vertexScratch.size())) return;
            triangle[corner] = m_vertexScratch[static_cast<size_t>(index)];
        }
        if (SDL_RenderGeometry(m_renderer, uploaded, triangle, 3, nullptr, 0) != 0) {
            log("SdlRenderer: drawing failed: %s", SDL_GetError());
            return;
        }
    }
}

// The y flip puts the rect's lower corner at the larger pixel y, hence the min and fabs: with 640
// units on 640 pixels, y from 100 to 300 becomes top 340 and height 200. An empty intersection is
// pushed as well, so that pops stay paired with pushes.
void SdlRenderer::pushClipRect(const Rect& worldRect) {
    Vec2 a = designToPixel(worldRect.origin);
    Vec2 b = designToPixel(Vec2(worldRect.getMaxX(), worldRect.getMaxY()));
    Rect pixelsRect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    if (!m_clipStack.empty()) pixelsRect = intersection(pixelsRect, m_clipStack.back());
    m_clipStack.push_back(pixelsRect);
    applyClip();
}

// The entry below is already cut by those under it, so applying it restores the previous clip.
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
        setBaseClip();
        return;
    }
    SDL_Rect clip = toSdlRect(m_clipStack.back());
    // An empty clip draws nothing; drawTriangles skips it rather than trusting SDL with w = 0.
    if (clip.w > 0 && clip.h > 0) SDL_RenderSetClipRect(m_renderer, &clip);
}

// Nothing is drawn into the bars around a letterboxed design area.
void SdlRenderer::setBaseClip() {
    if (!hasBars()) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    SDL_Rect clip = toSdlRect(viewport());
    SDL_RenderSetClipRect(m_renderer, &clip);
}

void SdlRenderer::clear(const Color4B& color) {
    if (!m_renderer) return;
    m_clipStack.clear();
    setBaseClip();
    m_pendingClearColor = color;
    m_clearPending = true;
}

void SdlRenderer::clearNow() {
    m_clearPending = false;
    const Color4B& color = m_pendingClearColor;
    SDL_Rect clip;
    const bool clipped = SDL_RenderIsClipEnabled(m_renderer);
    if (clipped) SDL_RenderGetClipRect(m_renderer, &clip);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    if (hasBars()) {
        // The bars are black whatever the scene's clear colour.
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
        SDL_Rect view = toSdlRect(viewport());
        SDL_RenderFillRect(m_renderer, &view);
    } else {
        SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
        SDL_RenderClear(m_renderer);
    }
    if (clipped) SDL_RenderSetClipRect(m_renderer, &clip);
}

// Two triangles over the four corners of a rectangle, split along a diagonal, that reaches
// past every edge of the target: nothing of the clear would be left to see.
bool SdlRenderer::coversTargetOpaquely(const int* indices, int indexCount) const {
    if (m_vertexScratch.size() != 4 || !m_clipStack.empty() || hasBars()) return false;
    const Size pixels = pixelSize();
    int shared = 0;
    int corners[4] = {0, 0, 0, 0};  // which corner (bit 0: right, bit 1: bottom) each vertex is
    for (size_t i = 0; i < 4; ++i) {
        const SDL_FPoint& p = m_vertexScratch[i].position;
        const bool left = p.x <= 0.0f, right = p.x >= pixels.width;
        const bool top = p.y <= 0.0f, bottom = p.y >= pixels.height;
        if (left == right || top == bottom) return false;
        corners[i] = (right ? 1 : 0) | (bottom ? 2 : 0);
    }
    int seen = 0;
    for (int corner : corners) seen |= 1 << corner;
    if (seen != 0xF) return false;
    if (!indices || indexCount != 6) return false;
    for (int k = 0; k < 6; ++k) {
        if (indices[k] < 0 || indices[k] > 3) return false;
    }
    // The vertices both triangles use must be opposite corners.
    int first = 0, second = 0;
    for (int k = 0; k < 3; ++k) first |= 1 << indices[k];
    for (int k = 3; k < 6; ++k) second |= 1 << indices[k];
    const int both = first & second;
    int a = -1, b = -1;
    for (int v = 0; v < 4; ++v) {
        if (!(both & (1 << v))) continue;
        ++shared;
        (a < 0 ? a : b) = v;
    }
    return shared == 2 && (first | second) == 0xF && (corners[a] ^ corners[b]) == 3;
}

void SdlRenderer::finishFrame() {
    if (!m_renderer) return;
    // Nothing drawn so far has carried the clear out, as in an empty scene, so it is done before
    // the frame is shown.
    if (m_clearPending) clearNow();
    if (!m_clipStack.empty()) {
        log("SdlRenderer: %zu clip rects left pushed at the end of the frame", m_clipStack.size());
        m_clipStack.clear();
        SDL_RenderSetClipRect(m_renderer, nullptr);
    }
    if (m_surface) {
        // SDL may still hold batched commands; flushing puts them into the surface, which has no
        // window to present to.
        SDL_RenderFlush(m_renderer);
    } else {
        SDL_RenderPresent(m_renderer);
    }
}

void SdlRenderer::dropAllUploads() {
    // Copies of SDL's own (grey ones, text) go first: each lent picture is copied back before
    // its upload goes, and that copy should not come on top of them.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto& entry : m_uploads) {
            if (entry.second.texture && entry.second.lent == (pass == 1))
                destroyUpload(entry.first.first, entry.second);
        }
    }
    m_uploads.clear();
}

// The caller owns the returned surface and frees it; null means that the copy could not be made.
SDL_Surface* SdlRenderer::readPixels(bool straightAlpha) const {
    if (!m_renderer) return nullptr;
    Size size = pixelSize();
    int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    if (!readPixelsInto(out, straightAlpha)) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    return out;
}

bool SdlRenderer::readPixelsInto(SDL_Surface* out, bool straightAlpha) const {
    if (!m_renderer || !out) return false;
    // A clear still waiting would leave the previous contents to be read. It is part of the frame
    // already asked for, hence the cast in a const method.
    if (m_clearPending) const_cast<SdlRenderer*>(this)->clearNow();
    const Size size = pixelSize();
    // SDL writes rows straight into the caller's buffer, so its size and format have to match the
    // target exactly.
    if (out->w != static_cast<int>(size.width) || out->h != static_cast<int>(size.height) ||
        out->format->format != SDL_PIXELFORMAT_RGBA32) {
        return false;
    }
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out->pixels, out->pitch) != 0) {
        log("SdlRenderer: cannot read the pixels: %s", SDL_GetError());
        return false;
    }
    if (straightAlpha) unscaleByAlpha(out);
    return true;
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
