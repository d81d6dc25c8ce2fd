/*
 * Assembles a player from a physics body and a puppet of sprites chosen by the equipped items,
 * then walks, jumps and decorates it. Walking places the body directly, step by step, while a jump
 * gives it a velocity and leaves the arc to Box2D. m_bInAir blocks another jump until a wall
 * contact clears it, and m_bStunned stops walking and jumping alike. The shadow and the halos are
 * not parts of the puppet, so update() brings them to the drawn position each frame. For player 2
 * the skill's number also raises the chance to jump.
 */
#include "match/actors/FyGamePlayer.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "FyAudioManager.h"
#include "FyGameUtils.h"
#include "GB2CollisionRegistry.h"
#include "GB2ContactCallback.h"
#include "data/FyEquipType.h"
#include "data/FyPublicData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"
#include "match/actors/FyGameBanana.h"

using gbox2d::GB2Collision;
using gbox2d::GB2ContactCallback;
using gbox2d::GB2Node;
using gbox2d::PTM_RATIO;

namespace {
bool registerHandlers() {
    auto* registry = gbox2d::GB2CollisionRegistry::sharedInstance();
    registry->registerCollision(
        "FyGamePlayer::beginContactWithFyGameWall",
        new GB2ContactCallback<FyGamePlayer>(&FyGamePlayer::beginContactWithFyGameWall));
    return registry->registerCollision(
        "FyGamePlayer::beginContactWithFyGameBanana",
        new GB2ContactCallback<FyGamePlayer>(&FyGamePlayer::beginContactWithFyGameBanana));
}
// Registers both handlers as a side effect of initialising a constant that nothing reads.
[[maybe_unused]] const bool s_handlersRegistered = registerHandlers();

// A uniform draw in [0, 1) from the game's one random source. Kept in double: in float the
// largest draws round up to 1.
double uniformRandom() {
    // lrand48() yields 0 to 2147483647, and dividing by 2147483648 keeps the largest draw just
    // below 1. A chance of 1 or more therefore succeeds every time.
    return static_cast<double>(lrand48()) * (1.0 / 2147483648.0);
}
}  // namespace

FyGamePlayer* FyGamePlayer::create(bool isPlayer1, std::string name) {
    auto* player = new FyGamePlayer(isPlayer1);
    if (player->initPlayer(isPlayer1, name)) {
        player->autorelease();
        return player;
    }
    delete player;
    return nullptr;
}

FyGamePlayer::FyGamePlayer(bool isPlayer1) : m_bHitDone(isPlayer1) {}

FyGamePlayer::~FyGamePlayer() {
    releasePoseAnimations();
    releaseSkillEffects();
    // Gives back the references taken in createHalo(). Either pointer is null when its animation
    // could not be made.
    for (engine::Action* animation : {m_pHalo1Animation, m_pHalo2Animation}) {
        if (animation) animation->release();
    }
}

bool FyGamePlayer::initPlayer(bool isPlayer1, const std::string& /*name*/) {
    m_winSize = engine::Director::getInstance()->getWinSize();
    if (!initWithShapeNameAndSprite("player1", b2_dynamicBody, FyGameUtils::createSprite("player1.png"))) {
        return false;
    }
    awake();
    // Must come before initPlayerEquipment(): addPart() reads this member, not a parameter, to
    // find whose equipment to draw.
    m_bIsPlayer1 = isPlayer1;
    initPlayerProperty(isPlayer1);
    initPlayerEquipment(isPlayer1);

    m_pKickoffBall = FyGameUtils::createSprite("shuttlecock3.png");
    if (m_pKickoffBall) {
        m_pKickoffBall->setRotation(45.0f);
        m_pKickoffBall->setPosition(engine::Vec2(60.0f, 60.0f));
        // Player 1 starts with the shuttlecock in hand; for player 2 the same sprite stays hidden
        // until setKickoff() or setSuperHitReady() shows it.
        m_pKickoffBall->setVisible(isPlayer1);
        if (getVisualNode()) getVisualNode()->addChild(m_pKickoffBall);
    }
    // Group -1: players never touch each other nor the shuttlecock.
    setCollisionGroupIndex(-1);
    // Keeps the body upright; otherwise an off-centre knock would tip the whole figure over.
    setFixedRotation(true);
    createShadow();
    scheduleUpdate();
    // The number of the equipped hero is used as the skill without any table: hero 3 gives
    // SkillFog. Reordering the heroes or the enum would swap the skills.
    m_eSkillType =
        static_cast<FySkillType>(FyPublicData::getInstance()->getCheckedEquip(isPlayer1, FyEquipTypeHero));
    createHalo();
    return true;
}

