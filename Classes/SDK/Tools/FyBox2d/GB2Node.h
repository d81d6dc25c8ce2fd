#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <string>

#include "GB2Object.h"
#include "engine/scene/Node.h"

namespace engine {
class Action;
class Sprite;
class SpriteFrame;
class String;
}  // namespace engine

namespace gbox2d {

// Pixels (design units) per metre.
constexpr float PTM_RATIO = 32.0f;
// Body angles are radians counter-clockwise; visual rotations degrees clockwise.
constexpr float kDegreesPerRadian = 57.29578f;

// Binds one Box2D body to one visual (a sprite) of the scene graph. The body's user data
// points back to the node; the visual follows the body after every physics step.
//
// The node's own place in the tree only carries its children (tail, shadow, halo): adding it
// to a parent adds the visual to that parent too, and removing it from its parent changes
// nothing. It leaves the screen through deleteNow() (or setDeleteLater() inside a contact).
class GB2Node : public engine::Node, public GB2Object {
public:
    // A node without a body.
    static GB2Node* node();
    // The node whose body this is, or null (a body without a node, or no body).
    // Box2D 2.4 offers no const access to user data. Inline: the frame sync asks for every body.
    static GB2Node* fromBody(const b2Body* body) {
        return body ? reinterpret_cast<GB2Node*>(const_cast<b2Body*>(body)->GetUserData().pointer) : nullptr;
    }
    // Makes contacts and frame syncs of `body` reach `node` (null: nobody), for the further
    // bodies an actor owns besides its own.
    static void setBodyNode(b2Body* body, GB2Node* node);
    ~GB2Node() override;

    // Fetches the world from GB2Engine; does not run engine::Node::init.
    bool init() override;
    // A body of `type` at the origin, filled with the named shape (none for null), shown by
    // `visual` (may be null). Subclasses call it from their own initialisers.
    bool initWithShapeNameAndSprite(const char* shapeName, b2BodyType type, engine::Sprite* visual);

    // The visual is retained while the node holds it.
    virtual engine::Sprite* getVisualNode() const { return m_visualNode; }
    virtual void setVisualNode(engine::Sprite* visual);
    virtual bool getDeleteLater() const { return m_deleteLater; }
    // When set, the engine calls deleteNow() right after its next step.
    virtual void setDeleteLater(bool deleteLater) { m_deleteLater = deleteLater; }
    virtual b2World* getWorld() const { return m_world; }
    virtual void setWorld(b2World* world) { m_world = world; }
    virtual b2Body* getBody() const { return m_body; }
    virtual void setBody(b2Body* body) { m_body = body; }
    virtual int getObjTag() const { return m_objTag; }
    virtual void setObjTag(int tag) { m_objTag = tag; }
    virtual int getAnimPhase() const { return m_animPhase; }
    virtual void setAnimPhase(int phase) { m_animPhase = phase; }
    virtual engine::String* getName() const { return m_name; }
    // Retained.
    virtual void setName(engine::String* name);
    // Moves the visual to the body (dt unused here; subclasses may use it).
    virtual void updateVisualFromPhysics(float dt);
    virtual b2Fixture* createFixture(const b2FixtureDef* def);
    const char* nameForObject() const override { return "GB2Node"; }

    int objectTag() const { return m_objectTag; }
    void setObjectTag(int tag) { m_objectTag = tag; }

    // --- shape -----------------------------------------------------------------------------
    // Replaces every fixture with those of the named shape (none for null) and puts the
    // visual's anchor point on the body origin.
    void setBodyShape(const char* shapeName);
    b2Fixture* addFixture(const b2FixtureDef* def) { return createFixture(def); }
    // A box of density 0 centred on `from` with half-widths `to - from` (metres).
    b2Fixture* addBoxFrom(const b2Vec2& from, const b2Vec2& to);

