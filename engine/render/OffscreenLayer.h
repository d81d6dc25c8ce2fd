#pragma once

#include <memory>

#include "engine/base/Geometry.h"

struct SDL_Surface;

namespace engine {

class Renderer;
class SdlRenderer;
class Texture;

// A transparent software target the size of another renderer's target, for nodes that must
// draw part of the tree apart and then lay the result over the frame (clipping masks). It maps
// design units exactly as the renderer it copies, so world-space triangles land on the same
// pixels. Kept by its owner across frames so that uploaded textures are reused.
class OffscreenLayer {
public:
    OffscreenLayer();
    ~OffscreenLayer();
    OffscreenLayer(const OffscreenLayer&) = delete;
    OffscreenLayer& operator=(const OffscreenLayer&) = delete;

    // Clears the layer to transparent, sized like `main`; null (logged once) when no target
    // can be made. Draw into the returned renderer, then read it back.
    Renderer* begin(const Renderer& main);
    // The pixels drawn since begin, straight alpha, rows top to bottom; the caller frees them.
    SDL_Surface* readStraight() const;
    // Draws `pixels` (straight alpha, the size of the target) over the whole design area of
    // `main` with normal blending. The surface stays the caller's.
    void composite(Renderer& main, SDL_Surface* pixels);

private:
    std::unique_ptr<SdlRenderer> m_target;
    Texture* m_composite = nullptr;
    bool m_reportedFailure = false;
};

// The pixel size of a renderer's target: its pixels for an SDL renderer, else its design size.
Size targetPixelSize(const Renderer& renderer);

}  // namespace engine
