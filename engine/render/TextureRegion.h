#pragma once

#include "engine/base/Geometry.h"

namespace engine {

// The texture rect (for Renderer::drawTextureRect, with the same `rotated` flag) that shows the
// part `pictureRect` of a picture stored at `textureRect`. `pictureRect` is in the picture's own
// pixels, top-left origin, as the picture is shown; rotated pictures are stored turned 90°
// clockwise, so their sub-rects move accordingly inside the atlas.
Rect textureSubRect(const Rect& textureRect, bool rotated, const Rect& pictureRect);

}  // namespace engine
