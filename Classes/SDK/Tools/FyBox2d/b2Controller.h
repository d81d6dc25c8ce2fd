#pragma once

#include <box2d/box2d.h>

class b2Controller;
class b2WorldControllers;

// Controllers were part of Box2D once (b2World still names b2Controller a friend); they are
// back here, in Box2D's own namespace and style, living beside the world.

// One body held by one controller. A link sits in two doubly linked lists at once: the
// controller's list of bodies and the body's list of controllers.
struct ControlledBodyLink {
    b2Controller* owner = nullptr;
    b2Body* body = nullptr;
    ControlledBodyLink* prevBody = nullptr;  // neighbours in the controller's list
    ControlledBodyLink* nextBody = nullptr;
    ControlledBodyLink* prevController = nullptr;  // neighbours in the body's list
    ControlledBodyLink* nextController = nullptr;
};

// Something that acts on a set of bodies once per world step, before the bodies are
// integrated (air drag, for instance). Controllers are made and owned by the world's
// b2WorldControllers; links come from its small-block allocator.
class b2Controller {
public:
    virtual ~b2Controller();

    // Called once per world step with a time step above zero.
    virtual void Step(const b2TimeStep& step) = 0;
    virtual void Draw(b2Draw* debugDraw);
    // Frees the controller; `allocator` is the one its definition's Create used.
    virtual void Destroy(b2BlockAllocator* allocator) = 0;

    // A body may be held by several controllers. Only controllers made by a
    // b2WorldControllers can hold bodies.
    void AddBody(b2Body* body);
    // Leaves everything unchanged when the body is not held.
    void RemoveBody(b2Body* body);
    void Clear();

    b2World* GetWorld() const { return m_world; }
    ControlledBodyLink* GetBodyList() const { return m_bodyList; }
    int32 GetBodyCount() const { return m_bodyCount; }
    b2Controller* GetNext() const { return m_next; }
    b2Controller* GetPrev() const { return m_prev; }

protected:
    b2Controller() = default;

private:
    friend class b2WorldControllers;

    b2WorldControllers* m_host = nullptr;
    b2World* m_world = nullptr;
    ControlledBodyLink* m_bodyList = nullptr;
    int32 m_bodyCount = 0;
    b2Controller* m_prev = nullptr;
    b2Controller* m_next = nullptr;
};

// Describes a controller; `Create` builds it from the given allocator.
class b2ControllerDef {
public:
    virtual ~b2ControllerDef() = default;
    virtual b2Controller* Create(b2BlockAllocator* allocator) const = 0;
};
