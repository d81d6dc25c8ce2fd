// The ten character skills and the statuses they leave on the player they strike.
#include <stdlib.h>

#include <cstdint>
#include <vector>

#include "FyAudioManager.h"
#include "FyGameUtils.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrame.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"
#include "match/actors/FyGameBanana.h"
#include "match/actors/FyGamePlayer.h"

using engine::FiniteTimeAction;
using engine::Vec2;
using gbox2d::PTM_RATIO;

namespace {
// Applies skills to the player they are called on: a skill typically sets a status, shows an
// effect sprite and plays an action whose callbacks end the status through resumeSpeed. A non-null
// m_pEffect means an effect is in progress, and the skills that use it refuse to start until it is
// cleared; monkey instead watches its two peel slots. Sprites and actions are kept for reuse, and
// extra ones made while the kept one is busy are tracked as strays. The actions call back into the
// player without holding it, so releaseSkillEffects must stop them before the player goes.
const engine::Color3B kAssassinTint(0, 0, 200);
const engine::Color3B kIceTint(0, 0, 255);
const engine::Color3B kNormalTint(255, 255, 255);
const Vec2 kBottomAnchor(0.5f, 0.0f);

// Actions that may be missing (an animation without frames) are left out.
engine::Sequence* sequenceOf(std::initializer_list<FiniteTimeAction*> actions) {
    // Leaving out a missing animation keeps the callbacks, so a status still ends, only sooner. A
    // fist without frames is left with just resumeSpeed, which then runs without any wait.
    std::vector<FiniteTimeAction*> present;
    for (FiniteTimeAction* action : actions) {
        if (action) present.push_back(action);
    }
    return engine::Sequence::create(present);
}

engine::Animate* animation(const char* prefix, int count, float delay) {
    return FyGameUtils::createAnimate(prefix, 0, count, delay);
}
}  // namespace

// --- shared pieces -----------------------------------------------------------------------------

// The kept sprite, set back to how a new one starts, when it is not showing; a new one (kept if
// it is the first) while it still is. Null without its picture.
engine::Sprite* FyGamePlayer::keptOrNewSprite(SkillEffect& kept, const char* frame) {
    // Being off its parent is not enough for reuse. A reference count of 1 means that only this
    // entry holds the action; a higher count means something else, such as the action manager,
    // still has it, and running it again would disturb that run.
    if (kept.sprite && !kept.sprite->getParent() && (!kept.action || kept.action->getReferenceCount() == 1)) {
        engine::Sprite* sprite = kept.sprite;
        // Undoes what an earlier run left behind: the animation's last picture, the hiding by
        // removeEffect, a faded opacity and a mirrored x scale. Position and anchor are left to
        // the caller.
        if (kept.firstFrame) sprite->setDisplayFrame(kept.firstFrame);
        sprite->setVisible(true);
        sprite->setOpacity(255);
        // A tint given to the body while the sprite was on it stays on the sprite.
        sprite->setColor(kNormalTint);
        sprite->setScaleX(1.0f);
        return sprite;
    }
    engine::Sprite* sprite = FyGameUtils::createSprite(frame);
    // Only the first sprite is kept. Its starting picture is retained too, because the animation
    // replaces it on the sprite.
    if (sprite && !kept.sprite) {
        kept.sprite = sprite;
        sprite->retain();
        kept.firstFrame = sprite->displayFrame();
        if (kept.firstFrame) kept.firstFrame->retain();
    }
    return sprite;
}

// Runs the kept action on the kept sprite, made by `make` the first time; a new one on any other.
void FyGamePlayer::runKeptOn(SkillEffect& kept, engine::Sprite* sprite,
                             const std::function<engine::Action*()>& make) {
    // A stray gets an action of its own, as the kept one may be running. It is retained so that
    // releaseSkillEffects can still reach it and stop its callbacks, even after it has left its
    // parent.
    if (sprite != kept.sprite) {
        if (engine::Action* action = make()) {
            sprite->runAction(action);
            sprite->retain();
            m_strayEffects.push_back(sprite);
        }
        return;
    }
    // This reference is the single one left when the action is idle, which is what keptOrNewSprite
    // tests for.
    if (!kept.action) {
        kept.action = make();
        if (!kept.action) return;
        kept.action->retain();
    }
    sprite->runAction(kept.action);
}

