// The match screen's set-up and lifecycle: construction, the static screen, the court built
// when the screen enters, teardown, and the per-frame update in its fixed order.
#include "match/FyGameScene.h"
#include "match/FyVersusPlayer2.h"

#include <stdlib.h>

#include <cstdio>
#include <string>

#include "FyAudioManager.h"
#include "FyGameUtils.h"
#include "FyInterNational.h"
#include "GB2Engine.h"
#include "GB2ShapeCache.h"
#include "b2BuoyancyController.h"
#include "data/FyEquipType.h"
#include "data/FyPreferenceKeys.h"
#include "data/FyPublicData.h"
#include "data/FyVersusSetup.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/armature/ArmatureDataManager.h"
#include "match/FyCourt.h"
#include "match/FyGameButtonPad.h"
#include "match/FyGameStands.h"
#include "match/FyMatch.h"
#include "match/FyOpponentRules.h"
#include "match/FyShuttleMarker.h"
#include "match/actors/FyGameBall.h"
#include "match/actors/FyGameNet.h"
#include "match/actors/FyGamePlayer.h"
#include "match/actors/FyGameRacket.h"
#include "match/actors/FyGameWall.h"
#include "shell/FyLoadresScene.h"

using engine::Vec2;
using gbox2d::PTM_RATIO;

std::function<void(FyGameScene*)> FyGameScene::s_madeHook;

// These texts stand only until a FyGameScene is constructed, which overwrites all seven with
// localised ones. The count 7 is repeated in the constructor's loop and in addTaunt's draw, so the
// three have to change together.
std::string FyGameScene::s_taunts[7] = {"Have at you!", "Come on!",       "Beat you!",    "Who is afraid!",
                                        "ungelivable!", "Challenge you!", "admit defeat!"};

namespace {
// A uniform draw in [0, 1) from the game's one random source.
double uniform() {
    // lrand48 yields 0 to 2147483647 and the divisor is one more, so the result never reaches 1. A
    // draw of 1073741824 gives exactly 0.5.
    return static_cast<double>(lrand48()) * (1.0 / 2147483648.0);
}
}  // namespace

engine::Scene* FyGameScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    FyGameScene* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    // The sources the program chose (--autoplay in the whole game: whichever loader opens the
    // match, the bot plays it).
    if (s_madeHook) s_madeHook(layer);
    return scene;
}

void FyGameScene::setMadeHook(std::function<void(FyGameScene*)> hook) {
    s_madeHook = std::move(hook);
}

FyGameScene* FyGameScene::create() {
    auto* layer = new FyGameScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    // Plain delete is right here, as autorelease has not been called yet. On success the pool
    // holds the reference, and the caller must add or retain the layer to keep it.
    delete layer;
    return nullptr;
}

FyGameScene* FyGameScene::fromScene(engine::Scene* scene) {
    if (!scene) return nullptr;
    // Only direct children are searched, which is where createScene puts the layer.
    for (engine::Node* child : scene->getChildren()) {
        if (auto* match = dynamic_cast<FyGameScene*>(child)) return match;
    }
    return nullptr;
}

void FyGameScene::preloadResources() {
    // What the match loader loads, and the gift box's atlas, which its layer would otherwise
    // load when it first opens.
    std::vector<std::string> atlases = FyLoadresScene::atlasesFor(FyLoadingMatch);
    atlases.push_back("giftbox/giftbox");
    auto* cache = engine::SpriteFrameCache::getInstance();
    // Atlas names carry no extension: "giftbox/giftbox" becomes giftbox/giftbox.plist.
    for (const std::string& atlas : atlases) cache->addSpriteFramesWithFile(atlas + ".plist");
    // What the dialogs over a match draw, loaded with the match rather than in the middle of
    // it: the gift box's animation and the end screens' backgrounds.
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(
        "giftbox/giftboxAnim0.png", "giftbox/giftboxAnim0.plist", "giftbox/giftboxAnim.ExportJson");
    for (const char* picture :
         {"gamelayer/resultwinbg.png", "gamelayer/resultlosebg.png", "common/ratelayerbg.png"}) {
        engine::TextureCache::getInstance()->addImage(picture);
    }
}

