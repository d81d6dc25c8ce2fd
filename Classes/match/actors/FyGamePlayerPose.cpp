// The puppet's poses: where each part sits and how it moves in each of them.
#include <array>
#include <optional>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"
#include "match/actors/FyGamePlayer.h"

using engine::Vec2;

namespace {

// Poses the puppet: setType stops what the last pose was playing, places the parts from a fixed
// table and starts the new pose's animations. One-shot turns run on the parts themselves, while
// the repeating motions of standing and running are one loop set run on the body visual. A swing
// locks the pose until its head turn ends, when ActionBack unlocks it and returns to standing. The
// pose tables, the local arrays of parts and the stored animation indices all rely on the order of
// this enum. Kept animations hold their own references, which releasePoseAnimations gives back.
enum Part { H, T, AR, AL, HL, HR, B, LL, LR, FL, FR, R, kPartCount };

// A part's place in a pose; an empty field keeps the part's current value.
struct Placement {
    std::optional<Vec2> position;
    std::optional<float> rotation;
};
using Pose = std::array<Placement, kPartCount>;

Placement at(float x, float y, float r) {
    return {Vec2(x, y), r};
}
// Without a rotation the part keeps the angle at which the last pose stopped. The left foot in the
// high swing is one: entered from standing, it stays anywhere between 30 and 50 degrees.
Placement at(float x, float y) {
    return {Vec2(x, y), std::nullopt};
}
Placement turned(float r) {
    return {std::nullopt, r};
}

const Pose& poseFor(PlayerType type) {
    // Each table lists the parts in enum order. Positions are relative to the part's parent, so a
    // hand is placed within its arm, a foot within its leg and the racket within the right hand.
    static const Pose stand = {at(5, 65, 5),  at(7, 60, 15),  at(5, 48, 65), at(5, 48, -5),
                               at(5, 3, -35), at(8, 10, -15), at(1, 40),     at(2, 25, -30),
                               at(2, 25, 15), at(6, 3, 30),   at(7, 2, 30),  turned(-120)};
    static const Pose run = {at(0, 65),     at(0, 60, 0), at(-2, 48, -20), at(-2, 48, 20),
                             at(5, 3, -15), turned(-15),  at(0, 40),       at(2, 24, -25),
                             at(2, 25, 15), at(6, 3, 15), at(7, 2, 15),    turned(60)};
    static const Pose low = {at(5, 65, 5),  at(7, 60, 15), at(5, 48, 65), at(5, 48, -5),
                             at(5, 3, -35), turned(15),    at(0, 40),     at(2, 24, -30),
                             at(2, 25, 15), at(6, 3, 30),  at(7, 2, 30),  turned(-120)};
    static const Pose high = {at(0, 65, -20), at(0, 60, 0), at(-2, 48, 120), at(-2, 48, -15),
                              at(5, 3, -15),  Placement{},  at(0, 40),       at(2, 24),
                              at(2, 25, 5),   at(6, 3),     at(7, 2, 10),    turned(90)};
    switch (type) {
        case PlayerRun:
            return run;
        case PlayerSwingLow:
            return low;
        case PlayerSwingHigh:
        case PlayerSuperPose:
            return high;
        default:
            return stand;
    }
}

void run(engine::Sprite* part, engine::Action* action) {
    if (part) part->runAction(action);
}

}  // namespace

void FyGamePlayer::setType(PlayerType type) {
    // Asking for the current pose does not restart it, and while a swing holds the lock every
    // request is dropped, so nothing can cut the swing short through here.
    if (type == m_eType || m_bPoseLocked) return;
    engine::logDebug("change player type %d,player1 %d", static_cast<int>(type), m_bIsPlayer1 ? 1 : 0);
    m_eType = type;
    lookUpParts();
    for (engine::Sprite* part : {m_pHead, m_pTrunk, m_pArmR, m_pArmL, m_pHandL, m_pHandR, m_pButtock, m_pLegL,
                                 m_pLegR, m_pFootL, m_pFootR, m_pRacket}) {
        if (part) part->stopAllActions();
    }
    // The loops run on the body visual, so stopping the actions of the parts does not reach them.
    stopPoseLoops();
    applyStaticPose(type);
    // The lock must be set before the animations start: with neither head nor body visual,
    // runSwingEnd clears it at once, and setting it afterwards would leave the pose locked for
    // good.
    if (type == PlayerSwingLow || type == PlayerSwingHigh) m_bPoseLocked = true;
    startPoseAnimations(type);
}

void FyGamePlayer::ActionBack() {
    // Unlocking comes first, or setType would refuse the change.
    m_bPoseLocked = false;
    setType(PlayerStand);
}

