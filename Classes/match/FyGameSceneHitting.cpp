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

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kRadiansPerDegree = kPi / 180.0f;

double uniform() {
    return static_cast<double>(lrand48()) * (1.0 / 2147483648.0);
}
float randomMod(long n) {
    return static_cast<float>(lrand48() % n);
}

// Closer than the drive zone to the net the jump hit turns into a drive, no deeper than the
// drive's depth.
float netDepth(float value) {
    return std::clamp(value, -FyCourt::kDriveDepth, 0.0f);
}
}  // namespace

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

// The model took the hit: it is carried out on the hitter's next action step.
void FyGameScene::onHitAccepted(Side side) {
    m_summary.hits[sideIndex(side)] += 1;
    runKept(side == Side::Player1 ? m_pGamePlayer1 : m_pGamePlayer2, m_pHitOk[sideIndex(side)]);
}

void FyGameScene::setHitFinish() {
    FyPublicData::getInstance()->hitLocked = false;
}

// --- the shots -------------------------------------------------------------------------------

void FyGameScene::player1HitOk() {
    if (!m_pGamePlayer1 || !m_pGamePlayer2 || !m_pGameBall) return;
    m_pModel->startHitLock();
    if (m_pModel->tutorial().on && m_pGamePlayer1->getSuperHit()) {
        player1SuperHit();
        m_pModel->scheduleReplay();
        setGameButtonPadEnable(false);
        return;
    }
    if (!m_pModel->rally().serving && m_pGamePlayer1->getSuperHit()) {
        m_score1.add(FyCourt::kSuperHitScore + static_cast<int>(lrand48() % FyCourt::kSuperHitScoreSpread));
        m_pModel->round().superHits += 1;
        player1SuperHit();
        return;
    }
    m_pModel->rally().serving = false;
    showSkillAnimation(boxed(false));
    playEffect("sound/sound_shot_clear.ogg");
    const b2Vec2 at = m_pGameBall->physicsPosition();
    m_pGameBall->setLinearVelocity(b2Vec2(0.0f, 0.0f));

    const float half = m_winSize.width / 2;
    const float px = playerPosition(m_pGamePlayer1).x;
    const bool jumping = m_pGamePlayer1->m_bInAir;
    float vx = 0.0f;
    float vy = 0.0f;
    if (!jumping) {
        const b2Vec2 clear = FyCourt::clear1(half - px, randomMod(FyCourt::kClearSpread));
        vx = clear.x;
        vy = clear.y;
        if (!m_pVersus) m_pGamePlayer2->checkJump();  // a person may always jump
    } else {
        playJumpHitSound(true);
        const float X = at.x * PTM_RATIO;
        const float Y = at.y * PTM_RATIO;
        const float S =
            m_pGamePlayer1->getPower() +
            (static_cast<float>(m_pGamePlayer1->getFySkillType()) + 1.0f) * FyCourt::kJumpHitSpeedPerSkill;
        float d = netDepth(half - FyCourt::kDriveZone - X);
        // The angle comes out of atan2f in radians and is read as degrees, as the shot has
        // always been tuned: jump hits fly nearly flat, spread by the racket's handing.
        const float v = static_cast<float>(uniform() * 2.0 - 1.0);
        const float theta =
            std::atan2(Y - FyCourt::kJumpHitAimY, half - X) + v * (50.0f - m_pGamePlayer1->m_fHanding) * 0.1f;
        if (uniform() > 0.6) d = 0.0f;
        const float a = theta * kRadiansPerDegree;
        const float vx0 = S * std::cos(a);
        const float vy0 = S * std::sin(a);
        const double clear = uniform();
        if (std::fabs(d) <= 0.0001f) {
            if (clear < 0.2) {
                vx = FyCourt::kClearSpeedX + FyCourt::kClearSpeedXPerPixel * (half - px);
                vy = FyCourt::kLobSpeedY + randomMod(FyCourt::kClearSpread);
            } else {
                vx = vx0 + 10.0f + randomMod(20) - d / 5.0f;
                vy = vy0 + 20.0f + randomMod(10);
            }
        } else if (clear < 0.1) {
            vx = FyCourt::kClearSpeedX + FyCourt::kClearSpeedXPerPixel * (half - px);
            vy = FyCourt::kLobSpeedY + randomMod(FyCourt::kClearSpread);
        } else {
            vx = vx0 + randomMod(25) - d / 4.4f;
            vy = vy0 - randomMod(10) + d * 0.5f;
        }
        m_pModel->round().jumpHits += 1;
    }
    engine::logDebug("m_pGamePlayer1 vx = %.2f, vy = %.2f", vx, vy);
    m_pGameBall->setTransform(at, std::atan2(vy, vx) + kPi / 2);
    m_pGameBall->setLinearVelocity(b2Vec2(vx, vy));
    showHitEffects(Vec2(at.x * PTM_RATIO, at.y * PTM_RATIO), vx, vy);
    addPlayer1Power(FyCourt::kPowerPerHit);
    addCurrScore1(jumping);
}

