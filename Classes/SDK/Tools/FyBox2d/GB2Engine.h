#pragma once

#include <box2d/box2d.h>

#include <functional>

#include "engine/base/Ref.h"

class b2Controller;
class b2ControllerDef;
class b2WorldControllers;

namespace gbox2d {

class GB2WorldContactListener;

// "gbox2d-1.0".
const char* gbox2dVersion();

// Owns the one physics world of a match and advances it once per frame: controllers, world
// step, visual sync of every physics node, then the deletions the nodes asked for. Units in
// the world are metres, seconds and radians.
class GB2Engine : public engine::Ref {
public:
    static constexpr int32 kVelocityIterations = 8;
    static constexpr int32 kPositionIterations = 3;

    // The engine, made on first use with gravity (0, -10) and its per-frame step scheduled.
    static GB2Engine* sharedInstance();
    // True while an engine exists (sharedInstance() would not make one).
    static bool hasInstance();

    ~GB2Engine() override;

    // The engine owns the world it is given; setworld does not delete the world it replaces.
    virtual b2World* getworld();
    virtual void setworld(b2World* world);
    virtual GB2WorldContactListener* getWorldContactListener();
    virtual void setWorldContactListener(GB2WorldContactListener* listener);

    // One frame of physics; `dt` is the frame time exactly as the scheduler passes it. With a
    // stepper set, the frame is the stepper's (which steps the world itself, see below).
    void update(float dt);
    // Who runs the physics frame in the engine's slot of the frame: a match that handles what
    // the contacts recorded between the step and the sync. Empty for the engine's own frame.
    void setStepper(std::function<void(float)> stepper) { m_stepper = std::move(stepper); }
    // The two halves of update, for measuring the bare step: controllers then b2World::Step;
    // then the visual sync of every node and the deletions they asked for.
    void stepWorld(float dt);
    // The world's collision pass alone (a step of no time): contacts begin and end as they
    // would at the start of the next step, and nothing moves. Only beginnings and ends are
    // reported; the step that follows reports the pre-solves.
    void collideWorld();
    void syncNodes(float dt) { syncAndCollectDeletions(dt); }

    // While paused a frame does nothing at all; the scheduler keeps calling update.
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }
    bool isPaused() const { return m_paused; }

    // Controllers of the world, stepped right before every world step with dt > 0.
    b2Controller* createController(const b2ControllerDef* def);
    void destroyController(b2Controller* controller);
    b2WorldControllers* getControllers() { return m_controllers; }
    // Takes the body out of every controller, then destroys it. Bodies of this world must be
    // destroyed through here (or GB2Node), never with b2World::DestroyBody directly.
    void destroyBody(b2Body* body);

    // Teardown with the match: unschedules the engine, deletes the world with everything in
    // it, and the engine itself; the next sharedInstance() starts afresh. Physics nodes that
    // still exist lose their body.
    void deleteME();

private:
    GB2Engine() = default;
    static GB2Engine* create();
    void syncAndCollectDeletions(float dt);

    b2World* m_world = nullptr;
    GB2WorldContactListener* m_worldContactListener = nullptr;
    b2WorldControllers* m_controllers = nullptr;
    bool m_paused = false;
    std::function<void(float)> m_stepper;
    // Forwards only beginnings and ends to the world's own listener.
    class BeginsAndEnds : public b2ContactListener {
    public:
        b2ContactListener* full = nullptr;
        void BeginContact(b2Contact* contact) override { full->BeginContact(contact); }
        void EndContact(b2Contact* contact) override { full->EndContact(contact); }
    };
    BeginsAndEnds m_beginsAndEnds;
};

}  // namespace gbox2d