void FyGamePlayer::lookUpParts() {
    // Found by tag every time, so that a part swapped by the equipment screen is picked up.
    auto child = [](engine::Node* parent, int tag) -> engine::Sprite* {
        return parent ? dynamic_cast<engine::Sprite*>(parent->getChildByTag(tag)) : nullptr;
    };
    // Parents are found before their children. A missing right arm therefore also leaves the right
    // hand and the racket null, and later steps skip null parts.
    engine::Sprite* body = getVisualNode();
    m_pHead = child(body, 0);
    m_pTrunk = child(body, 1);
    m_pArmR = child(body, 2);
    m_pArmL = child(body, 3);
    m_pHandL = child(m_pArmL, 4);
    m_pHandR = child(m_pArmR, 5);
    m_pButtock = child(body, 6);
    m_pLegL = child(body, 7);
    m_pLegR = child(body, 8);
    m_pFootL = child(m_pLegL, 9);
    m_pFootR = child(m_pLegR, 10);
    m_pRacket = child(m_pHandR, 11);
}

void FyGamePlayer::applyStaticPose(PlayerType type) {
    const Pose& pose = poseFor(type);
    const std::array<engine::Sprite*, kPartCount> parts = {m_pHead,  m_pTrunk, m_pArmR,    m_pArmL,
                                                           m_pHandL, m_pHandR, m_pButtock, m_pLegL,
                                                           m_pLegR,  m_pFootL, m_pFootR,   m_pRacket};
    for (int i = 0; i < kPartCount; ++i) {
        if (!parts[i]) continue;
        if (pose[i].position) parts[i]->setPosition(*pose[i].position);
        if (pose[i].rotation) parts[i]->setRotation(*pose[i].rotation);
    }
}

// Relies on setType having stored the new type already, and on the swing's end being the last
// action added for that pose.
void FyGamePlayer::runSwingEnd(engine::ActionInterval* headTurn) {
    // The head's turn times the swing; without a head a pause of the same length does.
    engine::Action* onHead = m_poseAnimations[m_eType].actions.back().second;
    if (m_pHead) {
        m_pHead->runAction(onHead);
    } else if (getVisualNode()) {
        engine::CallFunc* back = engine::CallFunc::create(this, callfunc_selector(FyGamePlayer::ActionBack));
        getVisualNode()->runAction(
            engine::Sequence::create(engine::DelayTime::create(headTurn->getDuration()), back));
    } else {
        m_bPoseLocked = false;
    }
}

void FyGamePlayer::startPoseAnimations(PlayerType type) {
    // PlayerTypeUnset equals kPoseKinds, so it has no slot in the array.
    if (type < 0 || type >= kPoseKinds) return;
    PoseAnimations& pose = m_poseAnimations[type];
    // Every pose at once on the first change, so that later changes in play allocate nothing.
    if (pose.actionTime != m_fActionTime) {
        for (int kind = 0; kind < kPoseKinds; ++kind) buildPoseAnimations(static_cast<PlayerType>(kind));
    }
    const std::array<engine::Sprite*, kPartCount> parts = {m_pHead,  m_pTrunk, m_pArmR,    m_pArmL,
                                                           m_pHandL, m_pHandR, m_pButtock, m_pLegL,
                                                           m_pLegR,  m_pFootL, m_pFootR,   m_pRacket};
    // A swing's last action is held back for runSwingEnd, which can time the swing even without a
    // head.
    const size_t once = pose.headTurn ? pose.actions.size() - 1 : pose.actions.size();
    for (size_t i = 0; i < once; ++i) run(parts[pose.actions[i].first], pose.actions[i].second);
    if (pose.headTurn) runSwingEnd(pose.headTurn);
    if (pose.loops && getVisualNode()) {
        // Each loop on its part as found now; a missing part's loop does nothing.
        for (size_t i = 0; i < pose.loopParts.size(); ++i) pose.loops->setNode(i, parts[pose.loopParts[i]]);
        getVisualNode()->runAction(pose.loops);
        m_pRunningLoops = pose.loops;
    }
}

// m_pRunningLoops is a borrowed pointer; the reference belongs to the pose. The director is
// checked because this also runs during teardown, when its action manager may be gone.
void FyGamePlayer::stopPoseLoops() {
    if (!m_pRunningLoops) return;
    if (engine::Director::existingInstance())
        engine::Director::getInstance()->getActionManager()->removeAction(m_pRunningLoops);
    m_pRunningLoops = nullptr;
}