engine::Sprite* FyGamePlayer::makeEffect(FySkillType skill, const char* frame, engine::Node* parent,
                                         const Vec2& position, bool flipped, const Vec2* anchor, int zOrder) {
    engine::Sprite* sprite = keptOrNewSprite(m_skillEffects[skill], frame);
    if (!sprite) return nullptr;
    if (anchor) sprite->setAnchorPoint(*anchor);
    sprite->setPosition(position);
    if (flipped) sprite->setScaleX(-1.0f);
    // Without a layer (a player not yet on the court) the player node stands in for it: both
    // are in the same space.
    (parent ? parent : this)->addChild(sprite, zOrder);
    // From here until resumeSpeed the player counts as busy. On the null return above, m_pEffect
    // stays unset and the caller has to undo any status it has already set.
    m_pEffect = sprite;
    return sprite;
}

// Plays the skill's effect on the effect sprite.
void FyGamePlayer::runEffect(FySkillType skill) {
    // Needs a successful makeEffect just before, since the action runs on m_pEffect.
    runKeptOn(m_skillEffects[skill], m_pEffect, [this, skill] { return makeSkillAction(skill); });
}

// What each skill's effect plays, and the statuses it sets and ends on the way.
engine::Action* FyGamePlayer::makeSkillAction(FySkillType skill) {
    // Calls back into this player without holding it: the player stops its effects as it goes.
    const auto call = [this](void (FyGamePlayer::*method)()) {
        return engine::CallFunc::create([this, method] { (this->*method)(); });
    };
    const auto tint = [this](const engine::Color3B& color) {
        return engine::CallFunc::create([this, color] { changeColor(getVisualNode(), color); });
    };
    switch (skill) {
        case SkillFist:
            return sequenceOf({animation("effect00", 15, 0.1f), call(&FyGamePlayer::resumeSpeed)});
        case SkillAccelerate:
            // The sprite is hidden after the animation, yet m_pEffect stays set for the 8 s of
            // extra speed, so no other effect can replace it meanwhile.
            return sequenceOf({animation("effect01", 11, 0.1f), call(&FyGamePlayer::removeEffect),
                               engine::DelayTime::create(8.0f), call(&FyGamePlayer::resumeSpeed)});
        case SkillFog:
            // The cloud drifts 350 pixels inwards, from x = -100 to 250 for player 1. The
            // slow-down lasts for the whole effect: 1.2 + 3 + 1 = 5.2 s.
            return sequenceOf(
                {engine::Spawn::create(engine::FadeIn::create(1.2f),
                                       engine::MoveBy::create(1.2f, Vec2(350.0f * side(), 0.0f))),
                 engine::DelayTime::create(3.0f), engine::FadeOut::create(1.0f),
                 call(&FyGamePlayer::removeEffect), call(&FyGamePlayer::resumeSpeed)});
        case SkillMagic:
            // The stars appear when the animation ends and would last 5.1 s, but resumeSpeed comes
            // 2 s later and removes them along with the stun.
            return sequenceOf({animation("effect04", 19, 0.15f), call(&FyGamePlayer::setDizziness),
                               call(&FyGamePlayer::removeEffect), engine::DelayTime::create(2.0f),
                               call(&FyGamePlayer::resumeSpeed)});
        case SkillVampire:
            // The hand is already reversed during the animation; the question mark only joins for
            // the last 5 s.
            return sequenceOf({animation("effect05", 15, 0.15f), call(&FyGamePlayer::setVampireQuestion),
                               call(&FyGamePlayer::removeEffect), engine::DelayTime::create(5.0f),
                               call(&FyGamePlayer::resumeSpeed)});
        case SkillScientist:
            // There is no removeEffect here: the obstacle stays visible for the 4 s after its
            // animation.
            return sequenceOf({animation("effect06", 11, 0.1f), engine::DelayTime::create(4.0f),
                               call(&FyGamePlayer::resumeSpeed)});
        case SkillAmazon:
            // The 5 s wait ends just before the stars' own 5.1 s, so resumeSpeed is what clears
            // them.
            return sequenceOf({animation("effect07", 12, 0.2f), call(&FyGamePlayer::setDizziness),
                               call(&FyGamePlayer::removeEffect), engine::DelayTime::create(5.0f),
                               call(&FyGamePlayer::resumeSpeed)});
        case SkillAssassin:
            // The slow-down starts with the skill, but the tint only after the animation. It goes
            // through changeColor so that resumeSpeed knows there is a colour to restore.
            return sequenceOf({animation("effect08", 13, 0.15f), call(&FyGamePlayer::removeEffect),
                               tint(kAssassinTint), engine::DelayTime::create(5.0f),
                               call(&FyGamePlayer::resumeSpeed)});
        case SkillIce:
            return sequenceOf({animation("effect09", 22, 0.1f), call(&FyGamePlayer::removeEffect),
                               tint(kIceTint), engine::DelayTime::create(5.0f),
                               call(&FyGamePlayer::resumeSpeed)});
        default:
            return nullptr;
    }
}

