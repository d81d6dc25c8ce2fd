/*
 * Gives the engine its 2D maths: points, sizes, rectangles and affine transforms as small value
 * types held in floats. A Rect is a corner plus a Size, and its edge getters feed its containment
 * and overlap tests. Transforms chain with `*`, the right-hand one acting first, and then map
 * points, vectors or whole rectangles.
 */
#pragma once

#include <cmath>

namespace engine {

// A point or vector in design units (origin bottom left, y up).
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float px, float py) : x(px), y(py) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Exact comparison: results that differ by rounding are unequal, which is what fuzzyEquals is
    // for.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    // Spares the square root; compare it with a squared distance, such as 25 for a radius of 5.
    constexpr float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // Positive when `o` lies counterclockwise from this vector (y up): (1, 0) cross (0, 1) is 1,
    // and swapped it is -1.
    constexpr float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    Vec2 normalized() const {
        float l = length();
        // A zero vector has no direction and stays zero, which avoids dividing by zero.
        return l > 0.0f ? Vec2(x / l, y / l) : Vec2();
    }
    bool fuzzyEquals(const Vec2& o, float tolerance) const {
        // Each axis is tested alone, so with tolerance 1 the points (0, 0) and (1, 1) match
        // although they are about 1.41 apart.
        return std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance;
    }
};
using Point = Vec2;

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
};

struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    // Edges included, as a touch on a button's border still presses it.
    constexpr bool containsPoint(const Vec2& p) const {
        // Two rectangles side by side both contain a point on their shared edge. A negative width
        // or height puts the maximum below the minimum, so no point is inside.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    constexpr bool intersectsRect(const Rect& r) const {
        // Apart on either axis means no overlap. The comparisons are strict, so touching counts: x
        // ranges 0..10 and 10..20 intersect if the y ranges meet too.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

// 2D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
    // The defaults are the identity, which `identity()` relies on by returning `{}`.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Rotation by `degrees` clockwise on screen (y up), the way node rotations turn.
    static AffineTransform rotationClockwise(float degrees);

    // This transform applied after `first`: result(p) = this(first(p)).
    AffineTransform operator*(const AffineTransform& first) const {
        // Order matters: translation(10, 0) * scaling(2, 2) takes (3, 4) to (16, 8), while
        // scaling(2, 2) * translation(10, 0) takes it to (26, 8).
        return {a * first.a + c * first.b,        b * first.a + d * first.b,
                a * first.c + c * first.d,        b * first.c + d * first.d,
                a * first.tx + c * first.ty + tx, b * first.tx + d * first.ty + ty};
    }
    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out tx and ty, since moving the plane changes no direction or offset.
    Vec2 applyToVector(const Vec2& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Rect applyToRect(const Rect& r) const;
    AffineTransform inverted() const;
    // The signed factor by which areas grow: 6 for scaling(2, 3), negative when the transform
    // mirrors, 0 when it flattens the plane and has no inverse.
    float determinant() const { return a * d - b * c; }
};

}  // namespace engine
