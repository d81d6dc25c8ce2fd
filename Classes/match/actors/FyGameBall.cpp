/*
 * Simulates the shuttlecock as two pinned bodies and turns its contacts into rally decisions. The
 * contact callbacks run inside the physics step and only set marks in m_contacts; the handle calls
 * read and clear them afterwards. A floor contact, a long rest on the net and a head that has
 * fallen asleep all lead to land(), where the shared ballLanded flag lets one landing through per
 * rally. The head carries the velocity and the reported position, while the skirt's body gives the
 * tail its place.
 */
#include "match/actors/FyGameBall.h"

#include <cmath>

#include "FyGameUtils.h"
#include "GB2CollisionRegistry.h"
#include "GB2ContactCallback.h"
#include "GB2Engine.h"
#include "data/FyPublicData.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/Sprite.h"
#include "match/FyMatch.h"
#include "match/actors/FyGameBanana.h"
#include "match/actors/FyGameNet.h"

using gbox2d::GB2Collision;
using gbox2d::GB2ContactCallback;
using gbox2d::GB2Node;
using gbox2d::PTM_RATIO;

namespace {
// The keys follow one pattern: the receiving class, then beginContactWith and the class that was
// met. They are plain strings, so the compiler says nothing when a class or method is renamed and
// its key is not.
bool registerHandlers() {
    auto* registry = gbox2d::GB2CollisionRegistry::sharedInstance();
    registry->registerCollision(
        "FyGameBall::beginContactWithFyGameRacket",
        new GB2ContactCallback<FyGameBall>(&FyGameBall::beginContactWithFyGameRacket));
    registry->registerCollision(
        "FyGameBall::beginContactWithFyGameBanana",
        new GB2ContactCallback<FyGameBall>(&FyGameBall::beginContactWithFyGameBanana));
    registry->registerCollision("FyGameBall::beginContactWithFyGameNet",
                                new GB2ContactCallback<FyGameBall>(&FyGameBall::beginContactWithFyGameNet));
    return registry->registerCollision(
        "FyGameBall::beginContactWithFyGameWall",
        new GB2ContactCallback<FyGameBall>(&FyGameBall::beginContactWithFyGameWall));
}
// Nothing reads this constant; initialising it is what runs the registration at program start.
[[maybe_unused]] const bool s_handlersRegistered = registerHandlers();
}  // namespace

FyGameBall* FyGameBall::create() {
    auto* ball = new FyGameBall();
    if (ball->initShuttlecock()) {
        ball->autorelease();
        return ball;
    }
    delete ball;
    return nullptr;
}

FyGameBall::~FyGameBall() {
    // The head belongs to this ball; a world that has already gone took it along.
    if (m_pHeadBody && getWorld() && !getWorld()->IsLocked()) {
        // The link to this node goes first: destroying a body ends its contacts, and a callback
        // during that must not find a ball that is half destroyed. The joint disappears with the
        // body.
        GB2Node::setBodyNode(m_pHeadBody, nullptr);
        gbox2d::GB2Engine::sharedInstance()->destroyBody(m_pHeadBody);
    }
}

bool FyGameBall::initShuttlecock() {
    if (!GB2Node::init()) return false;
    engine::Sprite* sprite = FyGameUtils::createSprite("shuttlecock2.png");
    if (!initWithShapeNameAndSprite("shuttlecock2", b2_dynamicBody, sprite)) return false;
    // The skirt first: neither body may touch the other, nor the players (group -1 too).
    setCollisionGroupIndex(-1);
    createHead();
    // Both bodies name this one node as their owner, so GB2Node::fromBody() finds the ball from
    // the skirt as well as from the head.
    setBodyNode(getBody(), this);
    setBodyNode(m_pHeadBody, this);
    createTail();
    // Comes after createTail(), because setVisible() passes the state on only to a tail that
    // already exists.
    setVisible(false);
    return true;
}

void FyGameBall::createHead() {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(0.0f, 0.0f);
    def.angle = 0.0f;
    def.allowSleep = true;
    def.awake = true;
    def.enabled = true;
    def.gravityScale = 1.0f;
    m_pHeadBody = getWorld()->CreateBody(&def);

    b2CircleShape circle;
    circle.m_radius = kHeadRadius;
    circle.m_p.Set(0.0f, 0.0f);
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = kHeadDensity;
    fixture.friction = 0.0f;
    fixture.restitution = 0.0f;
    fixture.isSensor = false;
    fixture.filter.categoryBits = 1;
    fixture.filter.maskBits = 0xFFFF;
    // In Box2D an equal negative group forbids the collision whatever the category and mask bits
    // say, so the open mask of 0xFFFF does not bring the skirt or the players back in.
    fixture.filter.groupIndex = -1;
    m_pHeadBody->CreateFixture(&fixture);

    // The pin keeps the head's centre on the skirt's origin; the skirt turns freely about it.
    b2RevoluteJointDef joint;
    // Initialize() converts the world anchor into a local point of each body from where they stand
    // now, so both bodies have to be in place before this call.
    joint.Initialize(getBody(), m_pHeadBody, m_pHeadBody->GetWorldCenter());
    joint.enableLimit = false;
    joint.enableMotor = false;
    joint.collideConnected = false;
    getWorld()->CreateJoint(&joint);
}

