#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

struct SDL_Surface;

namespace engine {

class Texture;

// Told when a texture's pixels change or the texture goes away, so that a backend can drop
// what it uploaded from it (GPU copies, grey copies).
class TextureObserver {
public:
    virtual ~TextureObserver() = default;
    virtual void textureDestroyed(const Texture* texture) = 0;
};

// A decoded picture kept in memory as an SDL surface in RGBA32 byte order (R, G, B, A),
// straight (not premultiplied) alpha. It needs no window: backends upload it themselves.
// One pixel is one design unit, so the content size equals the pixel size.
class Texture : public Ref {
public:
    // Decodes a resource found through FileUtils; null (logged) when missing or corrupt.
    static Texture* createWithFile(const std::string& name);
    // Takes a copy of `surface` converted to RGBA32; `key` names it in logs and reloads.
    static Texture* createWithSurface(SDL_Surface* surface, const std::string& key = "");
    // Raw RGBA32 pixels, `width * height * 4` bytes, rows top to bottom.
    static Texture* createWithPixels(const uint8_t* rgba, int width, int height, const std::string& key = "");
    ~Texture() override;

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    Size getContentSize() const { return Size(static_cast<float>(m_width), static_cast<float>(m_height)); }
    SDL_Surface* getSurface() const { return m_surface; }
    // The bytes its pixels take in memory.
    size_t pixelBytes() const;
    // The resource name it was decoded from (empty for generated textures).
    const std::string& getKey() const { return m_key; }
    // Bumped whenever the pixels are replaced, so uploaded copies know they are stale.
    unsigned getGeneration() const { return m_generation; }

    // Decodes the file again (after the backend lost its copies); false when that fails, in
    // which case the old pixels stay.
    bool reload();
    // Replaces the pixels (render textures, labels); the size may change.
    void replaceSurface(SDL_Surface* surface);
    // Copies `surface`'s pixels over the texture's own when the sizes match (an offscreen layer
    // read back every frame), so that uploaded copies can be updated in place; otherwise the
    // same as replaceSurface.
    void updatePixels(SDL_Surface* surface);
    // Bumped when the pixels change in place (the size and the surface stay).
    unsigned getContentVersion() const { return m_contentVersion; }
    // Whether every pixel's alpha is 255, so that drawing it untinted needs no blending.
    // Worked out once per change of the pixels.
    bool isOpaque() const;

    // On a software target the renderer's upload of a picture is the same bytes in memory of
    // its own: the texture may keep its pixels there instead of in a copy of its own. The
    // renderer gives them back (copied into memory of the texture's) before it lets the upload
    // go; `owner` names the renderer. Replacing or changing the pixels ends the loan too.
    void lendPixels(void* pixels, int pitch, const void* owner);
    void takePixelsBack(const void* owner);
    bool pixelsLentTo(const void* owner) const { return m_lentTo && m_lentTo == owner; }
    bool pixelsLent() const { return m_lentTo != nullptr; }

    // The rows from this one to the bottom hold nothing but zeros (transparent black), as the
    // unused end of an atlas page does; the height when not known of any. Such rows take no
    // memory in a decoded picture (see zeroReleasingPages), nor in a software target's upload.
    int zeroRowsFrom() const { return m_zeroRowsFrom; }

    // The RGBA of one pixel (x to the right, y down from the top); zero outside.
    uint32_t pixelAt(int x, int y) const;

    static void addObserver(TextureObserver* observer);
    static void removeObserver(TextureObserver* observer);

private:
    Texture() = default;
    bool adoptSurface(SDL_Surface* surface);
    void notifyDestroyed();
    // Finds the rows of zeros at the bottom of a decoded picture and gives their pages back.
    void releaseZeroRows();

    SDL_Surface* m_surface = nullptr;
    int m_width = 0;
    int m_height = 0;
    std::string m_key;
    unsigned m_generation = 0;
    unsigned m_contentVersion = 0;
    // isOpaque's answer, and the pixels it was worked out for (generation, content version).
    mutable bool m_opaque = false;
    mutable unsigned m_opaqueFor[2] = {~0u, ~0u};
    const void* m_lentTo = nullptr;
    bool m_dying = false;
    int m_zeroRowsFrom = 0;
};

// Decodes a picture from memory into an RGBA32 surface the caller owns; null when corrupt.
SDL_Surface* decodeImageToRGBA(const std::vector<uint8_t>& bytes);

}  // namespace engine