FyGameScene::FyGameScene() : m_pModel(std::make_unique<FyMatch>()), m_nMoveDir(m_pModel->moveDir()) {
    m_pModel->setViewHandler([this](const FyMatchEvent& event) { onMatchEvent(event); });
    for (Side side : {Side::Player1, Side::Player2})
        m_pRules[sideIndex(side)] = std::make_unique<FyOpponentRules>(*m_pModel, side);
    m_winSize = engine::Director::getInstance()->getWinSize();
    m_pModel->setCourtSize(m_winSize.width, m_winSize.height);
    // The rules' delays run on the screen, pausing with it for a dialog.
    m_pModel->setClock(this);
    initCurrScore();
    initTurntableTime();
    for (int i = 0; i < 7; ++i) {
        s_taunts[i] = FyInterNational::getLocalizedString("t_starttips" + std::to_string(i + 1));
    }
}

FyGameScene::~FyGameScene() {
    releaseHitEffects();
    // The world goes with the match, and the match with the screen.
    m_pModel.reset();
}

void FyGameScene::initCurrScore() {
    if (FyVersusSetup::isVersus()) {
        // Two people start even, not from player 1's career.
        m_score1.reset(0);
        m_score2.reset(0);
        return;
    }
    m_score1.reset(FyPublicData::getInstance()->getScore());
    if (m_score1.getCurrentValue() != 0) {
        m_score2.reset(m_score1.getCurrentValue() + static_cast<int>((uniform() * 2.0 - 1.0) * 1000.0));
    } else {
        m_score2.reset(0);
    }
    // The model counts from the same scores.
    m_pModel->setScore(Side::Player1, m_score1.getCurrentValue());
    m_pModel->setScore(Side::Player2, m_score2.getCurrentValue());
}

bool FyGameScene::init() {
    if (!Layer::init()) return false;
    if (FyVersusSetup::isVersus()) m_pVersus = std::make_unique<FyVersusPlayer2>(this);
    // Against the computer its rules play side 2; auto mode's walk is player 1's own.
    setRulesSource(Side::Player1, m_pRules[sideIndex(Side::Player1)].get());
    if (!m_pVersus) setRulesSource(Side::Player2, m_pRules[sideIndex(Side::Player2)].get());
    // A person's reachable swing always returns.
    m_pModel->setComputer(Side::Player2, !m_pVersus);
    m_pControlLayer = engine::Layer::create();
    addChild(m_pControlLayer, 2000);

    char background[64];
    std::snprintf(background, sizeof background, "gamelayer/gamelayerbg%d.png",
                  FyPublicData::getInstance()->getBackGroundIndex());
    if (engine::Sprite* bg = FyGameUtils::createSprite(background)) {
        bg->setAnchorPoint(Vec2(0.5f, 0.0f));
        bg->setPosition(Vec2(m_winSize.width / 2, 0.0f));
        addChild(bg, -1);
    }
    m_pStands = FyGameStands::create(m_winSize.width);
    if (m_pStands) addChild(m_pStands, -1);
    initControlMenu();
    initOptionsMenu();
    if (m_pVersus) m_pVersus->addTouchPad();
    initProgressBar();
    initScoreBoard();
    intiWinBallFlag();
    prepareHitEffects();
    return true;
}

void FyGameScene::onEnter() {
    Layer::onEnter();
    m_nStartFrame = engine::Director::getInstance()->getTotalFrames();
    // The read point runs before the physics engine, which starts with the world.
    addInputPoint();
    initWorld();
    // Both characters are read now, with the players dressed: the shouts of jump hits and
    // super hits then ask no database in play.
    for (bool isPlayer1 : {true, false}) heroOf(isPlayer1);
    if (const char* missing = missingPart()) {
        failSetUp(missing);
        return;
    }
    initListener();
    if (m_pVersus) m_pVersus->start();
    auto* centre = engine::NotificationCenter::getInstance();
    if (!m_pVersus)  // two people at one machine see no advertisement
        centre->addObserver(this, callfuncO_selector(FyGameScene::onShowSwitchInAd), "showSwitchInAd");
    centre->addObserver(this, callfuncO_selector(FyGameScene::onShowUnlockScreenAd), "showUnlockScreenAd");
    centre->addObserver(this, callfuncO_selector(FyGameScene::onNotifyAdClicked), "notifyAdClicked");
    FyPublicData::getInstance()->ballLanded = false;
    FyPublicData::getInstance()->hitLocked = false;
    m_pModel->tutorial().on = readTutorialPending();
    if (FyPrefs::read(FyPrefs::kIsNewer)) FyPrefs::write(FyPrefs::kIsNewer, false);
}

void FyGameScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    if (!m_setUpFailure.empty()) return;
    setKeypadEnabled(true);
    showRound();
    schedule(schedule_selector(FyGameScene::updateTurnTableTime), 1.0f);
    if (!m_pVersus) {
        scheduleOnce(schedule_selector(FyGameScene::showGiftBoxLayer), FyCourt::kGiftBoxDelay);
        scheduleOnce(schedule_selector(FyGameScene::showNullOperationAd), 30.0f);
    }
    FyAudioManager* audio = FyAudioManager::getInstance();
    if (audio->isMusicSwitch()) audio->playBgMusic("sound/game.mp3");
}

void FyGameScene::onExit() {
    Layer::onExit();
    if (m_pVersus) m_pVersus->stop();
    removeListener();
    auto* centre = engine::NotificationCenter::getInstance();
    centre->removeObserver(this, "showSwitchInAd");
    centre->removeObserver(this, "showUnlockScreenAd");
    centre->removeObserver(this, "notifyAdClicked");
    unschedule(schedule_selector(FyGameScene::updateTurnTableTime));
    storeTurntableTime();
}

void FyGameScene::removeListener() {
    auto* centre = engine::NotificationCenter::getInstance();
    centre->removeObserver(this, "PLAYER1WIN");
    centre->removeObserver(this, "PLAYER2WIN");
}

void FyGameScene::initListener() {
    auto* centre = engine::NotificationCenter::getInstance();
    centre->addObserver(this, callfuncO_selector(FyGameScene::player1Win), "PLAYER1WIN");
    centre->addObserver(this, callfuncO_selector(FyGameScene::player2Win), "PLAYER2WIN");
}

void FyGameScene::setGameButtonPadEnable(bool enabled) {
    if (FyGameButtonPad* pad = getButtonPad()) pad->setEnabled(enabled);
}

FyGameButtonPad* FyGameScene::getButtonPad() const {
    if (!m_pControlLayer) return nullptr;
    // The cast gives null both when no child has the tag and when that child is of another type,
    // so callers need only one check.
    return dynamic_cast<FyGameButtonPad*>(m_pControlLayer->getChildByTag(kTagPad));
}

// --- a match that cannot be built ------------------------------------------------------------

const char* FyGameScene::missingPart() const {
    FyGameButtonPad* pad = getButtonPad();
    if (!pad) return "the pad";
    for (const auto& [type, name] : {std::pair{BTN_LEFT, "the pad's left button (btn_move.png)"},
                                     std::pair{BTN_RIGHT, "the pad's right button (btn_move.png)"},
                                     std::pair{BTN_A, "the pad's jump button (btn_jump.png)"},
                                     std::pair{BTN_B, "the pad's swing button (btn_hit.png)"}}) {
        if (!pad->buttonOfType(type)) return name;
    }
    if (!m_pSkillButton) return "the skill button (btn_skill.png)";
    if (!m_pPauseButton) return "the pause button (btn_pause.png)";
    if (!m_pGamePlayer1 || !m_pGamePlayer1->getVisualNode()) return "player 1 (its shape or pictures)";
    if (!m_pGamePlayer2 || !m_pGamePlayer2->getVisualNode()) return "player 2 (its shape or pictures)";
    if (!m_pGameBall || !m_pGameBall->getVisualNode() || !m_pGameBall->getHeadBody())
        return "the shuttlecock (shuttlecock2.png and its shape)";
    if (!m_pRacket1 || !m_pRacket2) return "the rackets (racket.png and their shape)";
    return nullptr;
}

// Nothing of the match starts (no banner, no timers, no music); the program's handler hears
// of it, or the game goes back to the main menu on the next frame.
void FyGameScene::failSetUp(const char* missing) {
    m_setUpFailure = missing;
    engine::log("match: can't be set up without %s (a resource is missing)", missing);
    if (m_setUpFailedHandler) {
        m_setUpFailedHandler(m_setUpFailure);
        return;
    }
    engine::log("match: back to the main menu");
    scheduleOnce(schedule_selector(FyGameScene::gotoMainMenu), 0.0f);
}