void FyGameBall::createTail() {
    // The streak's picture lives in an atlas; a loose file is the fall-back.
    const char* picture = "shuttlecockeff.png";
    const engine::Color3B white(255, 255, 255);
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->findSpriteFrame(picture);
    m_pTail = frame ? engine::MotionStreak::createWithSpriteFrame(0.2f, 14.0f, 20.0f, white, frame)
                    : engine::MotionStreak::create(0.2f, 14.0f, 20.0f, white, picture);
    // A missing tail is not an error: the ball works without one, and the methods that move or
    // show the tail test the pointer first.
    if (!m_pTail) return;
    m_pTail->setPosition(engine::Vec2(getLocationX(), getLocationY()));
    m_pTail->setBlendFunc(engine::BlendFunc::ADDITIVE);
    addChild(m_pTail);
}

// Turns the offset (0, 40) by the skirt's angle, which gives (-40 sin, 40 cos). Upright, the tail
// is 40 pixels above the origin; after a quarter turn anticlockwise it is 40 pixels to the left.
engine::Vec2 FyGameBall::tailPoint() const {
    const b2Vec2 origin = physicsPosition();
    // The body's rotation already holds the sine and cosine of its angle.
    const b2Rot q = getBody() ? getBody()->GetTransform().q : b2Rot(0.0f);
    return engine::Vec2(origin.x * PTM_RATIO - kTailOffset * q.s, origin.y * PTM_RATIO + kTailOffset * q.c);
}

void FyGameBall::setTransform(const b2Vec2& position, float angle) {
    GB2Node::setTransform(position, angle);
    if (m_pHeadBody && !(getWorld() && getWorld()->IsLocked())) {
        m_pHeadBody->SetTransform(position, angle);
        // SetTransform() does not wake a body. A head left asleep would hang where it was put, and
        // landIfAtRest() would take it for one that had come to rest.
        m_pHeadBody->SetAwake(true);
    }
    if (m_pTail) {
        m_pTail->setPosition(tailPoint());
        m_pTail->reset();
    }
}

void FyGameBall::updateVisualFromPhysics(float dt) {
    GB2Node::updateVisualFromPhysics(dt);
    if (m_pTail && getBody()) m_pTail->setPosition(tailPoint());
    checkRestingOnNet();
}

namespace {
bool touchesNet(b2Body* body) {
    if (!body) return false;
    for (b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
        // The contact list also holds pairs whose bounding boxes merely overlap, so IsTouching()
        // is needed to pick out real contact.
        if (edge->contact->IsTouching() && dynamic_cast<FyGameNet*>(GB2Node::fromBody(edge->other)))
            return true;
    }
    return false;
}

bool isStill(const b2Body* body) {
    // Compares squares to save the root: the limit is 0.05 squared, 0.0025. A missing body counts
    // as still, so it does not block the test for the other one.
    return !body ||
           body->GetLinearVelocity().LengthSquared() < FyGameBall::kStillSpeed * FyGameBall::kStillSpeed;
}
}  // namespace

void FyGameBall::checkRestingOnNet() {
    // Lying still on the net tape, the shuttlecock would never reach the floor and the rally
    // would never end: that is a landing on the half it rests over.
    const bool resting =
        isStill(getBody()) && isStill(m_pHeadBody) && (touchesNet(getBody()) || touchesNet(m_pHeadBody));
    // Counts frames in a row; one frame of movement or without contact starts again from 0.
    m_nFramesOnNet = resting ? m_nFramesOnNet + 1 : 0;
    // The count keeps rising past the limit, so a landing that land() refuses during a locked hit
    // is tried again on the next frame. Once it has counted, ballLanded turns the repeats away.
    if (m_nFramesOnNet >= kNetRestFrames) land();
}

void FyGameBall::setVisible(bool visible) {
    GB2Node::setVisible(visible);
    if (m_pTail) m_pTail->setVisible(visible);
}

void FyGameBall::setLinearVelocity(const b2Vec2& velocity) {
    GB2Node::setLinearVelocity(b2Vec2(0.0f, 0.0f));
    if (m_pHeadBody) m_pHeadBody->SetLinearVelocity(velocity);
}

