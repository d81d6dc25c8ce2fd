/*
 * Pushes the held bodies as if a fluid filled the space below a plane. A definition builds the
 * controller in a block allocator, and Destroy hands the memory back. In between, Step settles the
 * gravity, and applyTo sums the submerged area of a body's fixtures and turns it into lift, linear
 * drag and spin damping.
 */
#include "b2BuoyancyController.h"

#include <new>

#include "b2SubmergedArea.h"

b2Controller* b2BuoyancyControllerDef::Create(b2BlockAllocator* allocator) const {
    void* memory = allocator->Allocate(sizeof(b2BuoyancyController));
    return new (memory) b2BuoyancyController(*this);
}

b2BuoyancyController::b2BuoyancyController(const b2BuoyancyControllerDef& def)
    : normal(def.normal),
      offset(def.offset),
      density(def.density),
      velocity(def.velocity),
      linearDrag(def.linearDrag),
      angularDrag(def.angularDrag),
      useDensity(def.useDensity),
      useWorldGravity(def.useWorldGravity),
      gravity(def.gravity) {}

void b2BuoyancyController::Destroy(b2BlockAllocator* allocator) {
    // Placement new made the object, so its destructor is run by hand, and before Free, because it
    // still reads the members.
    this->~b2BuoyancyController();
    allocator->Free(this, sizeof(b2BuoyancyController));
}

void b2BuoyancyController::Step(const b2TimeStep& /*step*/) {
    if (!GetBodyList()) return;
    // Overwrites the member, so a gravity set by hand is lost at the next step while
    // useWorldGravity is on.
    if (useWorldGravity && GetWorld()) gravity = GetWorld()->GetGravity();
    for (ControlledBodyLink* link = GetBodyList(); link; link = link->nextBody) applyTo(link->body);
}

void b2BuoyancyController::applyTo(b2Body* body) {
    // The forces depend only on position, so a sleeping body may stay asleep.
    if (!body->IsAwake()) return;

    float area = 0.0f;
    float mass = 0.0f;
    b2Vec2 areaCentroid(0.0f, 0.0f);
    b2Vec2 massCentroid(0.0f, 0.0f);
    // Centroids are summed weighted and divided afterwards: areas 1 and 1 at x = 0 and 4 with
    // densities 1 and 3 give an area centroid at 2 and, with useDensity, a mass centroid at 12 / 4
    // = 3.
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        b2Vec2 c(0.0f, 0.0f);
        const float a =
            b2ComputeSubmergedArea(*fixture->GetShape(), normal, offset, body->GetTransform(), &c);
        const float weight = useDensity ? fixture->GetDensity() : 1.0f;
        area += a;
        areaCentroid += a * c;
        mass += a * weight;
        massCentroid += (a * weight) * c;
    }
    if (area < b2_epsilon) return;
    areaCentroid *= 1.0f / area;
    // With per-fixture density and only weightless fixtures under the surface there is no
    // mass centroid; lift then acts at the area centroid.
    massCentroid = mass < b2_epsilon ? areaCentroid : (1.0f / mass) * massCentroid;

    // Opposes gravity rather than following the normal: density 2, area 0.5 and gravity (0, -10)
    // give (0, 10).
    const b2Vec2 lift = -density * area * gravity;
    body->ApplyForce(lift, massCentroid, true);

    const b2Vec2 pointVelocity = body->GetLinearVelocityFromWorldPoint(areaCentroid);
    const b2Vec2 drag = (-linearDrag * area) * (pointVelocity - velocity);
    body->ApplyForce(drag, areaCentroid, true);

    // Static and kinematic bodies have mass 0, which the torque would divide by.
    if (body->GetMass() > 0.0f) {
        const float torque =
            -body->GetInertia() / body->GetMass() * area * body->GetAngularVelocity() * angularDrag;
        body->ApplyTorque(torque, true);
    }
}
