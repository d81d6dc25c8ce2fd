// Power, skills and super hits: the meters and their panels, the skill button, the super-hit
// sequence (dimming, flight, beam, launch) and the release of a skill the shuttlecock carries.
#include <stdlib.h>

#include <cmath>
#include <cstdio>

#include "FyGameUtils.h"
#include "data/FyEquipType.h"
#include "data/FyPublicData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Value.h"
#include "engine/platform/Device.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "match/FyCourt.h"
#include "match/FyGameScene.h"
#include "match/FyGameStands.h"
#include "match/FyMatch.h"
#include "match/FyVersusPlayer2.h"
#include "match/actors/FyGameBall.h"
#include "match/actors/FyGamePlayer.h"
#include "match/actors/SuperBall.h"

using engine::Vec2;
using gbox2d::PTM_RATIO;

namespace {
constexpr float kPi = 3.14159265358979f;

double uniform() {
    return static_cast<double>(lrand48()) * (1.0 / 2147483648.0);
}
bool chinese() {
    return engine::getCurrentLanguage() == engine::LanguageType::Chinese;
}

bool boxedBool(engine::Ref* value) {
    auto* boxed = dynamic_cast<engine::Bool*>(value);
    return boxed && boxed->getValue();
}

std::string numbered(const char* pattern, int value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}
}  // namespace

// --- meters ----------------------------------------------------------------------------------

void FyGameScene::addPlayer1Power(float value) {
    m_pModel->addPower(Side::Player1, value);
}

void FyGameScene::addPlayer2Power(float value) {
    m_pModel->addPower(Side::Player2, value);
}

void FyGameScene::setFlameVisible(bool isPlayer1, bool visible) {
    if (engine::Sprite* fire = isPlayer1 ? m_pFire1 : m_pFire2) fire->setVisible(visible);
}

void FyGameScene::updateProgressBar() {
    if (m_pGamePlayer1 && m_pGamePlayer1->m_fPowerValue > FyCourt::kFullPower) {
        m_pGamePlayer1->m_fPowerValue = FyCourt::kFullPower;
        if (!m_pGamePlayer1->getSuperHit()) {
            if (m_pSkillButton) m_pSkillButton->setVisible(true);
            setFlameVisible(true, true);
            if (!m_bFullPowerSounded) {
                m_bFullPowerSounded = true;
                playEffect("sound/full.ogg");
            }
        }
    }
    if (m_pGamePlayer2 && m_pGamePlayer2->m_fPowerValue > FyCourt::kFullPower) {
        m_pGamePlayer2->m_fPowerValue = FyCourt::kFullPower;
        // The computer arms its super hit at once; a person with its skill control.
        if (!m_pVersus) {
            m_pGamePlayer2->setHalo1();
            m_pGamePlayer2->setSuperHit(true);
        }
        setFlameVisible(false, true);
    }
    if (m_pPowerBar1 && m_pGamePlayer1) m_pPowerBar1->setPercentage(m_pGamePlayer1->m_fPowerValue);
    if (m_pPowerBar2 && m_pGamePlayer2) m_pPowerBar2->setPercentage(m_pGamePlayer2->m_fPowerValue);
}

void FyGameScene::onClickSkillRelease(engine::Ref* /*sender*/) {
    if (m_controlHold && m_controlHold(FyMatchControl::Skill)) return;
    tutorial6();
    if (m_pGamePlayer1) {
        m_pGamePlayer1->setHalo1();
        m_pGamePlayer1->setSuperHit(true);
    }
    if (m_pSkillButton) m_pSkillButton->setVisible(false);
}

// --- the super hit ---------------------------------------------------------------------------

void FyGameScene::player1SuperHit() {
    m_bFullPowerSounded = false;
    setGameButtonPadEnable(false);
    m_nMoveDir = 3;
    startSuperHit(true);
}

void FyGameScene::player2SuperHit() {
    startSuperHit(false);
}

