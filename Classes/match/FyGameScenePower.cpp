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
bool chinese() {
    return engine::getCurrentLanguage() == engine::LanguageType::Chinese;
}

// Null or another type reads as false, which means player 2 in showSuperBall and player 1 as the
// target in showSkillAnimation.
bool boxedBool(engine::Ref* value) {
    auto* boxed = dynamic_cast<engine::Bool*>(value);
    return boxed && boxed->getValue();
}

// The pattern must take exactly one int: "effect_light%02d.png" with 3 gives effect_light03.png.
// Text beyond 63 characters is cut off.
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
    m_pModel->fillMeters();
    if (m_pPowerBar1 && m_pGamePlayer1) m_pPowerBar1->setPercentage(m_pGamePlayer1->m_fPowerValue);
    if (m_pPowerBar2 && m_pGamePlayer2) m_pPowerBar2->setPercentage(m_pGamePlayer2->m_fPowerValue);
}

// A full meter: player 1's offers the skill button (with its sound, once per full meter) unless
// its super hit is armed; both light their flame.
void FyGameScene::showMeterFull(Side side) {
    if (side == Side::Player2) {
        setFlameVisible(false, true);
        return;
    }
    if (!m_pGamePlayer1 || m_pGamePlayer1->getSuperHit()) return;
    if (m_pSkillButton) m_pSkillButton->setVisible(true);
    setFlameVisible(true, true);
    if (!m_bFullPowerSounded) {
        m_bFullPowerSounded = true;
        playEffect("sound/full.ogg");
    }
}

void FyGameScene::onClickSkillRelease(engine::Ref* /*sender*/) {
    if (m_controlHold && m_controlHold(FyMatchControl::Skill)) return;
    tutorial6();
    m_pModel->armSuperHit(Side::Player1);
    if (m_pSkillButton) m_pSkillButton->setVisible(false);
}

// --- the super hit: the model's rules, the screen's show -------------------------------------

void FyGameScene::player1SuperHit() {
    m_pModel->startSuperHit(Side::Player1);
}

void FyGameScene::player2SuperHit() {
    m_pModel->startSuperHit(Side::Player2);
}

void FyGameScene::showSuperHitStart(Side side) {
    const bool isPlayer1 = side == Side::Player1;
    if (isPlayer1) {
        m_bFullPowerSounded = false;
        setGameButtonPadEnable(false);
    }
    if (m_pStands) m_pStands->flash();
    setFlameVisible(isPlayer1, false);
    dimCourt();
}

// The court darkens behind a super hit; the kept layer unless it is still up (two at once).
void FyGameScene::dimCourt() {
    engine::LayerColor* dim = m_pDimLayer;
    engine::Action* fade = m_pDimFade;
    // A fade count of 1 means only this scene holds it, so it is not running.
    if (dim && !dim->getParent() && fade && fade->getReferenceCount() == 1) {
        // The last fade left the layer at 200; without this the court would go dark at once
        // instead of over 0.4 seconds.
        dim->setOpacity(0);
    } else {
        dim = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
        fade = engine::FadeTo::create(0.4f, 200);
    }
    if (!dim) return;
    // Below the beam, which is drawn at 1000. The tag is how setBallSpeedFaster finds the layer,
    // kept or new.
    addChild(dim, 998, kTagDimLayer);
    dim->runAction(fade);
}

// The beam grows towards the target and fades, beside the model's timer of the same steps.
engine::Action* FyGameScene::makeBeamAction(const Vec2& target, engine::MoveTo** move) {
    engine::MoveTo* flight = engine::MoveTo::create(FyCourt::kBeamFlight, target);
    if (move) *move = flight;
    return engine::Sequence::create(
        engine::DelayTime::create(FyCourt::kBeamWait),
        engine::Spawn::create(engine::ScaleTo::create(FyCourt::kBeamFlight, 1.0f, 1.0f), flight),
        engine::FadeOut::create(FyCourt::kBeamFade));
}

