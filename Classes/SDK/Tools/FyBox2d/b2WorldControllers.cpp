/*
 * Owns a world's controllers and the allocator they and their links live in. CreateController
 * builds one from a definition and ties it to this host, Step runs them before the world moves its
 * bodies, and DestroyController undoes the creation. A map from body to its first link lets a body
 * be taken from all its holders before the world destroys it.
 */
#include "b2WorldControllers.h"

b2WorldControllers::b2WorldControllers(b2World* world) : m_world(world) {}

// Members are destroyed after this body runs, so m_allocator is still there to take the memory
// back.
b2WorldControllers::~b2WorldControllers() {
    while (m_controllerList) DestroyController(m_controllerList);
}

b2Controller* b2WorldControllers::CreateController(const b2ControllerDef* def) {
    if (!def) return nullptr;
    b2Controller* controller = def->Create(&m_allocator);
    if (!controller) return nullptr;
    // AddBody refuses bodies until m_host is set, so a controller cannot take any while Create is
    // running.
    controller->m_host = this;
    controller->m_world = m_world;
    controller->m_prev = nullptr;
    controller->m_next = m_controllerList;
    if (m_controllerList) m_controllerList->m_prev = controller;
    m_controllerList = controller;
    ++m_controllerCount;
    return controller;
}

void b2WorldControllers::DestroyController(b2Controller* controller) {
    // A controller made by another host is left alone, as its memory belongs to that host's
    // allocator.
    if (!controller || controller->m_host != this) return;
    if (controller->m_prev) controller->m_prev->m_next = controller->m_next;
    if (controller->m_next) controller->m_next->m_prev = controller->m_prev;
    if (m_controllerList == controller) m_controllerList = controller->m_next;
    --m_controllerCount;
    controller->Clear();
    controller->Destroy(&m_allocator);
}

void b2WorldControllers::Step(const b2TimeStep& step) {
    if (step.dt <= 0.0f) return;
    // Reads m_next after the call, so a controller must not be destroyed within its own Step.
    for (b2Controller* c = m_controllerList; c; c = c->m_next) c->Step(step);
}

void b2WorldControllers::RemoveBody(b2Body* body) {
    auto it = m_bodyLinks.find(body);
    if (it == m_bodyLinks.end()) return;
    // Each removal unlinks the head, so take the head afresh every time.
    while (ControlledBodyLink* link = GetControllerLinks(body)) link->owner->RemoveBody(body);
}

void b2WorldControllers::DestroyBody(b2Body* body) {
    if (!body) return;
    // Comes first because the links are looked up by the body and must be gone before Box2D frees
    // it.
    RemoveBody(body);
    m_world->DestroyBody(body);
}

ControlledBodyLink* b2WorldControllers::GetControllerLinks(const b2Body* body) const {
    auto it = m_bodyLinks.find(body);
    return it == m_bodyLinks.end() ? nullptr : it->second;
}

void b2WorldControllers::forgetBodyIfUnlinked(const b2Body* body) {
    auto it = m_bodyLinks.find(body);
    if (it != m_bodyLinks.end() && !it->second) m_bodyLinks.erase(it);
}