void FyGameScene::startSuperHit(bool isPlayer1) {
    FyGamePlayer* player = isPlayer1 ? m_pGamePlayer1 : m_pGamePlayer2;
    if (!player || !m_pGameBall) return;
    m_pGameBall->setVisible(false);
    m_pGameBall->setActive(false);
    m_pModel->rally().powerFrozen = true;
    m_pGameBall->setInactive(true);

    player->setSuperHit(false);
    if (m_pStands) m_pStands->flash();
    player->setActive(false);
    player->m_fPowerValue = 0.0f;
    setFlameVisible(isPlayer1, false);
    player->stopUpdatePhysics();
    player->setSuperHitReady();
    player->removeHalo();
    m_pGameBall->setFySkillType(player->getFySkillType());

    dimCourt();
    engine::Sprite* visual = player->getVisualNode();
    if (!visual) return;
    visual->runAction(riseFor(isPlayer1, Vec2(visual->getPositionX(), 400.0f)));
}

// The court darkens behind a super hit; the kept layer unless it is still up (two at once).
void FyGameScene::dimCourt() {
    engine::LayerColor* dim = m_pDimLayer;
    engine::Action* fade = m_pDimFade;
    if (dim && !dim->getParent() && fade && fade->getReferenceCount() == 1) {
        dim->setOpacity(0);
    } else {
        dim = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
        fade = engine::FadeTo::create(0.4f, 200);
    }
    if (!dim) return;
    addChild(dim, 998, kTagDimLayer);
    dim->runAction(fade);
}

// The side's kept rise, sent to `top`; a new one while the kept one still runs.
engine::Action* FyGameScene::riseFor(bool isPlayer1, const Vec2& top) {
    SuperHitShow& show = m_superHitShows[isPlayer1 ? 0 : 1];
    if (!show.rise || show.rise->getReferenceCount() != 1) return makeRise(isPlayer1, top, nullptr);
    show.riseMove->setDestination(top);
    return show.rise;
}

// The player rises, strikes the super pose, and a second later the beam leaves. The pose goes
// to the node the rise runs on: the player's visual.
engine::Action* FyGameScene::makeRise(bool isPlayer1, const Vec2& top, engine::MoveTo** move) {
    engine::MoveTo* up = engine::MoveTo::create(0.3f, top);
    if (move) *move = up;
    return engine::Sequence::create(
        engine::DelayTime::create(0.1f), up,
        engine::CallFuncN::create([this](engine::Node* visual) { showPlayerEffect(visual); }),
        engine::DelayTime::create(1.0f),
        engine::CallFunc::create([this, isPlayer1] { showSuperBall(boxed(isPlayer1)); }));
}

// The shot leaves: with the kept record, set when its beam left, or with a record made now, so
// that nothing is held if the match ends first.
engine::CallFunc* FyGameScene::makeLaunch(bool isPlayer1, const Vec2& target, float alpha, SuperBall* kept) {
    if (kept) return engine::CallFunc::create([this, kept] { setBallSpeedFaster(kept); });
    return engine::CallFunc::create([this, isPlayer1, target, alpha] {
        SuperBall* record = SuperBall::create();
        record->initSuperBall(isPlayer1, target, alpha);
        setBallSpeedFaster(record);
    });
}

// The beam grows towards the target, launches the shot just before it gets there, and fades.
engine::Action* FyGameScene::makeBeamAction(bool isPlayer1, const Vec2& target, float alpha, SuperBall* kept,
                                            engine::MoveTo** move) {
    engine::CallFunc* launch = makeLaunch(isPlayer1, target, alpha, kept);
    engine::MoveTo* flight = engine::MoveTo::create(0.5f, target);
    if (move) *move = flight;
    return engine::Sequence::create(
        engine::DelayTime::create(0.1f),
        engine::Spawn::create(engine::ScaleTo::create(0.5f, 1.0f, 1.0f), flight,
                              engine::Sequence::create(engine::DelayTime::create(0.45f), launch)),
        engine::FadeOut::create(0.2f));
}