// An effect still playing would call back into a player that has gone. Its sprite is left to
// its parent, which may be going at this very moment.
void FyGamePlayer::releaseSkillEffects() {
    const auto drop = [](SkillEffect& kept) {
        if (kept.sprite && engine::Director::existingInstance()) kept.sprite->stopAllActions();
        for (engine::Ref* held :
             {static_cast<engine::Ref*>(kept.sprite), static_cast<engine::Ref*>(kept.firstFrame),
              static_cast<engine::Ref*>(kept.action)}) {
            if (held) held->release();
        }
        // Clearing the entry makes a second release harmless and lets a later use start afresh.
        kept = SkillEffect{};
    };
    for (SkillEffect& kept : m_skillEffects) drop(kept);
    drop(m_dizzyStars);
    drop(m_question);
    for (engine::Sprite* stray : m_strayEffects) {
        if (engine::Director::existingInstance()) stray->stopAllActions();
        stray->release();
    }
    m_strayEffects.clear();
}

#define CALL(method) engine::CallFunc::create(this, callfunc_selector(FyGamePlayer::method))

// --- the skills --------------------------------------------------------------------------------

void FyGamePlayer::fist() {
    if (m_pEffect) return;
    if (getBody()) {
        // Knocked away from the net.
        getBody()->SetLinearVelocity(b2Vec2(-20.0f * side(), 0.0f));
        getBody()->SetAwake(true);
    }
    // The effect goes on the layer, not on the body visual, so it stays where the blow landed
    // while the player is knocked back.
    engine::Node* layer = getVisualNode() ? getVisualNode()->getParent() : nullptr;
    engine::Sprite* effect = makeEffect(SkillFist, "effect0000.png", layer, Vec2(visualPosition().x, 160.0f),
                                        !m_bIsPlayer1, &kBottomAnchor);
    if (!effect) return resumeSpeed();
    runEffect(SkillFist);
}

void FyGamePlayer::accelerate() {
    if (m_pEffect) return;
    m_fSpeedFactor = 1.5f;
    engine::Sprite* effect =
        makeEffect(SkillAccelerate, "effect0100.png", getVisualNode(), Vec2(), !m_bIsPlayer1, &kBottomAnchor);
    if (!effect) return resumeSpeed();
    runEffect(SkillAccelerate);
}

void FyGamePlayer::fog() {
    if (m_pEffect) return;
    m_fSpeedFactor = 0.5f;
    engine::Node* layer = getVisualNode() ? getVisualNode()->getParent() : nullptr;
    engine::Sprite* effect = makeEffect(SkillFog, "fog.png", layer,
                                        m_bIsPlayer1 ? Vec2(-100.0f, m_winSize.height / 2)
                                                     : Vec2(m_winSize.width + 100.0f, m_winSize.height / 2),
                                        false, nullptr, 1001);
    // Without its picture nothing would ever end the slow-down.
    if (!effect) return resumeSpeed();
    effect->setScale(1.4f);
    // keptOrNewSprite hands out a fully opaque sprite; starting at 0 keeps the cloud unseen until
    // the fade-in takes over.
    effect->setOpacity(0);
    runEffect(SkillFog);
}

void FyGamePlayer::magic() {
    if (m_pEffect) return;
    m_bStunned = true;
    engine::Sprite* effect =
        makeEffect(SkillMagic, "effect0400.png", getVisualNode(), Vec2(20.0f, -40.0f), false, &kBottomAnchor);
    if (!effect) return resumeSpeed();
    runEffect(SkillMagic);
}

void FyGamePlayer::vampire() {
    if (m_pEffect) return;
    m_bHandReverse = true;
    engine::Sprite* effect =
        makeEffect(SkillVampire, "effect0500.png", getVisualNode(), Vec2(20.0f, 120.0f), false, nullptr);
    if (!effect) return resumeSpeed();
    runEffect(SkillVampire);
}