void FyGamePlayer::initPlayerProperty(bool isPlayer1) {
    const FyPlayerProperty* property = FyPublicData::getInstance()->getPlayerProperty(isPlayer1);
    // Without a property record, speed, power and handling keep the values they had at
    // construction.
    if (!property) return;
    // Speed is in pixels per sixtieth of a second (see stepLength()), and 5 is the floor under it:
    // a property of 2 gives 7.
    m_fSpeed = property->speed + 5.0f;
    m_fPower = property->power;
    m_fHanding = property->handing;
}

// Puts the number of the equipped item of this kind into the pattern, so "head%04d.png" with item
// 3 loads head0003.png. Returns null when the picture is missing, which callers check before they
// place the part.
engine::Sprite* FyGamePlayer::addPart(const char* pattern, int kind, const engine::Vec2& anchor,
                                      engine::Node* parent, int tag, int order) {
    char frame[64];
    std::snprintf(frame, sizeof frame, pattern,
                  FyPublicData::getInstance()->getCheckedEquip(m_bIsPlayer1, kind));
    engine::Sprite* part = FyGameUtils::createSprite(frame);
    if (!part) return nullptr;
    part->setAnchorPoint(anchor);
    if (parent) parent->addChild(part, order, tag);
    return part;
}

void FyGamePlayer::initPlayerEquipment(bool /*isPlayer1*/) {
    engine::Sprite* body = getVisualNode();
    if (body) body->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    // Table order is drawing order: head first, right arm last.
    m_pHead = addPart("head%04d.png", FyEquipTypeHero, engine::Vec2(0.56f, 0.21f), body, 0);
    if (engine::Sprite* hat = addPart("g_h%04d.png", FyEquipTypeHat, engine::Vec2(0.5f, 0.5f), m_pHead, 12)) {
        hat->setPosition(engine::Vec2(48.0f, 64.0f));
    }
    m_pArmL = addPart("arm_L%04d.png", FyEquipTypeClothes, engine::Vec2(0.5f, 0.82f), body, 3);
    // A sprite turns about its anchor and takes its children along. With the hand under the arm,
    // and the racket under the right hand, turning an arm swings everything it holds; the feet
    // hang from the legs in the same way.
    m_pHandL = addPart("hand_L%04d.png", FyEquipTypeClothes, engine::Vec2(0.45f, 0.65f), m_pArmL, 4, 10);
    if (m_pHandL) m_pHandL->setPosition(engine::Vec2(4.0f, 2.0f));
    m_pLegL = addPart("leg_L%04d.png", FyEquipTypePants, engine::Vec2(0.58f, 0.654f), body, 7);
    m_pFootL = addPart("foot_L%04d.png", FyEquipTypeShoes, engine::Vec2(0.25f, 0.91f), m_pLegL, 9);
    m_pLegR = addPart("leg_R%04d.png", FyEquipTypePants, engine::Vec2(0.6f, 0.7225f), body, 8);
    m_pFootR = addPart("foot_R%04d.png", FyEquipTypeShoes, engine::Vec2(0.32f, 0.934f), m_pLegR, 10);
    m_pTrunk = addPart("trunk%04d.png", FyEquipTypeClothes, engine::Vec2(0.5f, 0.906f), body, 1);
    // An anchor above 1 puts the turning point outside the picture, here 13 percent of its height
    // beyond the top edge.
    m_pButtock = addPart("buttock%04d.png", FyEquipTypePants, engine::Vec2(0.5f, 1.13f), body, 6);
    m_pArmR = addPart("arm_R%04d.png", FyEquipTypeClothes, engine::Vec2(0.5f, 0.82f), body, 2);
    m_pHandR = addPart("hand_R%04d.png", FyEquipTypeClothes, engine::Vec2(0.575f, 0.82f), m_pArmR, 5, 10);
    if (m_pHandR) m_pHandR->setPosition(engine::Vec2(5.0f, 3.0f));
    // The negative order draws the racket behind the hand that holds it.
    m_pRacket = addPart("racket%04d.png", FyEquipTypeRacket, engine::Vec2(0.29f, 0.1f), m_pHandR, 11, -1);
    if (m_pRacket) {
        m_pRacket->setPosition(engine::Vec2(7.0f, 4.0f));
        m_pRacket->setRotation(60.0f);
    }
    setType(PlayerStand);
}

