#pragma once

#include <box2d/box2d.h>

// Area of the part of a shape that lies on the fluid side of a surface, and that part's
// centroid in world coordinates. The surface is the set of points p with normal · p = offset;
// the fluid is where normal · p < offset. The normal is used as given, without normalising.
// `xf` places the shape in the world. Shapes other than circles and polygons report 0.
float b2ComputeSubmergedArea(const b2Shape& shape, const b2Vec2& normal, float offset, const b2Transform& xf,
                             b2Vec2* centroid);
float b2ComputeSubmergedArea(const b2CircleShape& circle, const b2Vec2& normal, float offset,
                             const b2Transform& xf, b2Vec2* centroid);
float b2ComputeSubmergedArea(const b2PolygonShape& polygon, const b2Vec2& normal, float offset,
                             const b2Transform& xf, b2Vec2* centroid);