    // --- collision filter ------------------------------------------------------------------
    // The forms with a name touch only the fixtures of that name in the shape file.
    void setCollisionCategoryBits(uint16_t bits);
    void setCollisionCategoryBits(uint16_t bits, const std::string& fixtureName);
    void addCollisionCategoryBits(uint16_t bits);
    void addCollisionCategoryBits(uint16_t bits, const std::string& fixtureName);
    void clrCollisionCategoryBits(uint16_t bits);
    void clrCollisionCategoryBits(uint16_t bits, const std::string& fixtureName);
    void setCollisionMaskBits(uint16_t bits);
    void setCollisionMaskBits(uint16_t bits, const std::string& fixtureName);
    void addCollisionMaskBits(uint16_t bits);
    void addCollisionMaskBits(uint16_t bits, const std::string& fixtureName);
    void clrCollisionMaskBits(uint16_t bits);
    void clrCollisionMaskBits(uint16_t bits, const std::string& fixtureName);
    void setCollisionGroupIndex(int16_t group);
    // The fixture's name from the shape file; null when it has none.
    static const engine::String* fixtureName(const b2Fixture* fixture);

    // --- body state ------------------------------------------------------------------------
    void setBodyType(b2BodyType type);
    void setFixedRotation(bool fixed);
    void setBullet(bool bullet);
    void setActive(bool active);
    bool active() const;
    bool isAwake() const;
    // Wakes the body.
    void awake();
    void setLinearDamping(float damping);
    void setAngularDamping(float damping);
    float mass() const;

    // --- motion (metres, seconds) ----------------------------------------------------------
    void setLinearVelocity(const b2Vec2& velocity);
    b2Vec2 linearVelocity() const;
    void setAngularVelocity(float omega);
    void applyLinearImpulse(const b2Vec2& impulse, const b2Vec2& point);
    void applyForce(const b2Vec2& force, const b2Vec2& point);

    // --- position (each mover wakes the body) -----------------------------------------------
    void setTransform(const b2Vec2& position, float angle);
    // Metres; the visual goes to the same place in pixels.
    void setPhysicsPosition(const b2Vec2& position);
    // Pixels; the body goes to the same place in metres.
    void setVisualPosition(const engine::Vec2& point);
    b2Vec2 physicsPosition() const;
    b2Vec2 worldCenter() const;
    engine::Vec2 visualPosition() const;
    // Within (-pi, pi].
    float angle() const;
    float getAngle() const { return angle(); }
    float widthInM() const;

    // --- visual forwarding -----------------------------------------------------------------
    void setScale(float scale) override;
    void setVisible(bool visible) override;
    engine::Action* runAction(engine::Action* action);
    void stopAllActions();
    void stopAction(engine::Action* action);
    void setDisplayFrame(engine::SpriteFrame* frame);
    void setDisplayFrameNamed(const std::string& frameName);

    // --- attachment and lifetime -----------------------------------------------------------
    // Adds the visual to `parent` with its own tag, and its own z order when that is not 0 (else
    // the order the node was added with); records no parent.
    void setParent(engine::Node* parent) override;
    // Destroys the body (leaving every controller first); nothing without a body.
    void destroyBody();
    // Removes the visual from its parent with cleanup, then destroys the body.
    void deleteNow();
    // The world is going away: every node of it keeps its visual and loses world and body.
    static void worldDestroyed(b2World* world);

    const char* typeName() const override { return "GB2Node"; }

protected:
    GB2Node() = default;
    // The world went away with every body in it: a subclass clears the further bodies it owns.
    virtual void forgetBodies() {}

private:
    template <class Change>
    void changeFilter(const std::string* fixtureName, Change change);
    bool worldIsStepping(const char* what) const;

    engine::Sprite* m_visualNode = nullptr;
    bool m_deleteLater = false;
    b2World* m_world = nullptr;
    b2Body* m_body = nullptr;
    int m_objTag = -1;
    int m_animPhase = 0;
    engine::String* m_name = nullptr;
    int m_objectTag = 0;
    // The last rotation turned into an angle: a body at rest is synced every frame, and the
    // arc tangent is the dearest part of that.
    mutable b2Rot m_angleOf = b2Rot(0.0f);
    mutable float m_angle = 0.0f;
};

}  // namespace gbox2d