void FyGamePlayer::createShadow() {
    m_pShadow = FyGameUtils::createSprite("projection.png");
    if (!m_pShadow) return;
    m_pShadow->setPosition(engine::Vec2(visualPosition().x, 163.0f));
    addChild(m_pShadow);
}

void FyGamePlayer::createHalo() {
    const float frameTime = 1.0f / 6.0f;
    auto make = [frameTime](const char* first, const char* prefix, int frames, engine::Action*& animation) {
        engine::Sprite* halo = FyGameUtils::createSprite(first);
        if (!halo) return halo;
        if (engine::Animate* animate = FyGameUtils::createAnimate(prefix, 0, frames, frameTime)) {
            animation = engine::RepeatForever::create(animate);
            // stopAction() drops the node's reference, so without this one the animation would be
            // freed the first time the halo is hidden and could not be run again.
            animation->retain();
        }
        halo->setVisible(false);
        return halo;
    };
    m_pHalo2 = make("halo0100.png", "halo01", 7, m_pHalo2Animation);
    if (m_pHalo2) {
        m_pHalo2->setPosition(visualPosition());
        addChild(m_pHalo2);
    }
    m_pHalo1 = make("halo0000.png", "halo00", 8, m_pHalo1Animation);
    if (m_pHalo1) {
        m_pHalo1->setPosition(visualPosition());
        addChild(m_pHalo1);
    }
}

void FyGamePlayer::showHalo(engine::Sprite* halo, engine::Action* animation, bool shown) {
    // Visibility also stands for "the animation is running". The test keeps the same action from
    // being started twice, so a halo must be shown and hidden only through this method.
    if (!halo || halo->isVisible() == shown) return;
    halo->setVisible(shown);
    if (!animation) return;
    if (shown) {
        halo->runAction(animation);
    } else {
        halo->stopAction(animation);
    }
}

// --- per frame -------------------------------------------------------------------------------

void FyGamePlayer::update(float /*dt*/) {
    setShadow();
    const engine::Vec2 p = visualPosition();
    const engine::Vec2 haloAt(p.x, p.y + 55.0f);
    // One branch is enough, because setHalo1() and setHalo2() each hide the other halo.
    if (m_pHalo1 && m_pHalo1->isVisible()) {
        m_pHalo1->setPosition(haloAt);
    } else if (m_pHalo2 && m_pHalo2->isVisible()) {
        m_pHalo2->setPosition(haloAt);
    }
}

void FyGamePlayer::setShadow() {
    if (!m_pShadow) return;
    const engine::Vec2 p = visualPosition();
    // Only x follows the player, the shadow stays at floor level. Its size shrinks evenly with
    // height: at y = 275 the scale is (150 - 75) / 150 = 0.5.
    m_pShadow->setPosition(engine::Vec2(p.x, kShadowY));
    // Full size standing on the floor (origin at 200), gone at 350.
    m_pShadow->setScale((150.0f - (p.y - 200.0f)) / 150.0f);
}

void FyGamePlayer::updateVisualFromPhysics(float dt) {
    // While the flag is off the sprite is not moved to the body's place, although the body itself
    // goes on being simulated.
    if (m_bUpdatePhysics) GB2Node::updateVisualFromPhysics(dt);
}

void FyGamePlayer::setVisible(bool visible) {
    GB2Node::setVisible(visible);
    if (m_pShadow) m_pShadow->setVisible(visible);
}

// --- walking ---------------------------------------------------------------------------------

