#pragma once

#include "b2Controller.h"

class b2BuoyancyController;

// Everything below a plane is a fluid: a held body gets lift from its submerged area, a linear
// drag against its velocity and an angular drag against its spin. The game uses it as air.
class b2BuoyancyControllerDef : public b2ControllerDef {
public:
    b2Controller* Create(b2BlockAllocator* allocator) const override;

    b2Vec2 normal{0.0f, 1.0f};    // outward normal of the surface, used as given
    float offset = 0.0f;          // the surface is normal · p = offset
    float density = 0.0f;         // fluid density
    b2Vec2 velocity{0.0f, 0.0f};  // fluid velocity, for drag
    float linearDrag = 0.0f;
    float angularDrag = 0.0f;
    bool useDensity = false;      // weight each fixture by its density instead of 1
    bool useWorldGravity = true;  // read the world's gravity at every step
    b2Vec2 gravity{0.0f, 0.0f};   // used when useWorldGravity is off
};

class b2BuoyancyController : public b2Controller {
public:
    explicit b2BuoyancyController(const b2BuoyancyControllerDef& def);

    void Step(const b2TimeStep& step) override;
    void Destroy(b2BlockAllocator* allocator) override;

    b2Vec2 normal;
    float offset;
    float density;
    b2Vec2 velocity;
    float linearDrag;
    float angularDrag;
    bool useDensity;
    bool useWorldGravity;
    b2Vec2 gravity;

private:
    void applyTo(b2Body* body);
};
