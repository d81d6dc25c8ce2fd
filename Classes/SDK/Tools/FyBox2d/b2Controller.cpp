/*
 * Records which controller holds which body. AddBody puts one link at the head of two lists, the
 * controller's own and the body's, whose head lives in the host. RemoveBody takes the link out of
 * both and returns its memory to the host's allocator; Clear repeats that until the controller's
 * list is empty.
 */
#include "b2Controller.h"

#include <new>

#include "b2WorldControllers.h"
#include "engine/base/Log.h"

b2Controller::~b2Controller() {
    Clear();
}

void b2Controller::Draw(b2Draw* /*debugDraw*/) {}

void b2Controller::AddBody(b2Body* body) {
    if (!body) return;
    if (!m_host) {
        engine::log("b2Controller: a controller that no world made cannot hold bodies");
        return;
    }
    void* memory = m_host->GetAllocator()->Allocate(sizeof(ControlledBodyLink));
    auto* link = new (memory) ControlledBodyLink();
    link->owner = this;
    link->body = body;

    link->nextBody = m_bodyList;
    if (m_bodyList) m_bodyList->prevBody = link;
    m_bodyList = link;
    ++m_bodyCount;

    // For a body not held before, linkHead makes a null entry, so the reference can be read and
    // written either way.
    ControlledBodyLink*& head = m_host->linkHead(body);
    link->nextController = head;
    if (head) head->prevController = link;
    head = link;
}

void b2Controller::RemoveBody(b2Body* body) {
    ControlledBodyLink* link = m_bodyList;
    while (link && link->body != body) link = link->nextBody;
    if (!link) return;

    if (link->prevBody) link->prevBody->nextBody = link->nextBody;
    if (link->nextBody) link->nextBody->prevBody = link->prevBody;
    if (m_bodyList == link) m_bodyList = link->nextBody;
    --m_bodyCount;

    ControlledBodyLink*& head = m_host->linkHead(body);
    if (link->prevController) link->prevController->nextController = link->nextController;
    if (link->nextController) link->nextController->prevController = link->prevController;
    if (head == link) head = link->nextController;
    // Has to follow the last use of head, since it may erase the map entry that head refers to.
    m_host->forgetBodyIfUnlinked(body);

    link->~ControlledBodyLink();
    m_host->GetAllocator()->Free(link, sizeof(ControlledBodyLink));
}

void b2Controller::Clear() {
    while (m_bodyList) RemoveBody(m_bodyList->body);
}
