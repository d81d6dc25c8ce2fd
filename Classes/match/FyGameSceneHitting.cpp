// Hitting: a swing opens a short window, the reach test runs every frame while it lasts, and an
// accepted hit gives the shuttlecock the hitter's shot. The racket bodies only show the swing.
#include <stdlib.h>

#include <algorithm>
#include <cmath>

#include "FyGameUtils.h"
#include "data/FyEquipType.h"
#include "data/FyPublicData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/scene/Sprite.h"
#include "match/FyCourt.h"
#include "match/FyGameButtonPad.h"
#include "match/FyGameScene.h"
#include "match/FyMatch.h"
#include "match/FyVersusPlayer2.h"
#include "match/actors/FyGameBall.h"
#include "match/actors/FyGamePlayer.h"
#include "match/actors/FyGameRacket.h"

using engine::Vec2;
using gbox2d::PTM_RATIO;

// --- the swing -------------------------------------------------------------------------------

void FyGameScene::swing(bool isPlayer1) {
    m_pModel->startSwing(isPlayer1 ? Side::Player1 : Side::Player2);
}

// --- reach tests and acceptance: the model's rules, under the screen's names -----------------

bool FyGameScene::isPlayer1HitSuccess(float dt) {
    return m_pModel->reachTest(Side::Player1, dt);
}

bool FyGameScene::isPlayer2HitSuccess(float dt) {
    return m_pModel->reachTest(Side::Player2, dt);
}

void FyGameScene::updatePlayer1Hit(engine::Ref* /*obj*/) {
    m_pModel->acceptHit(Side::Player1);
}

void FyGameScene::updatePlayer2Hit(engine::Ref* /*obj*/) {
    m_pModel->acceptHit(Side::Player2);
}

// The model took the hit, and carries it out on the hitter's next action step.
void FyGameScene::onHitAccepted(Side side) {
    m_summary.hits[sideIndex(side)] += 1;
}

// Opens the lock set on acceptance. m_pHitFinish runs it 0.1 seconds after the shot.
void FyGameScene::setHitFinish() {
    FyPublicData::getInstance()->hitLocked = false;
}

// --- the shots -------------------------------------------------------------------------------

void FyGameScene::player1HitOk() {
    m_pModel->executeHit(Side::Player1);
}

void FyGameScene::player2HitOk() {
    m_pModel->executeHit(Side::Player2);
}

// The shot the model carried out: its sound, a jump hit's shout, and its flash and spark.
void FyGameScene::showShot(Side side) {
    const FyMatch::ShotPath& shot = m_pModel->lastShot();
    playEffect("sound/sound_shot_clear.ogg");
    if (shot.jump) playJumpHitSound(side == Side::Player1);
    showHitEffects(Vec2(shot.at.x * PTM_RATIO, shot.at.y * PTM_RATIO), shot.velocity.x, shot.velocity.y);
}

void FyGameScene::playJumpHitSound(bool isPlayer1) {
    FyPublicData* data = FyPublicData::getInstance();
    const int character = heroOf(isPlayer1);
    if (!data->isMan(character)) {
        playEffect("sound/jumpHit_Female.ogg");
    } else {
        playEffect(character <= 0 ? "sound/screamMale.ogg" : "sound/jumpHit_Male.ogg");
    }
}

void FyGameScene::showHitEffects(const Vec2& at, float vx, float vy) {
    const float degrees = std::atan2(vy, vx) * gbox2d::kDegreesPerRadian;
    if (engine::Sprite* flash = idleHitEffect(m_hitFlashes, false)) {
        flash->setPosition(at);
        flash->setRotation(degrees + 90.0f);
        // The flash's action grows it to 2.5 and the sprite keeps that scale when hidden, so a
        // reused one must start from 1 again.
        flash->setScale(1.0f);
    }
    if (engine::Sprite* spark = idleHitEffect(m_hitSparks, true)) {
        spark->setPosition(at);
        spark->setRotation(degrees);
    }
}

// A kept effect that is not showing, shown again and drawn above what came since; a new one
// when all are showing. Its action hides it again at its end.
engine::Sprite* FyGameScene::idleHitEffect(std::vector<HitEffect>& pool, bool spark) {
    for (HitEffect& effect : pool) {
        // Idle means a child of this scene with no action running. The test relies on the effect's
        // own action being the only one its sprite runs.
        if (effect.sprite->getParent() != this || effect.sprite->numberOfRunningActions() != 0) continue;
        effect.sprite->setVisible(true);
        reorderChild(effect.sprite, 0);
        effect.sprite->runAction(effect.action);
        return effect.sprite;
    }
    HitEffect* added = addHitEffect(pool, spark);
    if (!added) return nullptr;
    addChild(added->sprite);
    added->sprite->runAction(added->action);
    return added->sprite;
}

