/*
 * Turns Box2D's four contact callbacks into registry calls tagged "begin", "end", "pre" or "post".
 * All four pass through notifyObjects, which looks up the node behind each fixture's body and
 * reports the event twice, with the nodes swapped.
 */
#include "GB2WorldContactListener.h"

#include "GB2Collision.h"
#include "GB2CollisionRegistry.h"
#include "GB2Node.h"

namespace gbox2d {

void GB2WorldContactListener::BeginContact(b2Contact* contact) {
    notifyObjects(contact, "begin");
}

void GB2WorldContactListener::EndContact(b2Contact* contact) {
    notifyObjects(contact, "end");
}

void GB2WorldContactListener::PreSolve(b2Contact* contact, const b2Manifold* /*oldManifold*/) {
    notifyObjects(contact, "pre");
}

void GB2WorldContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse* /*impulse*/) {
    notifyObjects(contact, "post");
}

void GB2WorldContactListener::notifyObjects(b2Contact* contact, const char* type) {
    GB2Node* nodeA = GB2Node::fromBody(contact->GetFixtureA()->GetBody());
    GB2Node* nodeB = GB2Node::fromBody(contact->GetFixtureB()->GetBody());
    GB2Collision collision(contact);
    GB2CollisionRegistry* registry = GB2CollisionRegistry::sharedInstance();
    // Both calls share one collision object on the stack, which is gone once notifyObjects
    // returns.
    registry->callCollision(nodeA, nodeB, &collision, type);
    registry->callCollision(nodeB, nodeA, &collision, type);
}

}  // namespace gbox2d