engine::Sprite* FyGameScene::makeBeam(int skill) {
    engine::Sprite* beam = FyGameUtils::createSprite(numbered("effect_light%02d.png", skill));
    // Anchored at the middle of its right edge, the point that the position and the flight move.
    // Null without a picture, which showSuperBall handles.
    if (beam) beam->setAnchorPoint(Vec2(1.0f, 0.5f));
    return beam;
}

// Made with the match: the dimming. A beam waits for its side's first super hit, which names
// its picture.
void FyGameScene::prepareSuperHits() {
    m_pDimLayer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    m_pDimFade = engine::FadeTo::create(0.4f, 200);
    for (engine::Ref* kept :
         {static_cast<engine::Ref*>(m_pDimLayer), static_cast<engine::Ref*>(m_pDimFade)}) {
        if (kept) kept->retain();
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
        drop(show.beam);
        drop(show.beamAction);
        show.beamMove = nullptr;
    }
}

void FyGameScene::showPlayerEffect(engine::Node* playerVisual) {
    const bool isPlayer1 = m_pGamePlayer1 && playerVisual == m_pGamePlayer1->getVisualNode();
    m_pModel->strikeSuperPose(isPlayer1 ? Side::Player1 : Side::Player2);
}

void FyGameScene::showSuperBall(engine::Ref* isPlayer1Ref) {
    m_pModel->sendSuperBeam(boxedBool(isPlayer1Ref) ? Side::Player1 : Side::Player2);
}

// The beam the model sent: the shout, the pad back, and the beam's flight to its target.
void FyGameScene::showSuperBeam(Side side) {
    const bool isPlayer1 = side == Side::Player1;
    FyGamePlayer* player = isPlayer1 ? m_pGamePlayer1 : m_pGamePlayer2;
    if (!player) return;
    FyPublicData* data = FyPublicData::getInstance();
    playEffect(data->isMan(heroOf(isPlayer1)) ? "sound/screamMale.ogg" : "sound/screamFemale.ogg");
    setGameButtonPadEnable(true);
    const FyMatch::SuperBeamPath& path = m_pModel->superBeam(side);
    const int skill = static_cast<int>(player->getFySkillType());
    SuperHitShow& show = m_superHitShows[isPlayer1 ? 0 : 1];
    // The side's beam is kept from its first super hit on and shown again while it is idle;
    // its picture is the side's skill's, the same all match.
    bool keptIdle = false;
    if (!show.beam && !show.beamAction) {
        show.beam = makeBeam(skill);
        if (show.beam) {
            show.beam->retain();
            show.beamAction = makeBeamAction(path.target, &show.beamMove);
            show.beamAction->retain();
            // Still in the autorelease pool: held twice, yet by nothing else.
            keptIdle = true;
        }
    } else if (show.beam) {
        keptIdle = show.beamAction->getReferenceCount() == 1 &&
                   (!show.beam->getParent() || show.beam->getParent() == this);
    }
    engine::Sprite* beam = keptIdle ? show.beam : makeBeam(skill);
    if (!beam) return;  // without its picture the shot still flies, on the model's time
    engine::Action* flight = show.beamAction;
    if (keptIdle) {
        show.beamMove->setDestination(path.target);
    } else {
        flight = makeBeamAction(path.target, nullptr);
    }
    beam->setPosition(path.from);
    beam->setRotation(180.0f - path.alpha * gbox2d::kDegreesPerRadian);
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
    if (!record) return;
    m_pModel->launchSuperShot(record->isPlayer1() ? Side::Player1 : Side::Player2, record->getPosition(),
                              record->getAngle());
}

void FyGameScene::showSkillAnimation(engine::Ref* isPlayer1Target) {
    // True strikes player 2 (the point or the touch was player 1's).
    m_pModel->releaseSkill(boxedBool(isPlayer1Target) ? Side::Player2 : Side::Player1);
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