float FyGamePlayer::stepLength(float dt, float distance, bool byDistance) const {
    // Scaling by dt makes the pace independent of the frame rate: speed 7 gives 7 pixels at 60
    // frames a second and 14 at 30. With byDistance and a target 4 pixels away the step is 4.
    const float normalStep = m_fSpeed * dt * 60.0f;
    // A step towards a target never overshoots it, and skills do not change it.
    if (byDistance) return std::min(std::fabs(distance), normalStep);
    return m_fSpeedFactor * normalStep;
}

// Player 1 is held back short of the net, player 2 at the rear of the right half. A step that
// would pass the limit is dropped whole, not shortened: with a limit of 440, a player at 436 with
// a step of 7 stays at 436. The running pose is set even then.
void FyGamePlayer::moveRight(float dt, float distance, bool byDistance) {
    if (m_bStunned) return;
    setType(PlayerRun);
    const float x = visualPosition().x + stepLength(dt, distance, byDistance);
    const float limit = m_bIsPlayer1 ? m_winSize.width / 2 - kNetGap : m_winSize.width / 2 + kBackLimit;
    if (x > limit || !canMove(x)) return;
    stepTo(x);
}

void FyGamePlayer::moveLeft(float dt, float distance, bool byDistance) {
    if (m_bStunned) return;
    setType(PlayerRun);
    const float x = visualPosition().x - stepLength(dt, distance, byDistance);
    // The mirror of moveRight(): here player 1 meets the rear limit and player 2 the gap at the
    // net.
    const float limit = m_bIsPlayer1 ? m_winSize.width / 2 - kBackLimit : m_winSize.width / 2 + kNetGap;
    if (x < limit || !canMove(x)) return;
    stepTo(x);
}

void FyGamePlayer::stepTo(float x) {
    // Converts pixels to metres and hands the present height back, so a step taken in mid-air
    // changes x alone.
    setTransform(b2Vec2(x / PTM_RATIO, visualPosition().y / PTM_RATIO), 0.0f);
}

bool FyGamePlayer::canMove(float x) const {
    // Measures from the place the step would reach, not from where the player stands, and treats
    // both sides of the effect alike. With no effect the whole range is open.
    return !m_pEffect || std::fabs(x - m_pEffect->getPositionX()) > kEffectReach;
}

// --- jumping ---------------------------------------------------------------------------------

void FyGamePlayer::checkJump() {
    // Has to run before jump(), which only reads the result. Player 1 may always jump; player 2
    // depends on a fresh draw at each call.
    if (m_bIsPlayer1) {
        m_bCanJump = true;
        return;
    }
    const double r = uniformRandom();
    engine::logDebug("jump random %.2f", r);
    // Each skill number adds one step to the base chance. The + 1 gives even SkillFist (0) one
    // step, and SkillIce (9) gets ten.
    m_bCanJump = (static_cast<double>(m_eSkillType) + 1.0) / FyCourt::kOpponentChanceSteps +
                     FyCourt::kOpponentJumpChance >=
                 r;
}

void FyGamePlayer::jump() {
    if (m_bInAir || !m_bCanJump || m_bStunned) return;
    if (b2Body* body = getBody()) {
        // The whole velocity: a player knocked sideways goes straight up.
        body->SetLinearVelocity(b2Vec2(0.0f, kJumpSpeed));
        body->SetAwake(true);
    }
    m_bInAir = true;
}

void FyGamePlayer::beginContactWithFyGameWall(GB2Node* /*other*/, GB2Collision* /*collision*/) {
    // Lowers the flag that jump() and setHalo2() raise, which makes a jump possible again.
    m_bInAir = false;
}

// --- hitting and serving ---------------------------------------------------------------------

bool FyGamePlayer::isHitSuccess() const {
    // Similar to the draw in checkJump() but without the + 1, so SkillFist has the bare base
    // chance and SkillIce nine steps more.
    return static_cast<double>(m_eSkillType) / FyCourt::kOpponentChanceSteps + FyCourt::kOpponentHitChance >
           uniformRandom();
}

void FyGamePlayer::setKickoff(bool show) {
    if (m_pKickoffBall) m_pKickoffBall->setVisible(show);
}

void FyGamePlayer::setKickOffReady() {
    removeBananas();
    resumeSpeed();
    // Set after resumeSpeed(), so the rally starts at the normal step length whatever that call
    // leaves in the factor.
    m_fSpeedFactor = 1.0f;
}

// --- super hit -------------------------------------------------------------------------------