void FyGameScene::gotoMainMenu(float /*dt*/) {
    if (engine::Scene* next = FyLoadresScene::createScene(FyLoadingMainMenu))
        engine::Director::getInstance()->replaceScene(next);
}

// --- the court -------------------------------------------------------------------------------

void FyGameScene::initWorld() {
    m_pModel->createWorld();
    createGameWall();
    createGameNet();
    createGamePlayer1();
    createGamePlayer2();
    createGameBall(m_pGamePlayer1 ? playerPosition(m_pGamePlayer1) : Vec2());
    createBuoyance();
    m_pModel->setPlayer(Side::Player1, m_pGamePlayer1);
    m_pModel->setPlayer(Side::Player2, m_pGamePlayer2);
    m_pModel->setRacket(Side::Player1, m_pRacket1);
    m_pModel->setRacket(Side::Player2, m_pRacket2);
    m_pModel->setBall(m_pGameBall);
}

void FyGameScene::createGameWall() {
    // Kept by its own class until the world has gone; never added to the layer.
    if (FyGameWall* wall = FyGameWall::create())
        wall->setVisualPosition(Vec2(FyCourt::kBoundaryX, FyCourt::kBoundaryY));
}

void FyGameScene::createGameNet() {
    FyGameNet* net = FyGameNet::create("BallNet", "BallNet0001.png");
    if (!net) return;
    net->setPhysicsPosition(b2Vec2(m_winSize.width / 2 / PTM_RATIO, FyCourt::kNetY / PTM_RATIO));
    addChild(net);
}

void FyGameScene::createGamePlayer1() {
    m_pGamePlayer1 = FyGamePlayer::create(true, "A");
    if (!m_pGamePlayer1) return;
    m_pGamePlayer1->setPhysicsPosition(
        b2Vec2((m_winSize.width / 2 - FyCourt::kStartDistance) / PTM_RATIO, FyCourt::kCreateY / PTM_RATIO));
    if (m_pGamePlayer1->getVisualNode()) m_pGamePlayer1->getVisualNode()->setZOrder(1000);
    if (!m_pVersus) m_pGamePlayer1->showTip();  // "you" means nobody with two at the screen
    addChild(m_pGamePlayer1, 999);
    m_pRacket1 = FyGameRacket::create("racket");
    if (m_pRacket1) addChild(m_pRacket1);
    addTaunt(true);
}

void FyGameScene::createGamePlayer2() {
    m_pGamePlayer2 = FyGamePlayer::create(false, "G");
    if (!m_pGamePlayer2) return;
    m_pGamePlayer2->setPhysicsPosition(
        b2Vec2((m_winSize.width / 2 + FyCourt::kStartDistance) / PTM_RATIO, FyCourt::kCreateY / PTM_RATIO));
    if (engine::Sprite* visual = m_pGamePlayer2->getVisualNode()) {
        visual->setScaleX(-1.0f);
        visual->setZOrder(1000);
    }
    addChild(m_pGamePlayer2, 999);
    m_pRacket2 = FyGameRacket::create("racket");
    if (m_pRacket2) addChild(m_pRacket2);
    if (!m_pVersus) addTaunt(false);  // the computer's taunt; a person speaks for itself
}

namespace {
constexpr float kTauntScale = 0.8f;
}  // namespace

void FyGameScene::addTaunt(bool isPlayer1) {
    engine::Sprite* bubble = FyGameUtils::createSprite("dialog1.png");
    if (!bubble) return;
    const float side = isPlayer1 ? -1.0f : 1.0f;
    // Held above its top edge near its tail, the bubble stands below and beside the player's head
    // and under the round banner, covering neither; small enough to stand between the shuttlecock
    // in the server's hand and the net.
    bubble->setAnchorPoint(Vec2(0.25f, 1.15f));
    bubble->setScale(kTauntScale);
    bubble->setPosition(Vec2(m_winSize.width / 2 + side * 168.0f, 296.0f));
    const std::string& taunt = s_taunts[static_cast<int>(uniform() * 7.0) % 7];
    engine::LabelTTF* label = engine::LabelTTF::create(taunt, "Helvetica", 22.0f);
    if (label) {
        const engine::Size size = bubble->getContentSize();
        label->setPosition(Vec2(size.width / 2, size.height / 2 + 10.0f));
        bubble->addChild(label);
    }
    if (!isPlayer1) {
        bubble->setScaleX(-kTauntScale);
        // Mirrored twice, so that the text reads normally.
        if (label) label->setScaleX(-1.0f);
        // The tutorial hides the opponent, and its taunt with it.
        if (readTutorialPending()) bubble->setVisible(false);
    }
    addChild(bubble);
    bubble->runAction(engine::Sequence::create(engine::DelayTime::create(2.0f), engine::FadeOut::create(0.5f),
                                               engine::RemoveSelf::create()));
}

