#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Window;

namespace engine {

// The Renderer on SDL2's 2D renderer, drawing textured triangles with SDL_RenderGeometry.
// Design units map to target pixels under the director's resolution policy (exact fit: x and y
// scaled independently; show-all: one scale, centred, black bars around), y flipped.
//
// Two targets:
// - offscreen: a software renderer on an RGBA surface; needs no display, draws the same frame
//   to the same bytes every time, and saves PNG screenshots;
// - window: a renderer on a window the platform layer made.
//
// Blending uses SDL's built-in modes only: pictures hold straight alpha, so SDL_BLENDMODE_ADD
// (dst += src · alpha) is exactly the additive "one, one" of premultiplied pictures, and the
// software renderer refuses custom modes from SDL_ComposeCustomBlendMode anyway.
//
// Each texture is uploaded once and kept until the texture is destroyed or its pixels change;
// sprites drawn with a grey program use a grey copy of their texture, also cached.
class SdlRenderer : public Renderer, public TextureObserver {
public:
    // Offscreen target of width × height pixels; null (logged) when SDL cannot make one.
    static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height);
    // A renderer on `window` (accelerated when available, else software). Check isValid().
    explicit SdlRenderer(SDL_Window* window);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    bool isValid() const { return m_renderer != nullptr; }
    bool isOffscreen() const { return m_surface != nullptr; }

    // The design size to map; when never set, the director's design resolution.
    void setDesignSize(const Size& size) { m_designSize = size; }
    Size designSize() const override;
    // The target's size in pixels.
    Size pixelSize() const;
    // The pixels that show the design area: all of them, except on a target drawing the
    // director's design area under ShowAll, where bars fill the rest.
    Rect viewport() const;
    // Design point (y up) to target pixel (y down).
    Vec2 designToPixel(const Vec2& point) const;

    void drawTriangles(const Texture* texture, const DrawVertex* vertices, int vertexCount,
                       const int* indices, int indexCount, const BlendFunc& blend,
                       const ShaderProgram* program) override;
    void pushClipRect(const Rect& worldRect) override;
    void popClipRect() override;

    // The target's pixels as an RGBA32 surface the caller frees; null on failure.
    // Drawing over a transparent clear colour leaves partly covered pixels with their colour
    // scaled by their alpha; `straightAlpha` divides it back out, so that the result can be
    // used as a picture (render textures).
    SDL_Surface* readPixels(bool straightAlpha = false) const;
    // The same into `out` (RGBA32, the target's size), without making a surface.
    bool readPixelsInto(SDL_Surface* out, bool straightAlpha = false) const;
    // Writes the target as PNG; false (logged) when it cannot.
    bool saveToPNG(const std::string& path) const;

    // Opaque pictures (every texel's alpha 255) and solid shapes drawn with every vertex's alpha
    // at 255 are copied rather than blended, which gives the same pixels at a fraction of the
    // cost on the software target. On unless told (tests compare both ways).
    void setOpaqueCopies(bool enabled) { m_opaqueCopies = enabled; }
    // On the software target, such a copy of a picture drawn texel for pixel copies its rows
    // itself instead of through SDL (the same bytes, the target kept in the cache). On unless
    // told (tests compare both ways).
    void setDirectCopies(bool enabled) { m_directCopies = enabled; }
    // How many pictures were copied that way so far.
    unsigned long directCopyCount() const { return m_directCopyCount; }
    // Whether SDL draws additive blending as asked (dst += src · alpha) on this target.
    bool supportsAdditiveBlend() const { return m_additiveSupported; }
    SDL_Renderer* sdlRenderer() const { return m_renderer; }
    // How many textures (normal and grey copies) are uploaded now.
    unsigned uploadedTextureCount() const { return static_cast<unsigned>(m_uploads.size()); }
    // The bytes of the pixels SDL keeps for them besides the pictures' own (4 per texel).
    size_t uploadedBytes() const;

    void textureDestroyed(const Texture* texture) override;
    // Forgets every uploaded texture, for when the backend lost them (SDL_RENDER_DEVICE_RESET);
    // they are uploaded again as they are drawn.
    void dropAllUploads();

protected:
    void clear(const Color4B& color) override;
    void finishFrame() override;

private:
    static bool coversUnderTwoTexels(const Texture* texture, const DrawVertex* vertices, int vertexCount);
    void drawTrianglesOneByOne(SDL_Texture* uploaded, const int* indices, int indexCount);
    bool copyRowsDirectly(const Texture* texture, const int* indices, int indexCount);
    bool reachesFarOutside(const Size& pixels) const;
    bool clipUprightRectangle(const Size& pixels);
    // Replaces the scratch vertices by a plain triangle list cut to the target.
    void clipToTarget(const int* indices, int indexCount, const Size& pixels);
    SdlRenderer() = default;
    void initCommon();
    struct Upload {
        SDL_Texture* texture = nullptr;
        unsigned generation = 0;
        unsigned contentVersion = 0;
        // The texture keeps its pixels in this upload's memory (Texture::lendPixels).
        bool lent = false;
    };
    SDL_Texture* lockedStreamingTexture(int width, int height, void** pixels, int* pitch);
    SDL_Texture* uploadSharing(const Texture* texture);
    SDL_Texture* uploadGreyDirectly(const Texture* texture);
    void destroyUpload(const Texture* texture, Upload& upload);
    SDL_Texture* uploadFor(const Texture* texture, bool grey);
    void applyClip();
    void setBaseClip();
    bool hasBars() const;
    void dropUploads(const Texture* texture);

    SDL_Renderer* m_renderer = nullptr;
    SDL_Surface* m_surface = nullptr;  // offscreen target only
    Size m_designSize;
    bool m_additiveSupported = true;
    bool m_opaqueCopies = true;
    bool m_directCopies = true;
    unsigned long m_directCopyCount = 0;
    // The clear waits for the first draw: a frame that starts with an opaque picture over the
    // whole target (a background) needs none.
    bool m_clearPending = false;
    Color4B m_pendingClearColor;
    void clearNow();
    bool coversTargetOpaquely(const int* indices, int indexCount) const;
    SDL_Texture* m_whiteTexel = nullptr;
    // Keyed by texture and whether it is the grey copy (1) or not (0).
    std::map<std::pair<const Texture*, unsigned>, Upload> m_uploads;
    std::vector<Rect> m_clipStack;  // in target pixels
    std::vector<SDL_Vertex> m_vertexScratch;
    std::vector<SDL_Vertex> m_clippedScratch;  // clipToTarget's output, swapped with the above
};

// A grey copy of an RGBA32 surface: each pixel's r, g, b become dot(rgb, (0.299, 0.587, 0.114)),
// alpha kept. The caller frees it.
SDL_Surface* makeGreySurface(SDL_Surface* source);

}  // namespace engine
