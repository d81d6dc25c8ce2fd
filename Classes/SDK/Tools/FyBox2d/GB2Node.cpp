/*
 * Ties a Box2D body to a sprite: initWithShapeNameAndSprite makes the body in the engine's world
 * and stores the node in its user data, which is how the engine's frame sync finds its way back
 * from body to node. After a step the sync calls updateVisualFromPhysics, so position flows from
 * body to sprite, while the setters push it the other way at once. Calls that would alter the
 * world's structure are refused while it is stepping, and deleteNow postpones itself instead. A
 * set of live nodes lets worldDestroyed clear pointers into a world before it is deleted. Most
 * methods do nothing, or return zero or null, when the body or sprite they need is absent.
 */
#include "GB2Node.h"

#include <cmath>
#include <unordered_set>

#include "GB2Engine.h"
#include "GB2ShapeCache.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"

namespace gbox2d {

namespace {
// The body keeps its angle beside its rotation; brought into (-pi, pi] it is what atan2 of the
// rotation gives, without an atan2 for a shuttlecock that turns on every frame.
float wrappedAngle(float radians) {
    // Angles already in range skip the remainder. 3.5 becomes 3.5 - 2 pi, about -2.78, the same
    // direction.
    if (radians > b2_pi || radians <= -b2_pi) {
        radians = std::remainder(radians, 2.0f * b2_pi);
        // remainder rounds a tie to the even quotient, so -pi stays -pi and 3 pi can come out as
        // -pi; the closed end of the range is +pi.
        if (radians <= -b2_pi) radians += 2.0f * b2_pi;
    }
    return radians;
}

// 1/32 is a power of two and exact in a float, so turning pixels into metres and back adds no
// rounding error.
constexpr float kMetresPerPixel = 1.0f / PTM_RATIO;

// Every node alive, so that a world going away can be taken from all of them.
std::unordered_set<GB2Node*>& liveNodes() {
    // Allocated once and not deleted, so the set still exists for a node destroyed while the
    // program's static objects are being torn down.
    static auto* nodes = new std::unordered_set<GB2Node*>();
    return *nodes;
}
}  // namespace

GB2Node* GB2Node::node() {
    auto* node = new GB2Node();
    if (node->init()) {
        // The caller gets no reference of its own: it must retain the node or hand it to an owner
        // that does.
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

void GB2Node::setBodyNode(b2Body* body, GB2Node* node) {
    // The integer must come from a GB2Node pointer, since fromBody casts it straight back to that
    // type. With two base classes, the address of another base may differ; passing a subclass
    // through this parameter converts it correctly.
    if (body) body->GetUserData().pointer = reinterpret_cast<uintptr_t>(node);
}

GB2Node::~GB2Node() {
    liveNodes().erase(this);
    // The body may outlive the node (it belongs to the world): it must no longer point here.
    if (m_world) {
        // The whole world is searched, not just m_body, because setBodyNode may have bound further
        // bodies to this node. After worldDestroyed m_world is null, so a deleted body list is not
        // walked.
        for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext()) {
            if (fromBody(body) == this) body->GetUserData().pointer = 0;
        }
    }
    if (m_visualNode) m_visualNode->release();
    if (m_name) m_name->release();
}

bool GB2Node::init() {
    // Inserting into a set makes a repeated init harmless here; a node missing from the set would
    // keep dangling pointers once its world was deleted.
    liveNodes().insert(this);
    // Creates the engine and its world if there is none yet.
    m_world = GB2Engine::sharedInstance()->getworld();
    m_deleteLater = false;
    m_objTag = -1;
    m_animPhase = 0;
    return true;
}

bool GB2Node::initWithShapeNameAndSprite(const char* shapeName, b2BodyType type, engine::Sprite* visual) {
    if (!init()) return false;
    // Tested before anything is built: Box2D makes no bodies while it is locked, so an initialiser
    // run from a contact callback fails with no body and no sprite held.
    if (!m_world || worldIsStepping("initWithShapeNameAndSprite")) return false;
    b2BodyDef def;
    def.type = type;
    def.position.Set(0.0f, 0.0f);
    def.angle = 0.0f;
    def.allowSleep = true;
    def.awake = true;
    def.fixedRotation = false;
    def.bullet = false;
    def.enabled = true;
    def.gravityScale = 1.0f;
    m_body = m_world->CreateBody(&def);
    setBodyNode(m_body, this);
    // Must come before setBodyShape, which sets the anchor point on the sprite held at that
    // moment.
    setVisualNode(visual);
    if (shapeName) setBodyShape(shapeName);
    return true;
}

void GB2Node::setVisualNode(engine::Sprite* visual) {
    if (visual == m_visualNode) return;
    // The new sprite is retained before the old one is released, in case the old one held the last
    // other reference to it. The old sprite is not taken off its parent.
    if (visual) visual->retain();
    if (m_visualNode) m_visualNode->release();
    m_visualNode = visual;
}

void GB2Node::setName(engine::String* name) {
    // There is no test for the same name here; retaining first keeps the object alive when it
    // replaces itself.
    if (name) name->retain();
    if (m_name) m_name->release();
    m_name = name;
}

void GB2Node::updateVisualFromPhysics(float /*dt*/) {
    if (!m_visualNode || !m_body) return;
    const b2Vec2& p = m_body->GetPosition();
    // A body at (2, 3) metres puts the sprite at (64, 96) pixels.
    m_visualNode->setPosition(engine::Vec2(p.x * PTM_RATIO, p.y * PTM_RATIO));
    // Negated because the two sides turn in opposite directions: a body at pi/2 gives a sprite
    // rotation of -90 degrees.
    m_visualNode->setRotation(-wrappedAngle(m_body->GetAngle()) * kDegreesPerRadian);
}

b2Fixture* GB2Node::createFixture(const b2FixtureDef* def) {
    // Callers must expect null: besides a missing body or definition, a call from inside a contact
    // callback ends here.
    if (!m_body || !def || worldIsStepping("createFixture")) return nullptr;
    return m_body->CreateFixture(def);
}

bool GB2Node::worldIsStepping(const char* what) const {
    // Box2D is locked during a step, contact callbacks included. Callers test m_body first, so a
    // node without a body does not log a refusal.
    if (!m_world || !m_world->IsLocked()) return false;
    engine::log("GB2Node %s: %s refused while the world is stepping", nameForObject(), what);
    return true;
}

// --- shape ---------------------------------------------------------------------------------

void GB2Node::setBodyShape(const char* shapeName) {
    // The loop below asks for the list head each time, because destroying a fixture unlinks it and
    // its next pointer can't be followed afterwards.
    if (!m_body || worldIsStepping("setBodyShape")) return;
    while (b2Fixture* fixture = m_body->GetFixtureList()) m_body->DestroyFixture(fixture);
    if (!shapeName) return;
    GB2ShapeCache* cache = GB2ShapeCache::sharedGB2ShapeCache();
    cache->addFixturesToBody(m_body, shapeName);
    if (m_visualNode && cache->hasShape(shapeName)) {
        m_visualNode->setAnchorPoint(cache->anchorPointForShape(shapeName));
    }
}

// From (1, 1) to (3, 0) the half-widths are 2 and 1, so the box covers x from -1 to 3 and y from 0
// to 2: `to` is a corner, `from` the centre.
b2Fixture* GB2Node::addBoxFrom(const b2Vec2& from, const b2Vec2& to) {
    // Box2D keeps the box's normals pointing outwards only for positive half-widths, so a
    // corner left of or below `from` describes the same box; a flat one is no box at all.
    const float halfWidth = std::fabs(to.x - from.x);
    const float halfHeight = std::fabs(to.y - from.y);
    // Written as a negated "large enough" so that NaN, for which every such comparison is false,
    // is refused as well.
    if (!(halfWidth >= b2_linearSlop && halfHeight >= b2_linearSlop)) {
        engine::log("GB2Node %s: addBoxFrom refused a box %g x %g m", nameForObject(), 2.0f * halfWidth,
                    2.0f * halfHeight);
        return nullptr;
    }
    // The shape and definition can live on the stack, since Box2D clones the shape when it creates
    // the fixture.
    b2PolygonShape box;
    box.SetAsBox(halfWidth, halfHeight, from, 0.0f);
    b2FixtureDef def;
    def.shape = &box;
    def.density = 0.0f;
    def.friction = 0.2f;
    def.restitution = 0.0f;
    return createFixture(&def);
}

// --- collision filter ----------------------------------------------------------------------

const engine::String* GB2Node::fixtureName(const b2Fixture* fixture) {
    // Fixture user data is only ever set by the shape cache, to the fixture's name.
    return fixture ? reinterpret_cast<const engine::String*>(
                         const_cast<b2Fixture*>(fixture)->GetUserData().pointer)
                   : nullptr;
}

// Shared by all the filter setters below: `change` edits a copy of each matching fixture's filter,
// which is then written back. A null name matches every fixture; with a name, fixtures that have
// none are skipped. Only fixtures present now are affected, so filters have to be set again after
// setBodyShape.
template <class Change>
void GB2Node::changeFilter(const std::string* name, Change change) {
    if (!m_body) return;
    for (b2Fixture* fixture = m_body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        if (name) {
            const engine::String* fixtureId = fixtureName(fixture);
            if (!fixtureId || fixtureId->getString() != *name) continue;
        }
        b2Filter filter = fixture->GetFilterData();
        change(filter);
        // Re-applying the whole filter makes Box2D re-filter the fixture's contacts.
        fixture->SetFilterData(filter);
    }
}

// Replaces the whole category, where the add form keeps the other bits and the clr form removes
// only the given ones: from 6, adding 1 gives 7 and clearing 2 gives 4.
void GB2Node::setCollisionCategoryBits(uint16_t bits) {
    changeFilter(nullptr, [bits](b2Filter& f) { f.categoryBits = bits; });
}
void GB2Node::setCollisionCategoryBits(uint16_t bits, const std::string& name) {
    changeFilter(&name, [bits](b2Filter& f) { f.categoryBits = bits; });
}
void GB2Node::addCollisionCategoryBits(uint16_t bits) {
    changeFilter(nullptr, [bits](b2Filter& f) { f.categoryBits |= bits; });
}
void GB2Node::addCollisionCategoryBits(uint16_t bits, const std::string& name) {
    changeFilter(&name, [bits](b2Filter& f) { f.categoryBits |= bits; });
}
// ~ promotes the bits to int, so the result is cast back to the filter's 16 bits.
void GB2Node::clrCollisionCategoryBits(uint16_t bits) {
    changeFilter(nullptr, [bits](b2Filter& f) { f.categoryBits &= static_cast<uint16_t>(~bits); });
}
void GB2Node::clrCollisionCategoryBits(uint16_t bits, const std::string& name) {
    changeFilter(&name, [bits](b2Filter& f) { f.categoryBits &= static_cast<uint16_t>(~bits); });
}
// Box2D lets two fixtures collide only if each one's mask contains a category bit of the other, so
// changing one side can be enough to stop a contact.
void GB2Node::setCollisionMaskBits(uint16_t bits) {
    changeFilter(nullptr, [bits](b2Filter& f) { f.maskBits = bits; });
}
void GB2Node::setCollisionMaskBits(uint16_t bits, const std::string& name) {
    changeFilter(&name, [bits](b2Filter& f) { f.maskBits = bits; });
}
void GB2Node::addCollisionMaskBits(uint16_t bits) {
    changeFilter(nullptr, [bits](b2Filter& f) { f.maskBits |= bits; });
}
void GB2Node::addCollisionMaskBits(uint16_t bits, const std::string& name) {
    changeFilter(&name, [bits](b2Filter& f) { f.maskBits |= bits; });
}
void GB2Node::clrCollisionMaskBits(uint16_t bits) {
    changeFilter(nullptr, [bits](b2Filter& f) { f.maskBits &= static_cast<uint16_t>(~bits); });
}
void GB2Node::clrCollisionMaskBits(uint16_t bits, const std::string& name) {
    changeFilter(&name, [bits](b2Filter& f) { f.maskBits &= static_cast<uint16_t>(~bits); });
}
// Between two fixtures with the same non-zero group the category and mask bits are not consulted:
// a positive group always collides, a negative one never does.
void GB2Node::setCollisionGroupIndex(int16_t group) {
    changeFilter(nullptr, [group](b2Filter& f) { f.groupIndex = group; });
}

// --- body state ----------------------------------------------------------------------------

void GB2Node::setBodyType(b2BodyType type) {
    // Guarded, as changing the type destroys contacts, which a running step is still using.
    if (m_body && !worldIsStepping("setBodyType")) m_body->SetType(type);
}
void GB2Node::setFixedRotation(bool fixed) {
    // Box2D also recomputes the mass data and zeroes the angular velocity when this value changes.
    if (m_body) m_body->SetFixedRotation(fixed);
}
void GB2Node::setBullet(bool bullet) {
    if (m_body) m_body->SetBullet(bullet);
}
void GB2Node::setActive(bool active) {
    // Guarded, as enabling or disabling a body adds or removes its fixtures in the broad phase.
    if (m_body && !worldIsStepping("setActive")) m_body->SetEnabled(active);
}
bool GB2Node::active() const {
    return m_body && m_body->IsEnabled();
}
bool GB2Node::isAwake() const {
    return m_body && m_body->IsAwake();
}
void GB2Node::awake() {
    if (m_body) m_body->SetAwake(true);
}
void GB2Node::setLinearDamping(float damping) {
    if (m_body) m_body->SetLinearDamping(damping);
}
void GB2Node::setAngularDamping(float damping) {
    if (m_body) m_body->SetAngularDamping(damping);
}
float GB2Node::mass() const {
    return m_body ? m_body->GetMass() : 0.0f;
}

// --- motion --------------------------------------------------------------------------------

void GB2Node::setLinearVelocity(const b2Vec2& velocity) {
    // The velocity setters need no stepping guard: they change only the body's own state, so a
    // contact callback may call them.
    if (m_body) m_body->SetLinearVelocity(velocity);  // Box2D ignores static bodies
}
b2Vec2 GB2Node::linearVelocity() const {
    return m_body ? m_body->GetLinearVelocity() : b2Vec2(0.0f, 0.0f);
}
void GB2Node::setAngularVelocity(float omega) {
    if (m_body) m_body->SetAngularVelocity(omega);
}
void GB2Node::applyLinearImpulse(const b2Vec2& impulse, const b2Vec2& point) {
    // The point is in world metres; away from the centre of mass the impulse also spins the body.
    // The final true wakes a sleeping body, which would otherwise ignore it.
    if (m_body) m_body->ApplyLinearImpulse(impulse, point, true);
}
void GB2Node::applyForce(const b2Vec2& force, const b2Vec2& point) {
    if (m_body) m_body->ApplyForce(force, point, true);
}

// --- position ------------------------------------------------------------------------------

void GB2Node::setTransform(const b2Vec2& position, float angle) {
    if (!m_body || worldIsStepping("setTransform")) return;
    // Put where it is already (a racket held still, frame after frame), a body would still
    // cost Box2D a broad-phase update of every fixture and a search for new contacts.
    const b2Vec2& now = m_body->GetPosition();
    // Compared exactly, without a tolerance, so even the smallest real move reaches Box2D.
    if (now.x != position.x || now.y != position.y || m_body->GetAngle() != angle)
        m_body->SetTransform(position, angle);
    // Box2D never collides two sleeping bodies: a body put onto another must be awake to notice.
    m_body->SetAwake(true);
}

void GB2Node::setPhysicsPosition(const b2Vec2& position) {
    // The sprite is moved here too, so it is in place before the next frame sync.
    if (m_visualNode) m_visualNode->setPosition(engine::Vec2(position.x * PTM_RATIO, position.y * PTM_RATIO));
    if (m_body) setTransform(position, m_body->GetAngle());
}

void GB2Node::setVisualPosition(const engine::Vec2& point) {
    if (m_visualNode) m_visualNode->setPosition(point);
    // The body keeps its angle; a point of (64, 32) pixels puts it at (2, 1) metres.
    if (m_body)
        setTransform(b2Vec2(point.x * kMetresPerPixel, point.y * kMetresPerPixel), m_body->GetAngle());
}

b2Vec2 GB2Node::physicsPosition() const {
    return m_body ? m_body->GetPosition() : b2Vec2(0.0f, 0.0f);
}

b2Vec2 GB2Node::worldCenter() const {
    return m_body ? m_body->GetWorldCenter() : b2Vec2(0.0f, 0.0f);
}

engine::Vec2 GB2Node::visualPosition() const {
    return m_visualNode ? m_visualNode->getPosition() : engine::Vec2();
}

float GB2Node::angle() const {
    if (!m_body) return 0.0f;
    const b2Rot& q = m_body->GetTransform().q;
    // The cache starts at rotation 0 with angle 0, a matching pair, so it is valid before the
    // first call. Taking the angle from the rotation also removes the full turns that the body's
    // own angle accumulates.
    if (q.s != m_angleOf.s || q.c != m_angleOf.c) {
        m_angleOf = q;
        m_angle = std::atan2(q.s, q.c);
    }
    return m_angle;
}

float GB2Node::widthInM() const {
    return m_visualNode ? m_visualNode->getContentSize().width * kMetresPerPixel : 0.0f;
}

// --- visual forwarding ---------------------------------------------------------------------

void GB2Node::setScale(float scale) {
    // Reaches only the sprite: neither the body's fixtures nor the scale of this node itself
    // change.
    if (m_visualNode) m_visualNode->setScale(scale);
}

void GB2Node::setVisible(bool visible) {
    if (m_visualNode) m_visualNode->setVisible(visible);
}

engine::Action* GB2Node::runAction(engine::Action* action) {
    // Without a sprite the action is not run and null comes back, so callers can't count on its
    // completion.
    return m_visualNode ? m_visualNode->runAction(action) : nullptr;
}

void GB2Node::stopAllActions() {
    if (m_visualNode) m_visualNode->stopAllActions();
}

void GB2Node::stopAction(engine::Action* action) {
    if (m_visualNode) m_visualNode->stopAction(action);
}

void GB2Node::setDisplayFrame(engine::SpriteFrame* frame) {
    // A null frame is ignored, so a lookup in setDisplayFrameNamed that yields none leaves the
    // current picture.
    if (m_visualNode && frame) m_visualNode->setDisplayFrame(frame);
}

void GB2Node::setDisplayFrameNamed(const std::string& frameName) {
    if (!m_visualNode) return;
    setDisplayFrame(engine::SpriteFrameCache::getInstance()->spriteFrameByName(frameName));
}

// --- attachment and lifetime ---------------------------------------------------------------

void GB2Node::setParent(engine::Node* parent) {
    // Removal (null) and adding without a visual leave everything as it is.
    if (!parent || !m_visualNode || m_visualNode->getParent() == parent) return;
    // No cleanup, unlike in deleteNow, as the sprite is only changing parents. The node's own
    // reference keeps it alive between the two.
    if (m_visualNode->getParent()) m_visualNode->removeFromParentAndCleanup(false);
    // The visual's own order when it was given one, else the order the node was added with.
    const int zOrder = m_visualNode->getZOrder() != 0 ? m_visualNode->getZOrder() : getZOrder();
    // With a sprite order of 0 and a node order of 5 the sprite is added at 5; with a sprite order
    // of 3 it is added at 3.
    parent->addChild(m_visualNode, zOrder, m_visualNode->getTag());
}

void GB2Node::destroyBody() {
    if (!m_body || worldIsStepping("destroyBody")) return;
    // hasInstance is asked first because sharedInstance would create a new engine, for instance
    // during teardown. Only the engine's own world has controllers that the body must leave.
    if (GB2Engine::hasInstance() && GB2Engine::sharedInstance()->getworld() == m_body->GetWorld()) {
        GB2Engine::sharedInstance()->destroyBody(m_body);
    } else {
        m_body->GetWorld()->DestroyBody(m_body);
    }
    // Makes a second call do nothing. Further bodies bound through setBodyNode are not destroyed
    // here.
    m_body = nullptr;
}

void GB2Node::deleteNow() {
    if (m_body && m_world && m_world->IsLocked()) {
        // Inside a contact callback: the engine finishes this after the step.
        setDeleteLater(true);
        // The sprite and body are both still in place when this returns; the engine's sync finds
        // the flag through the body's user data.
        return;
    }
    if (m_visualNode) {
        engine::Sprite* visual = m_visualNode;
        // Cleared first, so code run by the removal no longer finds a sprite on this node. The
        // reference taken in setVisualNode is dropped last and keeps the sprite alive through the
        // removal.
        m_visualNode = nullptr;
        visual->removeFromParentAndCleanup(true);
        visual->release();
    }
    // The node object itself survives, without sprite or body, so the engine may call deleteNow
    // again for a node it collected once per body.
    destroyBody();
}

void GB2Node::worldDestroyed(b2World* world) {
    // The set is being iterated, so a forgetBodies override must not create or destroy nodes.
    for (GB2Node* node : liveNodes()) {
        if (node->m_world == world) {
            node->m_world = nullptr;
            node->m_body = nullptr;
            // Called after the node's own pointers are cleared, so an override already sees no
            // world and no body, and must only drop its pointers, not destroy bodies.
            node->forgetBodies();
        }
    }
}

}  // namespace gbox2d
