/*
 * Forwards Box2D's four contact callbacks to the collision registry, each tagged with its phase.
 * They share one path, which finds the node behind each fixture's body and wraps the contact in a
 * collision object. A second entry point takes the phase as text and calls the registry once per
 * side.
 */
#include "GB2WorldContactListener.h"

#include "GB2Collision.h"
#include "GB2CollisionRegistry.h"
#include "GB2Node.h"

namespace gbox2d {

void GB2WorldContactListener::BeginContact(b2Contact* contact) {
    notify(contact, GB2ContactPhase::Begin);
}

void GB2WorldContactListener::EndContact(b2Contact* contact) {
    notify(contact, GB2ContactPhase::End);
}

void GB2WorldContactListener::PreSolve(b2Contact* contact, const b2Manifold* /*oldManifold*/) {
    notify(contact, GB2ContactPhase::Pre);
}

void GB2WorldContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse* /*impulse*/) {
    notify(contact, GB2ContactPhase::Post);
}

GB2WorldContactListener::~GB2WorldContactListener() {
    // Its world goes with it, without ending its contacts.
    GB2CollisionRegistry::sharedInstance()->forgetContacts();
}

void GB2WorldContactListener::notify(b2Contact* contact, GB2ContactPhase phase) {
    GB2Node* nodeA = GB2Node::fromBody(contact->GetFixtureA()->GetBody());
    GB2Node* nodeB = GB2Node::fromBody(contact->GetFixtureB()->GetBody());
    // Both bodies need a node; when either has none, neither side hears of the contact.
    if (!nodeA || !nodeB) return;
    // Lives on the stack, so pointers to it end with this call.
    GB2Collision collision(contact);
    GB2CollisionRegistry::sharedInstance()->dispatch(contact, nodeA, nodeB, &collision, phase);
}

void GB2WorldContactListener::notifyObjects(b2Contact* contact, const char* type) {
    GB2Node* nodeA = GB2Node::fromBody(contact->GetFixtureA()->GetBody());
    GB2Node* nodeB = GB2Node::fromBody(contact->GetFixtureB()->GetBody());
    GB2Collision collision(contact);
    GB2CollisionRegistry* registry = GB2CollisionRegistry::sharedInstance();
    // Swapping the nodes gives each side its turn as first argument.
    registry->callCollision(nodeA, nodeB, &collision, type);
    registry->callCollision(nodeB, nodeA, &collision, type);
}

}  // namespace gbox2d
