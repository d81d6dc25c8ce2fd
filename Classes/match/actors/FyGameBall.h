#pragma once

#include "GB2Node.h"
#include "match/actors/FyActorTypes.h"
#include "match/actors/FyContactRecord.h"

class FyMatch;

namespace gbox2d {
class GB2Collision;
}
namespace engine {
class MotionStreak;
}

// The shuttlecock: a light skirt (this node's own body, outlined by the shape file) pinned to a
// small heavy head. Only the skirt is handed to the air drag, so the head leads in flight. All
// match logic reads the head's position. Landing on the floor decides the rally.
class FyGameBall : public gbox2d::GB2Node {
public:
    static FyGameBall* create();
    ~FyGameBall() override;

    bool initShuttlecock();

    // Metres and radians; both bodies move, and the tail starts afresh at the new place.
    virtual void setTransform(const b2Vec2& position, float angle);
    virtual FySkillType getFySkillType() const { return m_eSkillType; }
    virtual void setFySkillType(FySkillType type) { m_eSkillType = type; }
    virtual bool getRealBall() const { return m_bRealBall; }
    virtual void setRealBall(bool real) { m_bRealBall = real; }
    virtual bool getAlive() const { return m_bAlive; }
    virtual void setAlive(bool alive) { m_bAlive = alive; }

    void updateVisualFromPhysics(float dt) override;
    const char* nameForObject() const override { return "FyGameBall"; }
    const char* typeName() const override { return "FyGameBall"; }
    // The sprite and the tail together.
    void setVisible(bool visible) override;

    // The head takes the velocity (m/s); the skirt is stopped and follows through the joint.
    void setLinearVelocity(const b2Vec2& velocity);
    // Both bodies; an inactive ball neither moves nor collides.
    void setActive(bool active);
    bool isInactive() const { return m_bInactive; }
    void setInactive(bool inactive) { m_bInactive = inactive; }
    // The match its landings are told to (it raises the point); not retained. Without one the
    // landing is posted as "PLAYER1WIN" or "PLAYER2WIN" directly.
    void setMatch(FyMatch* match) { m_pMatch = match; }
    // Alive again and at rest, ready to be placed for a serve.
    void setKickOffReady();
    // A shuttlecock in play that has come to rest without its landing being counted (it touched
    // the floor while a hit was being taken, which refuses the landing, and the contact does not
    // begin again) lands where it lies; otherwise the rally would never end. True when it did.
    bool landIfAtRest();
    // The head's position in pixels: where the shuttlecock is for hits and the opponent.
    float getLocationX() const;
    float getLocationY() const;

    b2Body* getHeadBody() const { return m_pHeadBody; }
    engine::MotionStreak* getTail() const { return m_pTail; }

    // The contact handlers only note what they met (see FyContactRecord); the match handles
    // it after the step through the three calls below.
    void beginContactWithFyGameWall(gbox2d::GB2Node* other, gbox2d::GB2Collision* collision);
    // A peel lying on the floor counts as the floor.
    void beginContactWithFyGameBanana(gbox2d::GB2Node* other, gbox2d::GB2Collision* collision);
    void beginContactWithFyGameNet(gbox2d::GB2Node* other, gbox2d::GB2Collision* collision);
    void beginContactWithFyGameRacket(gbox2d::GB2Node* other, gbox2d::GB2Collision* collision);

    const FyContactRecord& getContacts() const { return m_contacts; }
    // What the last step recorded, each at most once and then forgotten: the landing decides
    // the rally (once per rally), the net shakes, a racket's touch is only logged.
    void handleLanding();
    void handleNet();
    void handleRacket();

    // The head: a circle of 10 pixels, heavy beside the skirt.
    static constexpr float kHeadRadius = 0.3125f;
    static constexpr float kHeadDensity = 2.0f;
    // The tail sits this far up the skirt's axis from the head's centre, in pixels.
    static constexpr float kTailOffset = 40.0f;
    // Slower than this (m/s) counts as lying still; that long still on the net is a landing.
    static constexpr float kStillSpeed = 0.05f;
    static constexpr int kNetRestFrames = 30;

protected:
    FyGameBall() = default;
    void forgetBodies() override;

private:
    FyContactRecord m_contacts;
    void createHead();
    // Decides the rally by the half the shuttlecock came down on, once per rally.
    void land();
    void checkRestingOnNet();
    void createTail();
    engine::Vec2 tailPoint() const;

    b2Body* m_pHeadBody = nullptr;
    bool m_bInactive = false;
    FyMatch* m_pMatch = nullptr;
    int m_nFramesOnNet = 0;
    engine::MotionStreak* m_pTail = nullptr;
    FySkillType m_eSkillType = SkillNone;
    bool m_bRealBall = true;
    bool m_bAlive = true;
};
