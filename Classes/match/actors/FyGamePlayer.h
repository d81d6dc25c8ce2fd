#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "GB2Node.h"
#include "engine/base/Color.h"
#include "match/FyCourt.h"
#include "match/actors/FyActorTypes.h"
#include "match/actors/FyContactRecord.h"

namespace engine {
class Action;
class ActionInterval;
class LoopSet;
class FiniteTimeAction;
class Node;
class Sprite;
class SpriteFrame;
}  // namespace engine
namespace gbox2d {
class GB2Collision;
}
class FyGameBanana;

// One of the two players: a fixed-rotation body standing on the floor and a puppet of twelve
// equipment sprites posed by setType. Player 1 (the human) plays the left half, player 2 the
// right half. The match drives it through the public flags and operations; skills and their
// statuses act on the player they are called on.
class FyGamePlayer : public gbox2d::GB2Node {
public:
    static FyGamePlayer* create(bool isPlayer1, std::string name);
    ~FyGamePlayer() override;

    bool initPlayer(bool isPlayer1, const std::string& name);

    virtual bool getSuperHit() const { return m_bSuperHit; }
    virtual void setSuperHit(bool superHit) { m_bSuperHit = superHit; }
    virtual FySkillType getFySkillType() const { return m_eSkillType; }
    virtual void setFySkillType(FySkillType type) { m_eSkillType = type; }
    virtual bool getHandReverse() const { return m_bHandReverse; }
    virtual void setHandReverse(bool reverse) { m_bHandReverse = reverse; }

    // Shadow and halo follow the body visual.
    void update(float dt) override;
    void setVisible(bool visible) override;
    void updateVisualFromPhysics(float dt) override;
    const char* nameForObject() const override { return "FyGamePlayer"; }
    const char* typeName() const override { return "FyGamePlayer"; }
    void stopUpdatePhysics() { m_bUpdatePhysics = false; }
    void resumeUpdatePhysics() { m_bUpdatePhysics = true; }

    // --- walking: one step, dropped whole when it would leave the half or reach an effect --
    void moveRight(float dt, float distance, bool byDistance);
    void moveLeft(float dt, float distance, bool byDistance);
    bool canMove(float x) const;

    // --- jumping ---------------------------------------------------------------------------
    void checkJump();
    void jump();
    void beginContactWithFyGameWall(gbox2d::GB2Node* other, gbox2d::GB2Collision* collision);

    // --- hitting and serving ---------------------------------------------------------------
    bool isHitSuccess() const;
    float getPower() const { return m_fPower + 60.0f; }
    void setKickoff(bool show);
    void setKickOffReady();

    // --- pose ------------------------------------------------------------------------------
    void setType(PlayerType type);
    void ActionBack();
    PlayerType getType() const { return m_eType; }
    // What the puppet's parts draw now, as one box in world units (the "1P" sign above it is not
    // a part); an empty box without a visual.
    engine::Rect getPartsBox() const;

    // --- super hit -------------------------------------------------------------------------
    void setHalo1();
    void setHalo2();
    void removeHalo();
    void setSuperHitReady();
    void setSuperHitFinish();
    void showTip();

    // --- skills (called on the player they act on) -----------------------------------------
    void fist();
    void accelerate();
    void monkey();
    void fog();
    void magic();
    void vampire();
    void scientist();
    void amazon();
    void assassin();
    void ice();
    void resumeSpeed();
    void removeEffect();
    void setDizziness();
    void removeBananas();
    void setVampireQuestion();
    void changeColor(engine::Node* node, const engine::Color3B& color);
    void setBodyColor(engine::Node* node, const engine::Color3B& color);
    // Notes a peel lying on the floor that the player stepped on; handlePeels, after the
    // physics step, lets one thrown at this player stun it.
    void beginContactWithFyGameBanana(gbox2d::GB2Node* other, gbox2d::GB2Collision* collision);
    void handlePeels();
    bool hasPeelsToHandle() const { return m_contacts.peelCount > 0; }
    // Set by the match while it handles what a physics step's contacts noted.
    void setHandlingContacts(bool handling) { m_bHandlingContacts = handling; }

