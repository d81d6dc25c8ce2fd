#pragma once

#include <box2d/box2d.h>

#include <unordered_map>

#include "b2Controller.h"

// The controllers of one world. Box2D has no controller hook, so this lives beside the
// world: whoever steps the world calls Step right before b2World::Step, and destroys bodies
// through DestroyBody so that no controller keeps a dangling body.
class b2WorldControllers {
public:
    explicit b2WorldControllers(b2World* world);
    // Destroys every controller (their links go with them); the world is not touched.
    ~b2WorldControllers();
    b2WorldControllers(const b2WorldControllers&) = delete;
    b2WorldControllers& operator=(const b2WorldControllers&) = delete;

    // The new controller goes to the head of the list.
    b2Controller* CreateController(const b2ControllerDef* def);
    void DestroyController(b2Controller* controller);

    // Steps every controller, newest first; nothing happens for a time step of zero or less.
    void Step(const b2TimeStep& step);
    // Removes the body from every controller that holds it.
    void RemoveBody(b2Body* body);
    // Removes the body from every controller, then destroys it in the world.
    void DestroyBody(b2Body* body);

    b2World* GetWorld() const { return m_world; }
    b2Controller* GetControllerList() const { return m_controllerList; }
    int32 GetControllerCount() const { return m_controllerCount; }
    // Head of the body's list of links; null when no controller holds it.
    ControlledBodyLink* GetControllerLinks(const b2Body* body) const;
    b2BlockAllocator* GetAllocator() { return &m_allocator; }

private:
    friend class b2Controller;
    ControlledBodyLink*& linkHead(const b2Body* body) { return m_bodyLinks[body]; }
    void forgetBodyIfUnlinked(const b2Body* body);

    b2World* m_world;
    b2BlockAllocator m_allocator;
    b2Controller* m_controllerList = nullptr;
    int32 m_controllerCount = 0;
    // Box2D bodies have no room for the head of their link list, so it is kept here.
    std::unordered_map<const b2Body*, ControlledBodyLink*> m_bodyLinks;
};
