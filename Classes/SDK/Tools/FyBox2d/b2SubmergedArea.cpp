/*
 * Measures how much of a circle or polygon lies under a plane, and where that part's centroid is.
 * The general overload picks the routine by shape type. A circle has a closed formula; a polygon
 * is cut where its outline crosses the surface, and the lower piece is summed as triangles. When
 * nothing is submerged the centroid is left unwritten, so a caller should set it beforehand.
 */
#include "b2SubmergedArea.h"

#include <cmath>

float b2ComputeSubmergedArea(const b2Shape& shape, const b2Vec2& normal, float offset, const b2Transform& xf,
                             b2Vec2* centroid) {
    switch (shape.GetType()) {
        case b2Shape::e_circle:
            return b2ComputeSubmergedArea(static_cast<const b2CircleShape&>(shape), normal, offset, xf,
                                          centroid);
        case b2Shape::e_polygon:
            return b2ComputeSubmergedArea(static_cast<const b2PolygonShape&>(shape), normal, offset, xf,
                                          centroid);
        default:
            return 0.0f;
    }
}

float b2ComputeSubmergedArea(const b2CircleShape& circle, const b2Vec2& normal, float offset,
                             const b2Transform& xf, b2Vec2* centroid) {
    const b2Vec2 p = b2Mul(xf, circle.m_p);
    const float r = circle.m_radius;
    const float r2 = r * r;
    const float l = -(b2Dot(normal, p) - offset);  // depth of the centre below the surface
    // Leaving here also protects the shift below, which divides by an area that is 0 at l = -r.
    if (l < -r + b2_epsilon) return 0.0f;
    if (l > r) {
        *centroid = p;
        return b2_pi * r2;
    }
    // Circular segment below the surface.
    const float l2 = l * l;
    // With r = 1 and l = 0 the area is pi / 2, about 1.571, and the shift -0.424, the centroid of
    // a half disc.
    const float area = r2 * (std::asin(l / r) + b2_pi / 2.0f) + l * std::sqrt(r2 - l2);
    const float shift = -2.0f / 3.0f * std::pow(r2 - l2, 1.5f) / area;
    *centroid = p + shift * normal;
    return area;
}

float b2ComputeSubmergedArea(const b2PolygonShape& polygon, const b2Vec2& normal, float offset,
                             const b2Transform& xf, b2Vec2* centroid) {
    // Work in the polygon's own frame.
    const b2Vec2 normalL = b2MulT(xf.q, normal);
    // A vertex v is on the surface when normal · (R v + xf.p) = offset; moving the xf.p term
    // across gives normalL · v = offsetL, so no vertex needs transforming.
    const float offsetL = offset - b2Dot(normal, xf.p);
    const int32 n = polygon.m_count;
    const b2Vec2* v = polygon.m_vertices;

    float depths[b2_maxPolygonVertices];
    int32 diveEdge = -1;  // edge along which the outline goes under the surface
    int32 riseEdge = -1;  // edge along which it comes back up
    int32 crossings = 0;
    bool lastSubmerged = false;
    for (int32 i = 0; i < n; ++i) {
        depths[i] = b2Dot(normalL, v[i]) - offsetL;
        const bool submerged = depths[i] < -b2_epsilon;
        if (i > 0) {
            if (submerged && !lastSubmerged) {
                diveEdge = i - 1;
                ++crossings;
            } else if (!submerged && lastSubmerged) {
                riseEdge = i - 1;
                ++crossings;
            }
        }
        lastSubmerged = submerged;
    }

    // A convex outline crosses the surface at most twice, so with no crossing the polygon is
    // wholly under or wholly out. Density 1 makes the computed mass equal the area.
    if (crossings == 0) {
        if (!lastSubmerged) return 0.0f;
        b2MassData md;
        polygon.ComputeMass(&md, 1.0f);
        *centroid = b2Mul(xf, md.center);
        return md.mass;
    }
    // The one crossing not seen is on the closing edge, from the last vertex to the first.
    if (crossings == 1) {
        if (diveEdge == -1) {
            diveEdge = n - 1;
        } else {
            riseEdge = n - 1;
        }
    }

    // For the square (-1, -1), (1, -1), (1, 1), (-1, 1) with normal (0, 1) and offset 0, diveEdge
    // is 3 and riseEdge 1; both lambdas are 0.5, cutting at (-1, 0) and (1, 0).
    const int32 diveEnd = (diveEdge + 1) % n;
    const int32 riseEnd = (riseEdge + 1) % n;
    // One end of the edge is below -b2_epsilon and the other is not, so the divisor cannot be 0.
    const float diveLambda = -depths[diveEdge] / (depths[diveEnd] - depths[diveEdge]);
    const float riseLambda = -depths[riseEdge] / (depths[riseEnd] - depths[riseEdge]);
    const b2Vec2 diveAt = (1.0f - diveLambda) * v[diveEdge] + diveLambda * v[diveEnd];
    const b2Vec2 riseAt = (1.0f - riseLambda) * v[riseEdge] + riseLambda * v[riseEnd];

    // Fan of triangles from the dive point over the submerged vertices to the rise point.
    float area = 0.0f;
    b2Vec2 center(0.0f, 0.0f);
    b2Vec2 p2 = v[diveEnd];
    int32 i = diveEnd;
    while (i != riseEnd) {
        i = (i + 1) % n;
        const b2Vec2 p3 = (i == riseEnd) ? riseAt : v[i];
        // Positive because Box2D keeps polygon vertices counter-clockwise; the square above gives
        // 1 + 1 = 2 and a centre of (0, -0.5).
        const float triangle = 0.5f * b2Cross(p2 - diveAt, p3 - diveAt);
        area += triangle;
        center += (triangle / 3.0f) * (diveAt + p2 + p3);
        p2 = p3;
    }
    if (area > b2_epsilon) center *= 1.0f / area;
    *centroid = b2Mul(xf, center);
    return area;
}