void FyGameScene::createGameBall(const Vec2& /*point*/) {
    m_pGameBall = FyGameBall::create();
    if (!m_pGameBall) return;
    // The picture is attached with its own z order: over the players, not under them.
    if (m_pGameBall->getVisualNode()) m_pGameBall->getVisualNode()->setZOrder(2000);
    addChild(m_pGameBall, 2000);
    if (FyShuttleMarker* marker = FyShuttleMarker::create(m_pGameBall))
        addChild(marker, 1999);  // under the dialogs
}

void FyGameScene::createBuoyance() {
    if (m_pModel) m_pModel->addAir(m_pGameBall);
}

// --- the frame -------------------------------------------------------------------------------

void FyGameScene::update(float dt) {
    updateProgressBar();
    updateScore();
    updatePlayer1Move(dt);
    if (m_pVersus) m_pVersus->updateMove(dt);
    m_pModel->playFrame(dt);
}

// --- small helpers ---------------------------------------------------------------------------

bool FyGameScene::isTutorial() const {
    return m_pModel->tutorial().on;
}

int FyGameScene::getTutorialStep() const {
    return m_pModel->tutorial().step;
}

int FyGameScene::getJumpHits() const {
    return m_pModel->round().jumpHits;
}

int FyGameScene::getSuperHits() const {
    return m_pModel->round().superHits;
}

float FyGameScene::getHitWindow1() const {
    return m_pModel->swing(Side::Player1).hitWindow;
}

float FyGameScene::getHitWindow2() const {
    return m_pModel->swing(Side::Player2).hitWindow;
}

bool FyGameScene::isServing() const {
    return m_pModel->rally().serving;
}

bool FyGameScene::isPointOver() const {
    return m_pModel->rally().pointOver;
}

bool FyGameScene::isRallyStopped() const {
    return m_pModel->rally().stopped;
}

bool FyGameScene::isPowerFrozen() const {
    return m_pModel->rally().powerFrozen;
}

int FyGameScene::getAIHitTries() const {
    return m_pModel->rally().aiHitTries;
}

int FyGameScene::getBallStatus() const {
    return ballPhase();
}

int FyGameScene::ballPhase() const {
    return m_pModel ? m_pModel->phase() : FyBallHeldBy1;
}

void FyGameScene::setBallPhase(int phase) {
    if (m_pModel) m_pModel->setPhase(static_cast<FyBallPhase>(phase));
}

int FyGameScene::getPoints1() const {
    return m_pModel ? m_pModel->points(Side::Player1) : 0;
}

int FyGameScene::getPoints2() const {
    return m_pModel ? m_pModel->points(Side::Player2) : 0;
}

int FyGameScene::getRoundsWon1() const {
    return m_pModel ? m_pModel->roundsWon(Side::Player1) : 0;
}

int FyGameScene::getRoundsWon2() const {
    return m_pModel ? m_pModel->roundsWon(Side::Player2) : 0;
}

void FyGameScene::playEffect(const char* name) const {
    FyAudioManager* audio = FyAudioManager::getInstance();
    if (audio->isSoundSwitch()) audio->playGameEffect(name);
}

Vec2 FyGameScene::playerPosition(const FyGamePlayer* player) const {
    // A missing player or picture yields (0, 0), which a caller cannot tell from a real position
    // in the corner. ballPosition answers the same way when there is no ball.
    return player && player->getVisualNode() ? player->getVisualNode()->getPosition() : Vec2();
}

Vec2 FyGameScene::ballPosition() const {
    return m_pGameBall ? Vec2(m_pGameBall->getLocationX(), m_pGameBall->getLocationY()) : Vec2();
}