void FyGamePlayer::scientist() {
    if (m_pEffect) return;
    const float px = visualPosition().x;
    float x = 0.0f;
    // The obstacle goes 100 pixels behind the player, or in front when that would pass 460 pixels
    // from the centre. In a window 960 wide, player 1 at x = 110 would get 10, which is below the
    // limit of 20, so it stands at 210 instead.
    if (m_bIsPlayer1) {
        x = px - 100.0f;
        if (x < m_winSize.width / 2 - 460.0f) x = px + 100.0f;
    } else {
        x = px + 100.0f;
        if (x > m_winSize.width / 2 + 460.0f) x = px - 100.0f;
    }
    // The obstacle stands on the court beside the player, in the player node's (the layer's) space.
    engine::Sprite* effect =
        makeEffect(SkillScientist, "effect0600.png", this, Vec2(x, 135.0f), m_bIsPlayer1, &kBottomAnchor);
    // No status was set, so there is nothing to undo.
    if (!effect) return;
    runEffect(SkillScientist);
}

void FyGamePlayer::amazon() {
    if (m_pEffect) return;
    m_bStunned = true;
    engine::Sprite* effect =
        makeEffect(SkillAmazon, "effect0700.png", getVisualNode(), Vec2(0.0f, -30.0f), false, &kBottomAnchor);
    if (!effect) return resumeSpeed();
    runEffect(SkillAmazon);
}

void FyGamePlayer::assassin() {
    if (m_pEffect) return;
    m_fSpeedFactor = 0.4f;
    engine::Sprite* effect =
        makeEffect(SkillAssassin, "effect0800.png", getVisualNode(), Vec2(0.0f, 100.0f), false, nullptr);
    if (!effect) return resumeSpeed();
    runEffect(SkillAssassin);
}

void FyGamePlayer::ice() {
    if (m_pEffect) return;
    m_fSpeedFactor = 0.4f;
    engine::Sprite* effect =
        makeEffect(SkillIce, "effect0900.png", getVisualNode(), Vec2(0.0f, -45.0f), false, &kBottomAnchor);
    if (!effect) return resumeSpeed();
    runEffect(SkillIce);
}

void FyGamePlayer::monkey() {
    if (m_pBananas[0] || m_pBananas[1]) return;
    if (m_bHandlingContacts || (getWorld() && getWorld()->IsLocked())) {
        // Peels thrown at a point (decided while the match handles the step's contacts) fly
        // from the next action step, as they always have.
        if (getVisualNode()) getVisualNode()->runAction(CALL(monkey));
        return;
    }
    m_bBananasOut = true;
    for (int tag = 0; tag < 2; ++tag) {
        FyGameBanana* peel = FyGameBanana::create();
        if (!peel) continue;
        m_pBananas[tag] = peel;
        addChild(peel, 0, tag);
        // Drawn in the order position, x velocity, y velocity.
        Vec2 start;
        b2Vec2 velocity;
        if (m_bIsPlayer1) {
            start = Vec2(-100.0f - static_cast<float>(lrand48() % 20), 180.0f);
            velocity.x = 10.0f + static_cast<float>(lrand48() % 5);
        } else {
            start = Vec2(m_winSize.width + 100.0f + static_cast<float>(lrand48() % 20), 180.0f);
            velocity.x = -10.0f - static_cast<float>(lrand48() % 5);
        }
        velocity.y = 20.0f + static_cast<float>(lrand48() % 10);
        peel->setVisualPosition(start);
        peel->setLinearVelocity(velocity);
    }
}

// --- statuses ----------------------------------------------------------------------------------

void FyGamePlayer::removeEffect() {
    // Hides rather than removes: this is called from the effect's own action, and removal with
    // cleanup would stop that action before its delay and its closing resumeSpeed.
    if (m_pEffect) m_pEffect->setVisible(false);
}

void FyGamePlayer::setDizziness() {
    // Stars already showing are not restarted, so a second cause does not lengthen them.
    if (m_pDizzyStars) return;
    FyAudioManager* audio = FyAudioManager::getInstance();
    if (audio->isSoundSwitch()) audio->playGameEffect("sound/dizzy.ogg");
    m_pDizzyStars = keptOrNewSprite(m_dizzyStars, "DizzinessStar0001.png");
    if (!m_pDizzyStars) {
        // No picture, but the status must still end when the stars would have.
        m_pDizzyStars = engine::Sprite::create();
    }
    m_pDizzyStars->setPosition(Vec2(0.0f, 165.0f));
    (getVisualNode() ? static_cast<engine::Node*>(getVisualNode()) : this)->addChild(m_pDizzyStars);
    runKeptOn(m_dizzyStars, m_pDizzyStars, [this] {
        // Eight rounds of 6 frames at 0.1 s make 4.8 s, the length of the pause used when there
        // are no frames. With the fade, the stars end after 5.1 s.
        engine::Animate* spin = animation("DizzinessStar00", 6, 0.1f);
        return sequenceOf({spin ? static_cast<FiniteTimeAction*>(engine::Repeat::create(spin, 8))
                                : engine::DelayTime::create(4.8f),
                           engine::FadeOut::create(0.3f),
                           engine::CallFunc::create([this] { removeBananas(); }),
                           engine::RemoveSelf::create()});
    });
}

