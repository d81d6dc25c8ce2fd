#include "GB2Engine.h"

#include <vector>

#include "GB2Node.h"
#include "GB2WorldContactListener.h"
#include "b2WorldControllers.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"

namespace gbox2d {

namespace {
GB2Engine* s_instance = nullptr;
const b2Vec2 kDefaultGravity(0.0f, -10.0f);
}  // namespace

const char* gbox2dVersion() {
    return "gbox2d-1.0";
}

GB2Engine* GB2Engine::sharedInstance() {
    if (!s_instance) s_instance = create();
    return s_instance;
}

bool GB2Engine::hasInstance() {
    return s_instance != nullptr;
}

GB2Engine* GB2Engine::create() {
    auto* engine = new GB2Engine();
    auto* world = new b2World(kDefaultGravity);
    world->SetAllowSleeping(true);
    auto* listener = new GB2WorldContactListener();
    engine->setWorldContactListener(listener);
    world->SetContactListener(listener);
    engine->setworld(world);
    engine::Director::getInstance()->getScheduler()->scheduleUpdateForTarget(
        engine, schedule_selector(GB2Engine::update), 0, false);
    return engine;
}

GB2Engine::~GB2Engine() {
    if (m_world) GB2Node::worldDestroyed(m_world);
    delete m_controllers;
    delete m_world;
    // After the world, which points to the listener but does not own it.
    delete m_worldContactListener;
}

b2World* GB2Engine::getworld() {
    return m_world;
}

void GB2Engine::setworld(b2World* world) {
    // Setting the same world again must not throw away its controllers.
    if (world == m_world) return;
    // Controllers belong to one world; a new world starts without any.
    delete m_controllers;
    m_controllers = world ? new b2WorldControllers(world) : nullptr;
    m_world = world;
}

GB2WorldContactListener* GB2Engine::getWorldContactListener() {
    return m_worldContactListener;
}

void GB2Engine::setWorldContactListener(GB2WorldContactListener* listener) {
    m_worldContactListener = listener;
}

void GB2Engine::update(float dt) {
    if (m_paused || !m_world) return;
    if (m_stepper) {
        m_stepper(dt);
        return;
    }
    stepWorld(dt);
    syncAndCollectDeletions(dt);
}

void GB2Engine::stepWorld(float dt) {
    if (!m_world) return;
    // Guards the division for inv_dt. With dt 0 the controllers are skipped, while the world step
    // still updates contacts but moves nothing.
    if (dt > 0.0f) {
        b2TimeStep step;
        step.dt = dt;
        step.inv_dt = 1.0f / dt;
        step.dtRatio = 1.0f;
        step.velocityIterations = kVelocityIterations;
        step.positionIterations = kPositionIterations;
        step.warmStarting = m_world->GetWarmStarting();
        m_controllers->Step(step);
    }
    m_world->Step(dt, kVelocityIterations, kPositionIterations);
}

void GB2Engine::collideWorld() {
    if (!m_world) return;
    b2ContactListener* full = m_worldContactListener;
    if (full) {
        m_beginsAndEnds.full = full;
        m_world->SetContactListener(&m_beginsAndEnds);
    }
    m_world->Step(0.0f, kVelocityIterations, kPositionIterations);
    if (full) m_world->SetContactListener(full);
}

void GB2Engine::syncAndCollectDeletions(float dt) {
    // Deletions wait until the walk is over, because destroying a body would break the list being
    // walked.
    std::vector<GB2Node*> doomed;
    for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext()) {
        GB2Node* node = GB2Node::fromBody(body);
        if (!node) continue;
        // A node with further bodies is synced once, from its own body.
        if (body == node->getBody() || !node->getBody()) node->updateVisualFromPhysics(dt);
        if (node->getDeleteLater()) {
            // Held until the deletions are done: a node may appear once per body it owns.
            node->retain();
            doomed.push_back(node);
        }
    }
    for (GB2Node* node : doomed) node->deleteNow();
    // A second loop, so a node listed twice is still alive for its second deleteNow. Two entries
    // mean two retains and two releases.
    for (GB2Node* node : doomed) node->release();
}

b2Controller* GB2Engine::createController(const b2ControllerDef* def) {
    return m_controllers ? m_controllers->CreateController(def) : nullptr;
}

void GB2Engine::destroyController(b2Controller* controller) {
    if (m_controllers) m_controllers->DestroyController(controller);
}

void GB2Engine::destroyBody(b2Body* body) {
    if (!body) return;
    // A body of this world may sit in controllers, which must drop it before it is destroyed.
    if (m_controllers && body->GetWorld() == m_world) {
        m_controllers->DestroyBody(body);
    } else {
        body->GetWorld()->DestroyBody(body);
    }
}

void GB2Engine::deleteME() {
    // First, so the scheduler cannot call update on an engine that is being taken apart.
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    // Nodes may outlive the world; they must not reach for bodies that are gone.
    if (m_world) GB2Node::worldDestroyed(m_world);
    delete m_controllers;
    m_controllers = nullptr;
    delete m_world;
    m_world = nullptr;
    delete m_worldContactListener;
    m_worldContactListener = nullptr;
    if (s_instance == this) s_instance = nullptr;
    // This may run the destructor. The pointers above are null by then, so nothing is deleted
    // twice.
    release();
}

}  // namespace gbox2d

// Box2D times every part of every step for b2World::GetProfile, which nothing here reads: some
// thirty reads of the system clock a frame, a third of a bare step where the clock is slow to
// read. The library calls its timer through the dynamic linker, so these definitions take the
// place of its own in the program and no step reads the clock; what the world does is the same.
b2Timer::b2Timer() = default;

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const {
    return 0.0f;
}