void FyGameBall::setActive(bool active) {
    // Box2D does not allow bodies to be enabled or disabled during a step. The early return also
    // leaves m_bInactive alone, so the flag does not claim a change the bodies never made.
    if (getWorld() && getWorld()->IsLocked()) {
        engine::log("FyGameBall setActive refused while the world is stepping");
        return;
    }
    GB2Node::setActive(active);
    if (m_pHeadBody) m_pHeadBody->SetEnabled(active);
    m_bInactive = !active;
}

void FyGameBall::setKickOffReady() {
    setAlive(true);
    setLinearVelocity(b2Vec2(0.0f, 0.0f));
}

float FyGameBall::getLocationX() const {
    return m_pHeadBody ? m_pHeadBody->GetPosition().x * PTM_RATIO : 0.0f;
}

float FyGameBall::getLocationY() const {
    return m_pHeadBody ? m_pHeadBody->GetPosition().y * PTM_RATIO : 0.0f;
}

// Drops the pointer without destroying the body. After this getLocationX() and getLocationY()
// return 0, and the destructor leaves the head alone.
void FyGameBall::forgetBodies() {
    m_pHeadBody = nullptr;
}

void FyGameBall::beginContactWithFyGameWall(GB2Node* /*other*/, GB2Collision* /*collision*/) {
    m_contacts.landed = true;
}

void FyGameBall::beginContactWithFyGameBanana(GB2Node* other, GB2Collision* /*collision*/) {
    // A peel lying on the floor would hold the shuttlecock up until it fades: that is a landing.
    auto* peel = dynamic_cast<FyGameBanana*>(other);
    if (peel && peel->isOnFloor()) m_contacts.landed = true;
}

void FyGameBall::handleLanding() {
    if (!m_contacts.landed) return;
    // Cleared before land() is asked, so a refused landing is dropped and not kept for the next
    // step; landIfAtRest() is what catches such a ball later.
    m_contacts.landed = false;
    land();
}

void FyGameBall::handleNet() {
    FyGameNet* net = m_contacts.net;
    m_contacts.net = nullptr;
    if (net) net->playNetAction();
}

void FyGameBall::handleRacket() {
    if (!m_contacts.racket) return;
    m_contacts.racket = false;
    const FyPublicData* data = FyPublicData::getInstance();
    if (m_bAlive && !data->ballLanded && !data->hitLocked) {
        engine::logDebug("FyGameBall beginContactWithFyGameRacket----------------->");
    }
}

void FyGameBall::land() {
    FyPublicData* data = FyPublicData::getInstance();
    if (data->ballLanded || m_bInactive || data->hitLocked) return;
    engine::logDebug("FyGameBall beginContactWithScreenWall----------------->");
    // Set before the point is announced, so a call that comes back here while the point is handled
    // returns at the test above.
    data->ballLanded = true;
    const float halfWidth = engine::Director::getInstance()->getWinSize().width / 2.0f;
    // The drawn sprite's x decides the side; the head's position is used only when there is no
    // sprite.
    const float x = getVisualNode() ? getVisualNode()->getPositionX() : getLocationX();
    // The point goes to the player on the other half. In a window 960 wide the middle is 480: x =
    // 700 is player 2's half, so player 1 scores, and exactly 480 goes to player 2.
    const Side winner = x > halfWidth ? Side::Player1 : Side::Player2;
    if (m_pMatch) {
        m_pMatch->pointWon(winner);
    } else {
        engine::NotificationCenter::getInstance()->postNotification(FyMatch::pointNotification(winner));
    }
}

bool FyGameBall::landIfAtRest() {
    // The physics engine lets a body sleep once it has been still for half a second.
    if (!m_pHeadBody || m_bInactive || !m_bAlive || !m_pHeadBody->IsEnabled() || m_pHeadBody->IsAwake()) {
        return false;
    }
    if (FyPublicData::getInstance()->ballLanded) return false;
    engine::log("FyGameBall came to rest unlanded at (%.0f, %.0f)", getLocationX(), getLocationY());
    land();
    // land() may still refuse because a hit is locked, so the answer is read from the flag; on
    // false the caller can ask again later.
    return FyPublicData::getInstance()->ballLanded;
}

void FyGameBall::beginContactWithFyGameNet(GB2Node* other, GB2Collision* /*collision*/) {
    if (auto* net = dynamic_cast<FyGameNet*>(other)) m_contacts.net = net;
}

void FyGameBall::beginContactWithFyGameRacket(GB2Node* /*other*/, GB2Collision* /*collision*/) {
    m_contacts.racket = true;
}