    // --- state the match reads and writes --------------------------------------------------
    bool m_bUpdatePhysics = true;
    bool m_bBananasOut = false;
    bool m_bColorChanged = false;
    bool m_bInAir = false;
    bool m_bCanJump = true;
    bool m_bPoseLocked = false;
    bool m_bHitDone;
    bool m_bIsPlayer1 = false;
    bool m_bHighSwing = false;
    bool m_bSwinging = false;
    float m_fHanding = 0.0f;
    float m_fPower = 0.0f;
    float m_fActionTime = 0.35f;
    float m_fSpeed = 4.0f;
    float m_fPowerValue = 0.0f;
    float m_fSpeedFactor = 1.0f;
    bool m_bStunned = false;
    PlayerType m_eType = PlayerTypeUnset;
    engine::Sprite* m_pHalo1 = nullptr;
    engine::Sprite* m_pHalo2 = nullptr;
    engine::Sprite* m_pEffect = nullptr;
    engine::Sprite* m_pDizzyStars = nullptr;
    engine::Sprite* m_pShadow = nullptr;
    FyGameBanana* m_pBananas[2] = {nullptr, nullptr};
    engine::Size m_winSize;
    engine::Sprite* m_pQuestion = nullptr;
    engine::Sprite* m_pHead = nullptr;
    engine::Sprite* m_pTrunk = nullptr;
    engine::Sprite* m_pArmR = nullptr;
    engine::Sprite* m_pArmL = nullptr;
    engine::Sprite* m_pHandL = nullptr;
    engine::Sprite* m_pHandR = nullptr;
    engine::Sprite* m_pButtock = nullptr;
    engine::Sprite* m_pLegL = nullptr;
    engine::Sprite* m_pLegR = nullptr;
    engine::Sprite* m_pFootL = nullptr;
    engine::Sprite* m_pFootR = nullptr;
    engine::Sprite* m_pRacket = nullptr;
    engine::Sprite* m_pKickoffBall = nullptr;

    // Walking limits from the centre of the window, at the body origin.
    static constexpr float kNetGap = FyCourt::kNetGap;
    static constexpr float kBackLimit = FyCourt::kBackLimit;
    // An effect sprite blocks walking within this many pixels of it.
    static constexpr float kEffectReach = 80.0f;
    static constexpr float kJumpSpeed = FyCourt::kJumpSpeed;  // m/s
    static constexpr float kShadowY = 171.0f;

protected:
    explicit FyGamePlayer(bool isPlayer1);

private:
    FyContactRecord m_contacts;
    bool m_bHandlingContacts = false;
    void initPlayerProperty(bool isPlayer1);
    void initPlayerEquipment(bool isPlayer1);
    engine::Sprite* addPart(const char* pattern, int kind, const engine::Vec2& anchor, engine::Node* parent,
                            int tag, int order = 0);
    void createShadow();
    void createHalo();
    // A halo animates only while it is shown, and starts its animation afresh each time.
    static void showHalo(engine::Sprite* halo, engine::Action* animation, bool shown);
    engine::Action* m_pHalo1Animation = nullptr;
    engine::Action* m_pHalo2Animation = nullptr;
    void setShadow();
    void stepTo(float x);
    bool stepAllowed(float x) const;
    float stepLength(float dt, float distance, bool byDistance) const;
    float side() const { return m_bIsPlayer1 ? 1.0f : -1.0f; }

    // Pose helpers.
    void lookUpParts();
    void applyStaticPose(PlayerType type);
    void startPoseAnimations(PlayerType type);
    void runSwingEnd(engine::ActionInterval* headTurn);
    void buildPoseAnimations(PlayerType type);
    void releasePoseAnimations();

    // A pose's animations, each on the index of its part (see lookUpParts), built once and run
    // again at every change of pose, so that changing pose allocates nothing. The swing's end
    // on the head is the last entry of a swing.
    // The loops of a pose (standing, running) are one set of loops on the body, each loop on
    // the part of the same index in `loopParts`.
    struct PoseAnimations {
        std::vector<std::pair<int, engine::Action*>> actions;
        engine::LoopSet* loops = nullptr;
        std::vector<int> loopParts;
        engine::ActionInterval* headTurn = nullptr;
        float actionTime = -1.0f;
    };
    static constexpr int kPoseKinds = PlayerTypeUnset;
    PoseAnimations m_poseAnimations[kPoseKinds];
    // The set of loops running now, if any.
    engine::LoopSet* m_pRunningLoops = nullptr;
    void stopPoseLoops();
    static void releasePose(PoseAnimations& pose);

    // Skill helpers.
    engine::Sprite* makeEffect(FySkillType skill, const char* frame, engine::Node* parent,
                               const engine::Vec2& position, bool flipped, const engine::Vec2* anchor,
                               int zOrder = 0);
    void runEffect(FySkillType skill);
    struct SkillEffect;
    engine::Sprite* keptOrNewSprite(SkillEffect& kept, const char* frame);
    void runKeptOn(SkillEffect& kept, engine::Sprite* sprite, const std::function<engine::Action*()>& make);
    engine::Action* makeSkillAction(FySkillType skill);
    void releaseSkillEffects();

    // A skill's effect on this player: its sprite and what it plays, made at the skill's first
    // use here and shown again at later ones, so that those allocate nothing.
    struct SkillEffect {
        engine::Sprite* sprite = nullptr;
        engine::SpriteFrame* firstFrame = nullptr;  // the picture a new sprite starts with
        engine::Action* action = nullptr;
    };
    SkillEffect m_skillEffects[SkillNone];
    SkillEffect m_dizzyStars;  // a stun's stars
    SkillEffect m_question;    // the vampire's question mark
    // Effects made while the kept one was still busy: their actions call back into this player
    // without holding it, so they are stopped with it too.
    std::vector<engine::Sprite*> m_strayEffects;

    bool m_bSuperHit = false;
    FySkillType m_eSkillType = SkillNone;
    bool m_bHandReverse = false;
};