engine::Sprite* FyGameScene::makeBeam(int skill) {
    engine::Sprite* beam = FyGameUtils::createSprite(numbered("effect_light%02d.png", skill));
    if (beam) beam->setAnchorPoint(Vec2(1.0f, 0.5f));
    return beam;
}

// Made with the match: the dimming and each side's rise and record. A beam waits for its
// side's first super hit, which names its picture.
void FyGameScene::prepareSuperHits() {
    m_pDimLayer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    m_pDimFade = engine::FadeTo::create(0.4f, 200);
    for (engine::Ref* kept :
         {static_cast<engine::Ref*>(m_pDimLayer), static_cast<engine::Ref*>(m_pDimFade)}) {
        if (kept) kept->retain();
    }
    for (int side = 0; side < 2; ++side) {
        SuperHitShow& show = m_superHitShows[side];
        show.rise = makeRise(side == 0, Vec2(), &show.riseMove);
        show.rise->retain();
        show.record = SuperBall::create();
        show.record->retain();
    }
}

void FyGameScene::releaseSuperHits() {
    const auto drop = [](auto*& kept) {
        if (kept) kept->release();
        kept = nullptr;
    };
    drop(m_pDimLayer);
    drop(m_pDimFade);
    for (SuperHitShow& show : m_superHitShows) {
        drop(show.rise);
        drop(show.beam);
        drop(show.beamAction);
        drop(show.record);
        show.riseMove = show.beamMove = nullptr;
    }
}

void FyGameScene::showPlayerEffect(engine::Node* playerVisual) {
    FyGamePlayer* player =
        m_pGamePlayer1 && playerVisual == m_pGamePlayer1->getVisualNode() ? m_pGamePlayer1 : m_pGamePlayer2;
    if (!player) return;
    playEffect("sound/superHit.ogg");
    player->setType(PlayerSuperPose);
    player->setHalo2();
}

void FyGameScene::showSuperBall(engine::Ref* isPlayer1Ref) {
    const bool isPlayer1 = boxedBool(isPlayer1Ref);
    FyGamePlayer* player = isPlayer1 ? m_pGamePlayer1 : m_pGamePlayer2;
    if (!player) return;
    const float s = isPlayer1 ? 1.0f : -1.0f;
    FyPublicData* data = FyPublicData::getInstance();
    playEffect(data->isMan(heroOf(isPlayer1)) ? "sound/screamMale.ogg" : "sound/screamFemale.ogg");
    setGameButtonPadEnable(true);
    player->setSuperHitFinish();
    player->setType(PlayerSwingHigh);

    const Vec2 p = playerPosition(player);
    const Vec2 from(p.x + s * 80.0f, p.y + 80.0f);
    const float u = static_cast<float>(uniform());
    const Vec2 target = isPlayer1 ? Vec2(m_winSize.width / 2 + 260.0f + u * 200.0f, 160.0f)
                                  : Vec2(m_winSize.width / 2 - 250.0f - u * 200.0f, 160.0f);
    const float alpha = std::atan2(from.y - target.y, from.x - target.x);
    const int skill = static_cast<int>(player->getFySkillType());
    SuperHitShow& show = m_superHitShows[isPlayer1 ? 0 : 1];
    // The side's beam is kept from its first super hit on and shown again while it is idle;
    // its picture is the side's skill's, the same all match.
    bool keptIdle = false;
    if (!show.beam && !show.beamAction && show.record) {
        show.beam = makeBeam(skill);
        if (show.beam) {
            show.beam->retain();
            show.beamAction = makeBeamAction(isPlayer1, target, alpha, show.record, &show.beamMove);
            show.beamAction->retain();
            // Still in the autorelease pool: held twice, yet by nothing else.
            keptIdle = true;
        }
    } else if (show.beam) {
        keptIdle = show.beamAction->getReferenceCount() == 1 &&
                   (!show.beam->getParent() || show.beam->getParent() == this);
    }
    engine::Sprite* beam = keptIdle ? show.beam : makeBeam(skill);
    if (!beam) {
        // Without its picture the shot still flies, on the beam's time.
        runAction(engine::Sequence::create(engine::DelayTime::create(0.55f),
                                           makeLaunch(isPlayer1, target, alpha, nullptr)));
        return;
    }
    engine::Action* flight = show.beamAction;
    if (keptIdle) {
        show.record->initSuperBall(isPlayer1, target, alpha);
        show.beamMove->setDestination(target);
    } else {
        flight = makeBeamAction(isPlayer1, target, alpha, nullptr, nullptr);
    }
    beam->setPosition(from);
    beam->setRotation(180.0f - alpha * gbox2d::kDegreesPerRadian);
    beam->setScaleY(0.0f);
    // A shown beam stays on the court, faded out; shown again it comes back in full above
    // what came since, as a new one would.
    beam->setOpacity(255);
    if (beam->getParent() == this) {
        reorderChild(beam, 1000);
    } else {
        addChild(beam, 1000);
    }
    beam->runAction(flight);
}