void FyGamePlayer::setHalo1() {
    FyAudioManager* audio = FyAudioManager::getInstance();
    // Only player 1's halo is heard, and only with the sound switched on.
    if (m_bIsPlayer1 && audio->isSoundSwitch()) audio->playGameEffect("sound/superClick.ogg");
    showHalo(m_pHalo1, m_pHalo1Animation, true);
    showHalo(m_pHalo2, m_pHalo2Animation, false);
}

void FyGamePlayer::setHalo2() {
    showHalo(m_pHalo1, m_pHalo1Animation, false);
    showHalo(m_pHalo2, m_pHalo2Animation, true);
    // Marks the player as in the air without any jump, so jump() refuses until a new wall contact
    // begins.
    m_bInAir = true;
}

void FyGamePlayer::removeHalo() {
    showHalo(m_pHalo1, m_pHalo1Animation, false);
    showHalo(m_pHalo2, m_pHalo2Animation, false);
}

void FyGamePlayer::setSuperHitReady() {
    if (!m_pKickoffBall) return;
    m_pKickoffBall->setVisible(true);
    m_pKickoffBall->setRotation(135.0f);
}

void FyGamePlayer::setSuperHitFinish() {
    removeHalo();
    if (!m_pKickoffBall) return;
    m_pKickoffBall->setVisible(false);
    // The same sprite serves for the kick-off and the super hit, so the angle from initPlayer()
    // must be restored or the next serve would show it at 135 degrees.
    m_pKickoffBall->setRotation(45.0f);
}

namespace {
// Widens box to cover the node and everything below it, in world coordinates. A hidden node takes
// its whole branch out; a visible node that is not a sprite adds nothing itself, but its children
// are still visited.
void addDrawnBox(const engine::Node* node, engine::Rect& box, bool& any) {
    if (!node->isVisible()) return;
    if (dynamic_cast<const engine::Sprite*>(node)) {
        const engine::Rect own =
            node->nodeToWorldTransform().applyToRect(engine::Rect(engine::Vec2(), node->getContentSize()));
        // The first box is taken as it is. Joining it with the empty starting rectangle would
        // stretch the result to the point (0, 0).
        if (any) {
            const float minX = std::min(box.getMinX(), own.getMinX()),
                        minY = std::min(box.getMinY(), own.getMinY());
            const float maxX = std::max(box.getMaxX(), own.getMaxX()),
                        maxY = std::max(box.getMaxY(), own.getMaxY());
            // Spans of 100 to 140 and 120 to 200 join to x = 100 with a width of 100.
            box = engine::Rect(minX, minY, maxX - minX, maxY - minY);
        } else {
            box = own;
            any = true;
        }
    }
    for (const engine::Node* child : node->getChildren()) addDrawnBox(child, box, any);
}
}  // namespace

engine::Rect FyGamePlayer::getPartsBox() const {
    engine::Rect box;
    bool any = false;
    if (const engine::Sprite* visual = getVisualNode()) {
        // The parts carry their tags (0 the head ... 8 the right leg); the sign and effects none.
        for (const engine::Node* part : visual->getChildren()) {
            // The tag is tested on direct children only; whatever hangs from a part, such as the
            // hat or the racket, counts through the recursion. With no visible part the result is
            // an empty rectangle.
            if (part->getTag() >= 0) addDrawnBox(part, box, any);
        }
    }
    return box;
}

void FyGamePlayer::showTip() {
    const bool chinese = engine::getCurrentLanguage() == engine::LanguageType::Chinese;
    engine::Sprite* tip = FyGameUtils::createSprite(chinese ? "1player_cn.png" : "1player.png");
    if (!tip || !getVisualNode()) return;
    tip->setPosition(engine::Vec2(0.0f, 220.0f));
    tip->setScale(0.1f);
    // Added without a tag, which keeps the sign out of getPartsBox().
    getVisualNode()->addChild(tip);
    // Waits 1 s at a tenth of its size, grows for 0.3 s, stays 3 s and fades for 0.5 s: 4.8 s in
    // all.
    tip->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f),
                                            engine::ScaleTo::create(0.3f, 1.0f),
                                            engine::DelayTime::create(3.0f), engine::FadeOut::create(0.5f)));
}