void FyGamePlayer::removeBananas() {
    m_bStunned = false;
    m_bBananasOut = false;
    if (m_pDizzyStars) {
        m_pDizzyStars->removeFromParentAndCleanup(true);
        m_pDizzyStars = nullptr;
    }
    // Taken by reference so that the assignment below empties the slot itself, which lets monkey
    // throw again.
    for (FyGameBanana*& peel : m_pBananas) {
        if (!peel) continue;
        peel->deleteMe();
        peel = nullptr;
    }
    // This clears more than the stun: a skill effect still in progress is cut short as well.
    resumeSpeed();
}

void FyGamePlayer::resumeSpeed() {
    if (m_pEffect) {
        // Cleanup stops the effect's action, so any callbacks it still had waiting do not run.
        m_pEffect->removeFromParentAndCleanup(true);
        m_pEffect = nullptr;
        if (m_bColorChanged) {
            setBodyColor(getVisualNode(), kNormalTint);
            m_bColorChanged = false;
        }
    }
    // All statuses are reset together, whichever one has run out.
    m_fSpeedFactor = 1.0f;
    m_bStunned = false;
    m_bHandReverse = false;
    if (m_pQuestion) {
        m_pQuestion->removeFromParentAndCleanup(true);
        m_pQuestion = nullptr;
    }
    if (m_pDizzyStars) {
        m_pDizzyStars->removeFromParentAndCleanup(true);
        m_pDizzyStars = nullptr;
    }
}

void FyGamePlayer::setVampireQuestion() {
    // Unlike the stars, the question mark has no fallback parent, so without a body visual it is
    // left out.
    if (m_pQuestion || !getVisualNode()) return;
    m_pQuestion = keptOrNewSprite(m_question, "question.png");
    if (!m_pQuestion) return;
    m_pQuestion->setPosition(Vec2(0.0f, 160.0f));
    if (!m_bIsPlayer1) m_pQuestion->setScaleX(-1.0f);
    // The blink never ends by itself; resumeSpeed stops it by removing the sprite with cleanup.
    runKeptOn(m_question, m_pQuestion,
              [] { return engine::RepeatForever::create(engine::Blink::create(0.6f, 1)); });
    getVisualNode()->addChild(m_pQuestion);
}

void FyGamePlayer::changeColor(engine::Node* node, const engine::Color3B& color) {
    m_bColorChanged = true;
    setBodyColor(node, color);
}

void FyGamePlayer::setBodyColor(engine::Node* node, const engine::Color3B& color) {
    if (!node) return;
    engine::logDebug("set body color %d,color(%d,%d,%d)", static_cast<int>(reinterpret_cast<intptr_t>(node)),
                     color.r, color.g, color.b);
    for (engine::Node* child : node->getChildren()) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) {
            sprite->setColor(color);
            setBodyColor(sprite, color);
        }
    }
}

void FyGamePlayer::beginContactWithFyGameBanana(gbox2d::GB2Node* other, gbox2d::GB2Collision* /*collision*/) {
    auto* peel = dynamic_cast<FyGameBanana*>(other);
    if (peel && peel->isOnFloor()) m_contacts.addPeel(peel);
}

void FyGamePlayer::handlePeels() {
    const FyContactRecord met = m_contacts;
    m_contacts.clear();
    for (int i = 0; i < met.peelCount; ++i) {
        FyGameBanana* peel = met.peels[i];
        if (!m_bBananasOut) return;
        // Only a peel thrown at this player counts, even when both players have peels out; one
        // the other player stepped on first may be gone, so it is found by its address alone.
        const int slot = m_pBananas[0] == peel ? 0 : m_pBananas[1] == peel ? 1 : -1;
        if (slot < 0 || peel->getTag() != slot) continue;
        m_pBananas[slot] = nullptr;
        peel->deleteMe();
        setDizziness();
        m_bStunned = true;
    }
}

#undef CALL