void FyGameScene::setBallSpeedFaster(engine::Ref* superBall) {
    auto* record = dynamic_cast<SuperBall*>(superBall);
    if (!record || !m_pGameBall) return;
    const bool isPlayer1 = record->isPlayer1();
    FyGamePlayer* player = isPlayer1 ? m_pGamePlayer1 : m_pGamePlayer2;
    const float s = isPlayer1 ? 1.0f : -1.0f;
    m_pModel->rally().powerFrozen = false;
    m_pGameBall->setInactive(false);
    removeChildByTag(kTagDimLayer);
    if (player) {
        player->removeHalo();
        const Vec2 p = playerPosition(player);
        player->setTransform(b2Vec2(p.x / PTM_RATIO, p.y / PTM_RATIO), 0.0f);
        player->setActive(true);
        player->awake();
        player->resumeUpdatePhysics();
    }
    const Vec2 target = record->getPosition();
    const float alpha = record->getAngle();
    const Vec2 at(target.x - s * 100.0f, target.y + std::fabs(std::tan(alpha) * 100.0f));
    // The launch angle reads the beam's radians as degrees, as the shot has always done.
    m_pGameBall->setTransform(b2Vec2(at.x / PTM_RATIO, at.y / PTM_RATIO), alpha * kPi / 180.0f);
    m_pGameBall->setActive(true);
    m_pGameBall->setVisible(true);
    m_pGameBall->setLinearVelocity(b2Vec2(s * 20.0f, -20.0f));
}

void FyGameScene::showSkillAnimation(engine::Ref* isPlayer1Target) {
    const bool player2IsTarget = boxedBool(isPlayer1Target);
    FyGamePlayer* target = player2IsTarget ? m_pGamePlayer2 : m_pGamePlayer1;
    FyGamePlayer* owner = player2IsTarget ? m_pGamePlayer1 : m_pGamePlayer2;
    m_pModel->rally().powerFrozen = false;
    if (!m_pGameBall || !target || !owner) return;
    switch (m_pGameBall->getFySkillType()) {
        case SkillFist:
            target->fist();
            break;
        case SkillAccelerate:
            owner->accelerate();
            break;
        case SkillMonkey:
            target->monkey();
            break;
        case SkillFog:
            target->fog();
            break;
        case SkillMagic:
            target->magic();
            break;
        case SkillVampire:
            target->vampire();
            break;
        case SkillScientist:
            target->scientist();
            break;
        case SkillAmazon:
            target->amazon();
            break;
        case SkillAssassin:
            target->assassin();
            break;
        case SkillIce:
            target->ice();
            break;
        default:
            break;
    }
    m_pGameBall->setFySkillType(SkillNone);
}

// --- panels ----------------------------------------------------------------------------------