void FyGamePlayer::buildPoseAnimations(PlayerType type) {
    using engine::MoveBy;
    using engine::RotateBy;
    PoseAnimations& pose = m_poseAnimations[type];
    releasePose(pose);
    pose.actionTime = m_fActionTime;
    auto add = [&pose](int part, engine::Action* action) {
        action->retain();
        pose.actions.emplace_back(part, action);
    };
    // The action and then the same action reversed, forever: one loop of the pose's set.
    auto loop = [&pose](int part, bool turn, float duration, const Vec2& delta, float degrees) {
        if (!pose.loops) {
            pose.loops = engine::LoopSet::create();
            pose.loops->retain();
        }
        if (turn) {
            pose.loops->addTurn(duration, degrees);
        } else {
            pose.loops->addMove(duration, delta);
        }
        // One entry is pushed for each loop added, so index i here names the part of loop i in the
        // set.
        pose.loopParts.push_back(part);
    };
    auto move = [&loop](int part, float duration, const Vec2& delta) {
        loop(part, false, duration, delta, 0.0f);
    };
    auto turn = [&loop](int part, float duration, float degrees) {
        loop(part, true, duration, Vec2(), degrees);
    };
    // The swing ends when the head's turn does. The call holds no reference to the player, which
    // holds the call; the player stops it when it goes.
    auto swingEnd = [this, &pose, &add](engine::ActionInterval* headTurn) {
        // Held apart from the sequence that contains it, because runSwingEnd needs its duration
        // when there is no head.
        headTurn->retain();
        pose.headTurn = headTurn;
        add(H, engine::Sequence::create(headTurn, engine::CallFunc::create([this] { ActionBack(); })));
    };
    const float t = m_fActionTime;
    switch (type) {
        // With the default action time of 0.35, each direction takes 0.7 s and a full breath 1.4
        // s.
        case PlayerStand: {
            const Vec2 breathe(0.0f, -2.0f);
            for (int part : {T, H, B, LR}) move(part, 2 * t, breathe);
            turn(AR, 2 * t, 5.0f);
            move(AR, 2 * t, breathe);
            turn(AL, 2 * t, -5.0f);
            move(AL, 2 * t, breathe);
            turn(LL, 2 * t, -15.0f);
            move(LL, 2 * t, breathe);
            turn(FR, 2 * t, 10.0f);
            turn(FL, 2 * t, 20.0f);
            break;
        }
        // These durations do not depend on the action time. Arms and legs swing in opposition, the
        // right arm from -20 to 20 while the left goes from 20 to -20, and the trunk bobs twice in
        // each cycle of the limbs.
        case PlayerRun: {
            turn(AR, 0.5f, 40.0f);
            turn(AL, 0.5f, -40.0f);
            for (int part : {T, H, B}) move(part, 0.25f, Vec2(0.0f, -1.0f));
            turn(LR, 0.5f, -50.0f);
            turn(FR, 0.5f, 15.0f);
            turn(FL, 0.5f, 15.0f);
            turn(LL, 0.5f, 40.0f);
            break;
        }
        // The turns are relative to the static pose: the right arm goes from 65 to -55 degrees, in
        // 0.25 s at the default action time. The action time has to stay above 0.1 for the
        // duration to be positive.
        case PlayerSwingLow: {
            const float d = t - 0.1f;
            add(AR, RotateBy::create(d, -120.0f));
            add(HR, RotateBy::create(d, -45.0f));
            add(R, RotateBy::create(d, -180.0f));
            add(AL, RotateBy::create(d, 80.0f));
            swingEnd(RotateBy::create(d, -5.0f));
            break;
        }
        // At the default action time this lasts 0.28 s and takes the right arm from 120 to 340
        // degrees.
        case PlayerSwingHigh: {
            const float d = 0.8f * t;
            add(AR, RotateBy::create(d, 220.0f));
            add(HR, RotateBy::create(d, -25.0f));
            add(AL, RotateBy::create(d, 45.0f));
            add(R, RotateBy::create(d, 50.0f));
            swingEnd(RotateBy::create(d, 25.0f));
            break;
        }
        default:  // the super pose holds still until the next change
            break;
    }
}

void FyGamePlayer::releasePoseAnimations() {
    // A swing's end still running on the head would call back into a player that has gone.
    if (engine::Director::existingInstance()) {
        lookUpParts();
        for (PoseAnimations& pose : m_poseAnimations) {
            if (pose.headTurn && m_pHead) m_pHead->stopAction(pose.actions.back().second);
        }
    }
    // The loops must stop while their pose still holds them, since the running pointer owns no
    // reference.
    stopPoseLoops();
    for (PoseAnimations& pose : m_poseAnimations) releasePose(pose);
}

// Gives back exactly the references taken in buildPoseAnimations and empties the entry, so calling
// it on an empty or already released pose does nothing.
void FyGamePlayer::releasePose(PoseAnimations& pose) {
    for (auto& [part, action] : pose.actions) action->release();
    pose.actions.clear();
    if (pose.loops) pose.loops->release();
    pose.loops = nullptr;
    pose.loopParts.clear();
    if (pose.headTurn) pose.headTurn->release();
    pose.headTurn = nullptr;
}
