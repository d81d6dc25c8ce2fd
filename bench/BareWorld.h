/*
 * The constructor walks the source world's bodies first and fills a map from each of them to its
 * copy, then uses that map to attach the revolute joints and the buoyancy controllers to the
 * copies. Shapes are cloned along the way, so stepping one world leaves the other as it was.
 * step() advances the copy by a fixed sixtieth of a second, and copyOf() leads from a source body
 * to its counterpart.
 */
#pragma once

// A copy of a world's bodies, fixtures, revolute joints and air drag in a world of its own,
// with no contact listener, no engine and no actors: what Box2D alone costs for the same scene.
#include <box2d/box2d.h>

#include <memory>
#include <unordered_map>

#include "GB2Engine.h"
#include "b2BuoyancyController.h"
#include "b2WorldControllers.h"

namespace bench {

class BareWorld {
public:
    BareWorld(b2World* source, b2WorldControllers* sourceControllers) : m_world(source->GetGravity()) {
        m_world.SetAllowSleeping(source->GetAllowSleeping());
        // Bodies come before joints and controllers, because the lookups below use operator[],
        // which would add a null entry for a body not yet copied.
        for (b2Body* body = source->GetBodyList(); body; body = body->GetNext())
            m_copies[body] = copyBody(body);
        for (b2Joint* joint = source->GetJointList(); joint; joint = joint->GetNext()) {
            if (joint->GetType() != e_revoluteJoint) continue;
            auto* revolute = static_cast<b2RevoluteJoint*>(joint);
            b2RevoluteJointDef def;
            def.bodyA = m_copies[joint->GetBodyA()];
            def.bodyB = m_copies[joint->GetBodyB()];
            def.localAnchorA = revolute->GetLocalAnchorA();
            def.localAnchorB = revolute->GetLocalAnchorB();
            // Taken over as stored rather than worked out from the current pose: bodies at 0 and
            // 0.2 rad with a reference of 0 still give a joint angle of 0.2 after the copy.
            def.referenceAngle = revolute->GetReferenceAngle();
            def.collideConnected = joint->GetCollideConnected();
            m_world.CreateJoint(&def);
        }
        m_controllers = std::make_unique<b2WorldControllers>(&m_world);
        // With no source controllers the copy still has its own empty set, so step() needs no null
        // check.
        if (!sourceControllers) return;
        for (b2Controller* c = sourceControllers->GetControllerList(); c; c = c->GetNext()) {
            auto* air = dynamic_cast<b2BuoyancyController*>(c);
            if (!air) continue;
            b2BuoyancyControllerDef def;
            def.normal = air->normal;
            def.offset = air->offset;
            def.density = air->density;
            def.velocity = air->velocity;
            def.linearDrag = air->linearDrag;
            def.angularDrag = air->angularDrag;
            def.useDensity = air->useDensity;
            def.useWorldGravity = air->useWorldGravity;
            def.gravity = air->gravity;
            b2Controller* copy = m_controllers->CreateController(&def);
            for (ControlledBodyLink* link = air->GetBodyList(); link; link = link->nextBody)
                copy->AddBody(m_copies[link->body]);
        }
    }

    // Looks up by address with find(), so an unknown body gives null and the map stays unchanged.
    b2Body* copyOf(const b2Body* body) const {
        auto it = m_copies.find(body);
        return it == m_copies.end() ? nullptr : it->second;
    }

    // The engine's step: the air, then the world.
    void step() {
        constexpr float dt = 1.0f / 60.0f;
        b2TimeStep step;
        step.dt = dt;
        step.inv_dt = 1.0f / dt;
        step.dtRatio = 1.0f;
        step.velocityIterations = gbox2d::GB2Engine::kVelocityIterations;
        step.positionIterations = gbox2d::GB2Engine::kPositionIterations;
        step.warmStarting = m_world.GetWarmStarting();
        // Any force the controllers put on a body has to be there before the world integrates;
        // after the world's step it would count one step late.
        m_controllers->Step(step);
        m_world.Step(dt, gbox2d::GB2Engine::kVelocityIterations, gbox2d::GB2Engine::kPositionIterations);
    }

private:
    b2Body* copyBody(const b2Body* body) {
        b2BodyDef def;
        def.type = body->GetType();
        def.position = body->GetPosition();
        def.angle = body->GetAngle();
        def.linearVelocity = body->GetLinearVelocity();
        def.angularVelocity = body->GetAngularVelocity();
        def.linearDamping = body->GetLinearDamping();
        def.angularDamping = body->GetAngularDamping();
        def.allowSleep = body->IsSleepingAllowed();
        def.awake = body->IsAwake();
        def.fixedRotation = body->IsFixedRotation();
        def.bullet = body->IsBullet();
        def.enabled = body->IsEnabled();
        def.gravityScale = body->GetGravityScale();
        b2Body* copy = m_world.CreateBody(&def);
        for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            b2FixtureDef fixtureDef;
            fixtureDef.shape = fixture->GetShape();
            fixtureDef.density = fixture->GetDensity();
            fixtureDef.friction = fixture->GetFriction();
            fixtureDef.restitution = fixture->GetRestitution();
            fixtureDef.isSensor = fixture->IsSensor();
            fixtureDef.filter = fixture->GetFilterData();
            copy->CreateFixture(&fixtureDef);
        }
        // CreateFixture has worked out a mass from the densities; this replaces it last, so a mass
        // set by hand on the source body survives.
        b2MassData mass;
        body->GetMassData(&mass);
        if (def.type == b2_dynamicBody) copy->SetMassData(&mass);
        return copy;
    }

    b2World m_world;
    // Built on m_world's address and declared after it, so it is destroyed while that world still
    // exists.
    std::unique_ptr<b2WorldControllers> m_controllers;
    std::unordered_map<const b2Body*, b2Body*> m_copies;
};

}  // namespace bench
