/*
 * Builds, applies and inverts 2D affine transforms.
 */
#include "engine/base/Geometry.h"

#include <algorithm>

namespace engine {

AffineTransform AffineTransform::rotationClockwise(float degrees) {
    // Negated because a positive angle in cos and sin turns counterclockwise with y upwards; 90
    // gives about {0, -1, 1, 0, 0, 0}.
    float radians = -degrees * 3.14159265358979f / 180.0f;
    float cosine = std::cos(radians);
    float sine = std::sin(radians);
    return {cosine, sine, -sine, cosine, 0, 0};
}

Rect AffineTransform::applyToRect(const Rect& r) const {
    // After a rotation any corner can be the outermost, so the upright box is taken round all
    // four.
    Vec2 corners[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                       apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::inverted() const {
    float det = determinant();
    // A transform that flattens the plane has no inverse; the caller gets the identity, with no
    // other sign of failure.
    if (det == 0.0f) return identity();
    float inv = 1.0f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

}  // namespace engine
