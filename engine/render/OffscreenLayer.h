#pragma once

#include <memory>

#include "engine/base/Geometry.h"

struct SDL_Surface;

namespace engine {

class Renderer;
class SdlRenderer;
class Texture;

// A transparent software target covering a region of another renderer's frame, for nodes
// that must draw part of the tree apart and then lay the result over the frame (clipping
// masks). Triangles are given in the world (design) space of the frame, as usual; the layer
// maps its region onto its own pixels at the frame's scale. Kept by its owner across frames
// so that its target and uploaded textures are reused.
class OffscreenLayer {
public:
    OffscreenLayer();
    ~OffscreenLayer();
    OffscreenLayer(const OffscreenLayer&) = delete;
    OffscreenLayer& operator=(const OffscreenLayer&) = delete;

    // Clears the layer to transparent over `region` (design units, best on pixel edges, see
    // pixelAligned) of `main`'s frame; null (logged once) when no target can be made or the
    // region is empty. Draw into the returned renderer, then read it back.
    Renderer* begin(const Renderer& main, const Rect& region);
    // Two read-backs can be held at once (what was drawn, and a mask over it).
    enum class Slot { Content, Mask };
    // The pixels drawn since begin, straight alpha, rows top to bottom, in a surface the layer
    // keeps and reuses for that slot (valid until the slot is read again); null on failure.
    SDL_Surface* readStraight(Slot slot);
    // Draws `pixels` (straight alpha, as read back) over the region of the last begin in
    // `main`, with normal blending. The surface stays the caller's; the layer's texture is
    // updated in place, so its upload is too.
    void composite(Renderer& main, SDL_Surface* pixels);

private:
    class RegionRenderer;
    std::unique_ptr<SdlRenderer> m_target;
    std::unique_ptr<RegionRenderer> m_region;
    Rect m_regionRect;
    Texture* m_composite = nullptr;
    SDL_Surface* m_readBack[2] = {nullptr, nullptr};
    bool m_reportedFailure = false;
};

// The pixel size of a renderer's target: its pixels for an SDL renderer, else its design size.
Size targetPixelSize(const Renderer& renderer);
// `rect` grown by `marginPixels` and moved out to the nearest pixel edges of `renderer`'s
// target, then cut to the target.
Rect pixelAligned(const Renderer& renderer, const Rect& rect, int marginPixels = 0);

}  // namespace engine
