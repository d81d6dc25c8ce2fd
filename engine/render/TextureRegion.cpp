#include "engine/render/TextureRegion.h"

namespace engine {

Rect textureSubRect(const Rect& textureRect, bool rotated, const Rect& pictureRect) {
    if (!rotated) {
        return Rect(textureRect.origin.x + pictureRect.origin.x, textureRect.origin.y + pictureRect.origin.y,
                    pictureRect.size.width, pictureRect.size.height);
    }
    // Turned clockwise: the picture's top-left sits at the region's top-right, and its left edge
    // runs along the region's top, so picture y counts leftwards from the region's right edge.
    float pictureHeight = textureRect.size.height;
    float x = textureRect.origin.x + pictureHeight - pictureRect.origin.y - pictureRect.size.height;
    float y = textureRect.origin.y + pictureRect.origin.x;
    return Rect(x, y, pictureRect.size.width, pictureRect.size.height);
}

}  // namespace engine