void FyGameScene::player2HitOk() {
    if (!m_pGamePlayer1 || !m_pGamePlayer2 || !m_pGameBall) return;
    m_pModel->startHitLock();
    addPlayer2Power(FyCourt::kPowerPerHit);
    if (!m_pModel->rally().serving && m_pGamePlayer2->getSuperHit()) {
        player2SuperHit();
        return;
    }
    playEffect("sound/sound_shot_clear.ogg");
    m_pModel->rally().serving = false;
    showSkillAnimation(boxed(true));
    m_pGameBall->setLinearVelocity(b2Vec2(0.0f, 0.0f));
    const b2Vec2 at = m_pGameBall->physicsPosition();

    const float half = m_winSize.width / 2;
    const float px = playerPosition(m_pGamePlayer2).x;
    float vx = 0.0f;
    float vy = 0.0f;
    if (!m_pGamePlayer2->m_bInAir) {
        addCurrScore2(false);
        const b2Vec2 clear = FyCourt::clear2(px - half, randomMod(FyCourt::kClearSpread));
        vx = clear.x;
        vy = clear.y;
    } else {
        addCurrScore2(true);
        playJumpHitSound(false);
        const float X = at.x * PTM_RATIO;
        const float S =
            m_pGamePlayer2->getPower() +
            (static_cast<float>(m_pGamePlayer2->getFySkillType()) + 1.0f) * FyCourt::kJumpHitSpeedPerSkill;
        const float d = netDepth(X - (half + FyCourt::kDriveZone));
        const float v = static_cast<float>(uniform() * 2.0 - 1.0);
        const float theta = std::atan2(at.y * PTM_RATIO - FyCourt::kJumpHitAimY, X - half) +
                            v * (50.0f - m_pGamePlayer2->m_fHanding) * 0.1f;
        const float a = theta * kRadiansPerDegree;
        if (std::fabs(d) <= 0.0001f) {
            vx = -(S * std::cos(a) + 10.0f + randomMod(20) - d / 5.0f);
            vy = S * std::sin(a) + 20.0f + randomMod(10);
        } else {
            vx = -(S * std::cos(a) + randomMod(20) - d / 5.0f);
            vy = 0.0f;
        }
    }
    m_pGameBall->setTransform(at, std::atan2(vy, vx) + kPi / 2);
    m_pGameBall->setLinearVelocity(b2Vec2(vx, vy));
    showHitEffects(Vec2(at.x * PTM_RATIO, at.y * PTM_RATIO), vx, vy);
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
    sprite->retain();
    action->retain();
    pool.push_back({sprite, action});
    return &pool.back();
}

// Made when the match is: the actions every hit and every point runs, and two flashes and two sparks (hidden
// until a hit shows them), enough for the hits of a rally to allocate nothing.
void FyGameScene::prepareHitEffects() {
    m_pHitOk[0] = engine::CallFunc::create([this] { player1HitOk(); });
    m_pHitOk[1] = engine::CallFunc::create([this] { player2HitOk(); });
    m_pBoxed[0] = engine::Bool::create(false);
    m_pBoxed[1] = engine::Bool::create(true);
    for (engine::Ref* kept : {m_pHitOk[0], m_pHitOk[1]}) kept->retain();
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

engine::Ref* FyGameScene::boxed(bool value) const {
    return m_pBoxed[value ? 1 : 0];
}

// The characters stay as they are for the whole match: read once, not at every jump hit.
int FyGameScene::heroOf(bool isPlayer1) {
    int& hero = m_nHero[isPlayer1 ? 0 : 1];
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
    drop(m_pHitOk[0]);
    drop(m_pHitOk[1]);
    drop(m_pBoxed[0]);
    drop(m_pBoxed[1]);
    drop(m_pSparkAnimation);
    for (WinLoseBanner& banner : m_winLose) {
        drop(banner.picture);
        drop(banner.action);
    }
}

// --- rackets ---------------------------------------------------------------------------------

namespace {
// A frame of the swing: the racket turns by its step until it reaches the swing's end, where
// the swing is over.
void turnRacket(float* angle, float step, float end, bool* swinging) {
    if (step < 0.0f ? *angle > end : *angle < end) *angle += step;
    if (step < 0.0f ? *angle <= end : *angle >= end) *swinging = false;
}
}  // namespace

void FyGameScene::updateRacketSwing(bool isPlayer1) {
    FyGamePlayer* player = isPlayer1 ? m_pGamePlayer1 : m_pGamePlayer2;
    FyGameRacket* racket = isPlayer1 ? m_pRacket1 : m_pRacket2;
    if (!player || !racket) return;
    const FyCourt::SideSwing& rules = FyCourt::swing(isPlayer1 ? Side::Player1 : Side::Player2);
    float& angle = m_pModel->swing(isPlayer1 ? Side::Player1 : Side::Player2).racketAngle;
    if (player->m_bHighSwing) {
        turnRacket(&angle, rules.highStep, rules.highEnd, &player->m_bSwinging);
    } else {
        turnRacket(&angle, rules.lowStep, rules.lowEnd, &player->m_bSwinging);
    }
    const Vec2 p = playerPosition(player);
    racket->setTransform(b2Vec2(p.x / PTM_RATIO, (p.y + FyCourt::kRacketAbove) / PTM_RATIO),
                         angle * kRadiansPerDegree);
}

void FyGameScene::updateRacket1Swing(float /*dt*/) {
    updateRacketSwing(true);
}

void FyGameScene::updateRacket2Swing(float /*dt*/) {
    updateRacketSwing(false);
}