void FyGameScene::initProgressBar() {
    FyPublicData* data = FyPublicData::getInstance();
    for (bool left : {true, false}) {
        engine::Sprite* panel = FyGameUtils::createSprite(left ? "scoreboardl.png" : "scoreboardr.png");
        if (!panel) continue;
        panel->setAnchorPoint(Vec2(left ? 1.0f : 0.0f, 0.5f));
        panel->setPosition(Vec2(m_winSize.width / 2, m_winSize.height * 0.9f));
        addChild(panel, kHudZ);
        const engine::Size size = panel->getContentSize();
        const float w = size.width;
        const float h = size.height;

        const char* caption = left ? (chinese() ? "gamescorel_cn.png" : "gamescorel.png")
                                   : (chinese() ? "gamescorer_cn.png" : "gamescorer.png");
        engine::Sprite* title = FyGameUtils::createSprite(caption);
        engine::LabelAtlas* score =
            engine::LabelAtlas::create(std::to_string((left ? m_score1 : m_score2).getCurrentValue()),
                                       "gamelayer/pointnum.png", 14, 22, '+');
        if (title) {
            title->setAnchorPoint(Vec2(left ? 0.0f : 1.0f, 0.5f));
            title->setPosition(Vec2(w * (left ? 0.27f : 0.73f), h * 0.33f));
            panel->addChild(title);
        }
        if (score) {
            const float titleWidth = title ? title->getContentSize().width : 0.0f;
            const float titleX = title ? title->getPositionX() : w * (left ? 0.27f : 0.73f);
            score->setAnchorPoint(Vec2(left ? 0.0f : 1.0f, 0.5f));
            score->setPosition(left ? Vec2(titleX + titleWidth + 5.0f, h * 0.33f)
                                    : Vec2(titleX - titleWidth - 5.0f, h * 0.33f));
            panel->addChild(score);
        }
        (left ? m_pScoreLabel1 : m_pScoreLabel2) = score;

        const int hero = data->getCheckedEquip(left, FyEquipTypeHero);
        engine::Sprite* icon = FyGameUtils::createSprite(numbered("skill_icon%02d.png", hero));
        const Vec2 iconAt(w * (left ? 0.125f : 0.875f), h * 0.52f);
        if (icon) {
            icon->setPosition(iconAt);
            icon->setScale(0.9f);
            panel->addChild(icon);
        }
        engine::Sprite* fire = FyGameUtils::createSprite("fire0000.png");
        if (fire) {
            fire->setPosition(Vec2(iconAt.x, h * 0.33f + 20.0f));
            fire->setVisible(false);
            if (engine::Animate* burn = FyGameUtils::createAnimate("fire00", 0, 6, 0.1f)) {
                fire->runAction(engine::RepeatForever::create(burn));
            }
            panel->addChild(fire);
        }
        (left ? m_pFire1 : m_pFire2) = fire;

        const Vec2 barAt(w * (left ? 0.475f : 0.525f), h * 0.715f);
        if (engine::Sprite* back = FyGameUtils::createSprite("gamelayer/skillbar_bg.png")) {
            back->setPosition(barAt);
            if (!left) back->setFlipX(true);
            panel->addChild(back);
        }
        engine::Sprite* mask = FyGameUtils::createSprite("gamelayer/skillbar_mask.png");
        engine::ProgressTimer* bar = mask ? engine::ProgressTimer::create(mask) : nullptr;
        if (bar) {
            bar->setType(engine::ProgressTimer::Type::Bar);
            bar->setBarChangeRate(Vec2(1.0f, 0.0f));
            bar->setMidpoint(left ? Vec2(0.0f, 1.0f) : Vec2(0.0f, 0.0f));
            if (!left) bar->setScaleX(-1.0f);
            bar->setPosition(barAt);
            bar->setPercentage(0.0f);
            panel->addChild(bar);
        }
        (left ? m_pPowerBar1 : m_pPowerBar2) = bar;
    }
}