// A new flash (or spark) and its action, kept in the pool; not yet on the screen.
FyGameScene::HitEffect* FyGameScene::addHitEffect(std::vector<HitEffect>& pool, bool spark) {
    engine::Sprite* sprite = FyGameUtils::createSprite(spark ? "BigSpark_mc0001.png" : "hiteff.png");
    if (!sprite) return nullptr;
    engine::FiniteTimeAction* show = nullptr;
    if (spark) {
        sprite->setAnchorPoint(Vec2(0.5f, 0.0f));
        // The first spark loads the frames and keeps them; later sparks wrap the same animation in
        // an action of their own.
        if (!m_pSparkAnimation) {
            engine::Animate* animate = FyGameUtils::createAnimate("BigSpark_mc00", 1, 6, 0.1f);
            if (!animate) return nullptr;
            m_pSparkAnimation = animate->getAnimation();
            m_pSparkAnimation->retain();
            show = animate;
        } else {
            show = engine::Animate::create(m_pSparkAnimation);
        }
    } else {
        sprite->setBlendFunc(engine::BlendFunc{engine::BlendFunc::ONE, engine::BlendFunc::ONE});
        show = engine::ScaleTo::create(0.2f, 2.5f);
    }
    engine::Action* action = engine::Sequence::create(show, engine::Hide::create());
    // The pool owns one reference to the sprite and one to the action, given back in
    // releaseHitEffects.
    sprite->retain();
    action->retain();
    pool.push_back({sprite, action});
    // The pointer is into the vector, so it holds only until the next effect is added to that
    // pool.
    return &pool.back();
}

// Made when the match is: the actions every hit and every point runs, and two flashes and two sparks (hidden
// until a hit shows them), enough for the hits of a rally to allocate nothing.
void FyGameScene::prepareHitEffects() {
    m_pBoxed[0] = engine::Bool::create(false);
    m_pBoxed[1] = engine::Bool::create(true);
    for (engine::Ref* kept : m_pBoxed) kept->retain();
    for (int i = 0; i < 2; ++i) {
        for (bool spark : {false, true}) {
            HitEffect* effect = addHitEffect(spark ? m_hitSparks : m_hitFlashes, spark);
            if (!effect) continue;
            effect->sprite->setVisible(false);
            addChild(effect->sprite);
        }
    }
    prepareSuperHits();
}

// The kept action when nothing but this screen holds it (it is not running); a fresh copy of
// it while it still runs, so that an overlap behaves as two separate actions always did.
void FyGameScene::runKept(engine::Node* node, engine::Action* kept) {
    if (!node || !kept) return;
    node->runAction(kept->getReferenceCount() == 1 ? kept : kept->clone());
}

// Valid between prepareHitEffects and releaseHitEffects; the caller gets no reference of its own.
engine::Ref* FyGameScene::boxed(bool value) const {
    return m_pBoxed[value ? 1 : 0];
}

// The characters stay as they are for the whole match: read once, not at every jump hit.
int FyGameScene::heroOf(bool isPlayer1) {
    int& hero = m_nHero[isPlayer1 ? 0 : 1];
    // -2 marks a character not read yet.
    if (hero == -2) hero = FyPublicData::getInstance()->getCheckedEquip(isPlayer1, FyEquipTypeHero);
    return hero;
}

void FyGameScene::releaseHitEffects() {
    releaseSuperHits();
    for (std::vector<HitEffect>* pool : {&m_hitFlashes, &m_hitSparks}) {
        for (HitEffect& effect : *pool) {
            effect.sprite->release();
            effect.action->release();
        }
        pool->clear();
    }
    const auto drop = [](auto*& kept) {
        if (kept) kept->release();
        kept = nullptr;
    };
    drop(m_pBoxed[0]);
    drop(m_pBoxed[1]);
    drop(m_pSparkAnimation);
    for (WinLoseBanner& banner : m_winLose) {
        drop(banner.picture);
        drop(banner.action);
    }
}

// --- rackets: the model turns them --------------------------------------------------------

void FyGameScene::updateRacketSwing(bool isPlayer1) {
    m_pModel->turnRacket(isPlayer1 ? Side::Player1 : Side::Player2);
}

void FyGameScene::updateRacket1Swing(float /*dt*/) {
    updateRacketSwing(true);
}

void FyGameScene::updateRacket2Swing(float /*dt*/) {
    updateRacketSwing(false);
}
