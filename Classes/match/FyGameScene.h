#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FyNumber.h"
#include "engine/scene/Layer.h"
#include "match/FyGameButtonPadDelegate.h"
#include "match/FyMatchInput.h"
#include "match/FyMatchSummary.h"
#include "match/FyPadInput.h"

namespace engine {
class Action;
class Animation;
class CallFunc;
class LabelAtlas;
class LabelTTF;
class LayerColor;
class Menu;
class MoveTo;
class MenuItem;
class MenuItemToggle;
class Node;
class ProgressTimer;
class Scene;
class Sprite;
}  // namespace engine
class FyGameBall;
class FyGameButtonPad;
class FyGamePlayer;
class FyGameRacket;
class FyMatch;
struct FyMatchEvent;
class FyMaskLayer;
class FyOpponentRules;
class FyVersusPlayer2;
class FyGameStands;
class SuperBall;

// The match screen: the court, both players with their rackets, the shuttlecock under the air,
// the heads-up display and the pad, and every timer of a best-of-three match. Player 1 is the
// human on the left, player 2 the computer on the right. One class; its parts live in
// FyGameScene*.cpp by concern (set-up, rally, hitting, power, opponent, controls).
class FyGameScene : public engine::Layer, public FyGameButtonPadDelegate {
public:
    static engine::Scene* createScene();
    static FyGameScene* create();
    // The match layer of a scene made by createScene, or null.
    static FyGameScene* fromScene(engine::Scene* scene);
    // Loads the atlases the match draws from (the resource loader does the same before it
    // opens a match).
    static void preloadResources();
    ~FyGameScene() override;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void update(float dt) override;
    void keyBackClicked() override;
    void onKeyPressed(engine::KeyCode key) override;
    void onKeyReleased(engine::KeyCode key) override;
    // While the match's keys are off (the pause menu, the end) their releases do not reach it:
    // what was held counts as let go.
    void setKeypadEnabled(bool enabled) override;

    void removeListener();
    void setGameButtonPadEnable(bool enabled);

    // Told of every match screen made, before it enters: the program or a test adds the input
    // sources it chose (the bot, a replay) here. The screen knows none of them.
    static void setMadeHook(std::function<void(FyGameScene*)> hook);

    // --- input --------------------------------------------------------------------------------
    // The door for the bot and a replay (and for the keys' skill, pause and back): a press or
    // release goes to the same button a finger would press, under the same rules (shown,
    // enabled). True when it reached a button. The pad's presses land in player 1's input and
    // act at the next read point; the skill, pause and back buttons act at once. Held keys and
    // controller buttons do not take this door (see onKeyPressed).
    bool pressControl(FyMatchControl control);
    bool releaseControl(FyMatchControl control);
    // Player 1's held keys and controller buttons, by control: each acts on the first read point
    // at which the pad's rules allow it (the keys' own path, and the versus router's for side 1).
    void pressHeldControl(FyMatchControl control);
    void releaseHeldControl(FyMatchControl control);
    // A source polled at every read point; not retained (it unregisters itself when it goes).
    void addInputSource(Side side, FyMatchInputSource* source);
    void removeInputSource(Side side, FyMatchInputSource* source);
    FyMatchInput& getInput(Side side) { return m_input[sideIndex(side)]; }
    // The frame's read point, before the physics step: the polled sources write, then player
    // 1's presses and releases act in their order through the pad's delegate calls below.
    void readInputs();

    // --- pad delegate -------------------------------------------------------------------------
    void onPressedLR(ButtonType type) override;
    void onReleasedLR(ButtonType type) override;
    void onPressedAB(ButtonType type) override;
    void onReleasedAB(ButtonType type) override;

    // --- set-up -------------------------------------------------------------------------------
    void initCurrScore();
    void initWorld();
    void createGameWall();
    void createGameNet();
    void createGamePlayer1();
    void createGamePlayer2();
    void createGameBall(const engine::Vec2& point);
    void createBuoyance();
    void initListener();
    void initControlMenu();
    void initOptionsMenu();

    // --- rally, scoring and rounds ------------------------------------------------------------
    void kickOff();
    void changeBallStatus();
    void player1KickOff(engine::Ref* obj);
    void player2KickOff(engine::Ref* obj);
    void player1Win(engine::Ref* obj);
    void player2Win(engine::Ref* obj);
    bool compareResult();
    // The model's round and match events (FyMatch.h gives their order).
    void onMatchEvent(const FyMatchEvent& event);
    void player1WinReay();
    void player2WinReay();
    void addCurrScore1(bool jump);
    void addCurrScore2(bool jump);
    void showWinLose(bool won);
    void showWinBallFlag(engine::Ref* isPlayer1);
    void intiWinBallFlag();
    void initScoreBoard();
    void reset();
    void replay();
    void showRound();
    void showRoundEnd();
    void playWhistleSound();
    void setGameOver(engine::Ref* isWin);
    void updateScore();

    // --- hitting ------------------------------------------------------------------------------
    void swing(bool isPlayer1);
    bool isPlayer1HitSuccess(float dt);
    bool isPlayer2HitSuccess(float dt);
    void updatePlayer1Hit(engine::Ref* obj);
    void updatePlayer2Hit(engine::Ref* obj);
    void player1HitOk();
    void player2HitOk();
    void setHitFinish();
    // The model's HitAccepted: counted, and carried out (player1HitOk/player2HitOk).
    void onHitAccepted(Side side);
    void showShot(Side side);
    void updateRacket1Swing(float dt);
    void updateRacket2Swing(float dt);
    // Either side's swing, by its rules in FyCourt::kSwing.
    void updateRacketSwing(bool isPlayer1);

    // --- power, skills and super hit ----------------------------------------------------------
    void addPlayer1Power(float value);
    void addPlayer2Power(float value);
    void updateProgressBar();
    void onClickSkillRelease(engine::Ref* sender);
    void player1SuperHit();
    void player2SuperHit();
    void showPlayerEffect(engine::Node* playerVisual);
    void showSuperBall(engine::Ref* isPlayer1);
    void setBallSpeedFaster(engine::Ref* superBall);
    void showSkillAnimation(engine::Ref* isPlayer1Target);
    void initProgressBar();

    // --- opponent -----------------------------------------------------------------------------
    // The computer's rules for a side, read where the frame's rules run (the opponent's when the
    // shuttlecock is on its half, auto mode's on player 1's): set up with the match (player 2's
    // against the computer, none in versus; player 1's read only in auto mode). Not retained.
    void setRulesSource(Side side, FyMatchInputSource* source);
    // The opponent's and auto mode's rules by their old names, each writing and applying its half.
    void updatePlayer2AutoHit();
    void updatePlayer2AutoMove(float dt);
    void updatePlayer1AutoMove(float dt);

    // --- controls -----------------------------------------------------------------------------
    void updatePlayer1Move(float dt);
    void menuCallback(engine::Ref* sender);
    void changeOptionMode();

    // --- tutorial (FyGameSceneScreens.cpp) ----------------------------------------------------
    // The tutorial's first step and its later steps; each later step does nothing while no
    // tutorial overlay exists.
    void showNewerTutorial1();
    void tutorial2();
    void tutorial3();
    void tutorial4();
    void tutorial5();
    void tutorial6();
    void showTips();
    // Whether this round start runs the tutorial ("IsNewerTutorial", cleared by the caller).
    bool readTutorialPending();

    // --- in-match rewards and advertisements ---------------------------------------------------
    // The task and turntable buttons of the top menu.
    void initRewardButtons(engine::Menu* topMenu);
    void onClickTask(engine::Ref* sender);
    void callbackGetTaskRewards(engine::Ref* sender);
    void initTurntableTime();
    void updateTurnTableTime(float dt);
    void storeTurntableTime();
    void onClickTurntable(engine::Ref* sender);
    void callbackGetTurntableRewards(engine::Ref* layer);
    void showGiftBoxLayer(float dt);
    void callbackClickOpenGiftBox(engine::Ref* layer);
    void onShowSwitchInAd(engine::Ref* obj);
    void showSwitchInAd(float dt);
    void onShowUnlockScreenAd(engine::Ref* obj);
    void showUnlockScreenAd(float dt);
    void showNullOperationAd(float dt);
    void onNotifyAdClicked(engine::Ref* obj);
    // Stops the physics and this screen's own timers and actions for a dialog (the players'
    // and the shuttlecock's actions run on), and starts them again.
    void pauseMatch();
    void resumeMatch();
    // Seconds to wait for the turntable after the day's n-th prize.
    static int turntableWaitSeconds(int prizesToday);
    static std::string formatCountdown(int seconds);

    // --- pause and the match's end --------------------------------------------------------------
    // The pause menu (the back key and the pause button both lead here).
    void showPauseMenu();
    void callbackClickPauseResume(engine::Ref* obj);
    void callbackClickPauseReplay(engine::Ref* obj);
    void callbackClickPauseReturn(engine::Ref* obj);
    void gotoLoadingScene(float dt);
    void gotoLoadresScene(float dt);
    // The screens after setGameOver's records.
    void showUnlockLayer(int character);
    void showRateGuideLayer();
    void cbShowRateGuideLayer(engine::Ref* layer);
    void showGameResultLayer(bool won);

    // --- what the program and tests read ------------------------------------------------------
    // Called once, right after setGameOver has written the match's records.
    void setMatchOverHandler(std::function<void(const FyMatchSummary&)> handler) {
        m_matchOverHandler = std::move(handler);
    }
    const FyMatchSummary& getSummary() const { return m_summary; }
    // Called, instead of going back to the main menu, when the match cannot be set up (a
    // resource it needs is missing), with what is missing.
    void setSetUpFailedHandler(std::function<void(const std::string&)> handler) {
        m_setUpFailedHandler = std::move(handler);
    }
    // What the match found missing as it entered; empty when it was set up.
    const std::string& getSetUpFailure() const { return m_setUpFailure; }
    bool isMatchOver() const { return m_bMatchOver; }
    // Side 2 is a second person (the versus set-up when the screen was made); null against the
    // computer.
    FyVersusPlayer2* getVersus() const { return m_pVersus.get(); }
    FyGamePlayer* getPlayer1() const { return m_pGamePlayer1; }
    FyGamePlayer* getPlayer2() const { return m_pGamePlayer2; }
    FyGameBall* getBall() const { return m_pGameBall; }
    FyMatch* getModel() const { return m_pModel.get(); }
    FyGameButtonPad* getButtonPad() const;
    engine::MenuItem* getSkillButton() const { return m_pSkillButton; }
    // True from it: player 1's press of that control (Skill, Pause) is held back; an online match
    // applies the skill later on both ends and has no pause.
    void setControlHold(std::function<bool(FyMatchControl)> hold) { m_controlHold = std::move(hold); }
    // Whether the auto toggle is offered at the real match's start (an online match would go out
    // of step with a bot on one end only): off takes it away at once.
    void setAutoModeAvailable(bool available);
    engine::Layer* getControlLayer() const { return m_pControlLayer; }
    FyGameStands* getStands() const { return m_pStands; }
    // The shuttlecock's phase (FyBallPhase), kept by the model: 0 before the match entered.
    int getBallStatus() const;
    // The rally's state, kept by the model.
    bool isServing() const;
    bool isPointOver() const;
    bool isRallyStopped() const;
    bool isAutoMode() const { return m_bAutoMode; }
    bool isTutorial() const;
    bool isPowerFrozen() const;
    // 0 outside the tutorial; else the step last shown (1 left ... 4 swing, 5 power, 6 super
    // hit).
    int getTutorialStep() const;
    FyMaskLayer* getMaskLayer() const { return m_pMaskLayer; }
    engine::Sprite* getTouchHint() const { return m_pTouchHint; }
    engine::MenuItem* getTaskButton() const { return m_pTaskButton; }
    engine::MenuItem* getTurntableButton() const { return m_pTurntableButton; }
    engine::LabelTTF* getTurntableTime() const { return m_pTurntableTime; }
    engine::Sprite* getTurntableNew() const { return m_pTurntableNew; }
    engine::Sprite* getTaskTips() const { return m_pTaskTips; }
    engine::LabelAtlas* getTaskNum() const { return m_pTaskNum; }
    int getTurntableSeconds() const { return m_nTurntableSeconds; }
    int getTurntableCount() const { return m_nTurntableCount; }
    int getMoveDir() const { return m_nMoveDir; }
    // The score, kept by the model (0 before the match has entered).
    int getPoints1() const;
    int getPoints2() const;
    int getRoundsWon1() const;
    int getRoundsWon2() const;
    int getJumpHits() const;
    int getSuperHits() const;
    int getAIHitTries() const;
    float getHitWindow1() const;
    float getHitWindow2() const;
    FyNumber& getScore1() { return m_score1; }
    FyNumber& getScore2() { return m_score2; }

    // The opening taunts, localised by every construction.
    static std::string s_taunts[7];

    // Child tags of the scene and of the control layer.
    static constexpr int kTagDimLayer = 5;
    static constexpr int kTagPad = 0;
    static constexpr int kTagLeftButton = 1;
    static constexpr int kTagRightButton = 2;
    static constexpr int kTagJumpButton = 3;
    static constexpr int kTagSwingButton = 4;
    static constexpr int kTagPauseButton = 14;
    static constexpr int kTagAutoToggle = 15;
    // The dialogs over the match.
    static constexpr int kTagPauseLayer = 6;
    static constexpr int kTagResultLayer = 7;
    static constexpr int kTagUnlockLayer = 8;
    static constexpr int kTagRateLayer = 9;
    static constexpr int kTagTaskLayer = 10;
    static constexpr int kTagTurntableLayer = 11;
    static constexpr int kTagGiftBoxLayer = 12;
    // The scoreboard draws over the shuttlecock (2000), the dialogs over both.
    static constexpr int kHudZ = 2001;
    static constexpr int kDialogZ = 2002;

    // The power step has been shown once this process (later tutorials skip it).
    static int s_tutorialPowerShown;

protected:
    FyGameScene();

private:
    ButtonType padButtonFor(FyMatchControl control) const;
    bool pressMenuItem(engine::MenuItem* item);
    bool isMenuItemShown(engine::MenuItem* item) const;
    void addTaunt(bool isPlayer1);
    void setFlameVisible(bool isPlayer1, bool visible);
    void showBallStatus();
    void showPoint(Side winner);
    void showRoundReset();
    void showRoundBanner();
    void showRoundReady();
    void recordRoundStatistics();
    void addToCounter(const char* key, int added, void (*report)(int total));
    void runUnlockLadder(bool* unlocked, int* character);
    void showHitEffects(const engine::Vec2& at, float vx, float vy);
    // A hit's flash or spark: the sprite and its action, kept and shown again at later hits,
    // so that a hit in play allocates nothing once there have been as many at once before.
    struct HitEffect {
        engine::Sprite* sprite = nullptr;
        engine::Action* action = nullptr;
    };
    engine::Sprite* idleHitEffect(std::vector<HitEffect>& pool, bool spark);
    HitEffect* addHitEffect(std::vector<HitEffect>& pool, bool spark);
    void prepareHitEffects();
    struct WinLoseBanner;
    WinLoseBanner makeWinLose(bool won);
    void releaseHitEffects();
    // The actions every hit runs, made once per match and run again when no longer running.
    void runKept(engine::Node* node, engine::Action* kept);
    engine::Ref* boxed(bool value) const;
    int heroOf(bool isPlayer1);
    void playJumpHitSound(bool isPlayer1);
    void showSuperHitStart(Side side);
    void showMeterFull(Side side);
    void showSuperBeam(Side side);
    // A side's beam, kept for the match and shown again at the side's later super hits, so that
    // those allocate nothing.
    struct SuperHitShow {
        engine::Sprite* beam = nullptr;  // made at the side's first super hit
        engine::Action* beamAction = nullptr;
        engine::MoveTo* beamMove = nullptr;
    };
    void prepareSuperHits();
    void releaseSuperHits();
    void dimCourt();
    engine::Action* makeBeamAction(const engine::Vec2& target, engine::MoveTo** move);
    engine::Sprite* makeBeam(int skill);
    void finishMatch(bool won);
    void pointTutorialAt(const engine::Vec2& at, const char* textKey);
    void addResultLayer();
    void removeTutorialOverlay();
    void playEffect(const char* name) const;
    engine::Vec2 playerPosition(const FyGamePlayer* player) const;
    engine::Vec2 ballPosition() const;

    void applyInput(FyMatchInput& input);
    void applyRulesInput(Side side, float dt);
    // Player 1's held keys and controller buttons, acted on where the pad's rules allow them.
    void applyKeys();
    // The pad's buttons hide while keys or a controller play and show again at a touch; the
    // tutorial shows them to every device.
    void showPadForDevice();
    static bool touchUsedLast();
    // The model's shuttlecock phase (held by player 1 until the match has a model).
    int ballPhase() const;
    void setBallPhase(int phase);
    void addInputPoint();
    // The first thing the match needs and did not get, or null.
    const char* missingPart() const;
    void failSetUp(const char* missing);
    void gotoMainMenu(float dt);
    static std::function<void(FyGameScene*)> s_madeHook;

    // The match without its screen: the world, and what the contacts noted (see FyMatch).
    std::unique_ptr<FyMatch> m_pModel;
    std::unique_ptr<FyVersusPlayer2> m_pVersus;
    std::function<bool(FyMatchControl)> m_controlHold;
    FyMatchInput m_input[kSideCount];
    FyPadInput m_padInput{&m_input[0]};
    // Keys and controller: what is held, the direction they put into effect (-1, 0, +1) and
    // whether the pad was off since, and the jump and swing presses waiting for the pad to
    // allow them or acted on and still held ([0] jump, [1] swing).
    FyMatchInput m_keys;
    int m_nKeyDirection = 0;
    bool m_bKeyDirectionStale = false;
    bool m_bKeyPending[2] = {};
    bool m_bKeyActed[2] = {};
    bool m_bKeySkillPending = false;
    std::vector<FyMatchInputSource*> m_sources[kSideCount];
    std::unique_ptr<FyOpponentRules> m_pRules[kSideCount];
    engine::Node* m_pInputPoint = nullptr;
    FyGamePlayer* m_pGamePlayer1 = nullptr;
    FyGamePlayer* m_pGamePlayer2 = nullptr;
    FyGameBall* m_pGameBall = nullptr;
    std::vector<HitEffect> m_hitFlashes;
    std::vector<HitEffect> m_hitSparks;
    engine::Animation* m_pSparkAnimation = nullptr;  // shared by every spark's Animate
    engine::Ref* m_pBoxed[2] = {nullptr, nullptr};   // false and true, for the handlers taking a Ref
    struct WinLoseBanner {
        engine::Sprite* picture = nullptr;
        engine::Action* action = nullptr;
    };
    WinLoseBanner m_winLose[2];                 // lose, win
    SuperHitShow m_superHitShows[2];            // player 1's, player 2's
    engine::LayerColor* m_pDimLayer = nullptr;  // behind a super hit, with its fade
    engine::Action* m_pDimFade = nullptr;
    int m_nHero[2] = {-2, -2};  // each side's character, read as the match begins
    FyGameRacket* m_pRacket1 = nullptr;
    FyGameRacket* m_pRacket2 = nullptr;
    engine::Size m_winSize;
    bool m_bAutoMode = false;
    bool m_bVersusTouched = false;  // a finger has played in this versus match
    bool m_bAutoModeAvailable = true;
    bool m_bFullPowerSounded = false;
    bool m_bNoOperation = true;
    int& m_nMoveDir;  // the model's: player 1's walk as its controls set it
    FyNumber m_score1;
    FyNumber m_score2;
    int m_nTurntableCount = 0;
    int m_nTurntableSeconds = 0;
    engine::Layer* m_pControlLayer = nullptr;
    FyGameStands* m_pStands = nullptr;  // the crowd over the background

    // HUD.
    engine::Sprite* m_pScoreBoard = nullptr;
    engine::LabelAtlas* m_pPointsLabel1 = nullptr;
    engine::LabelAtlas* m_pPointsLabel2 = nullptr;
    engine::LabelAtlas* m_pScoreLabel1 = nullptr;
    engine::LabelAtlas* m_pScoreLabel2 = nullptr;
    engine::ProgressTimer* m_pPowerBar1 = nullptr;
    engine::ProgressTimer* m_pPowerBar2 = nullptr;
    engine::Sprite* m_pFire1 = nullptr;
    engine::Sprite* m_pFire2 = nullptr;
    engine::Sprite* m_pWinFlags1[2] = {nullptr, nullptr};
    engine::Sprite* m_pWinFlags2[2] = {nullptr, nullptr};
    engine::MenuItem* m_pSkillButton = nullptr;
    engine::MenuItemToggle* m_pAutoToggle = nullptr;
    engine::MenuItem* m_pPauseButton = nullptr;
    engine::Sprite* m_pTaskTips = nullptr;
    engine::LabelAtlas* m_pTaskNum = nullptr;
    engine::MenuItem* m_pTurntableButton = nullptr;
    engine::LabelTTF* m_pTurntableTime = nullptr;
    engine::MenuItem* m_pTaskButton = nullptr;
    engine::Sprite* m_pTurntableNew = nullptr;
    FyMaskLayer* m_pMaskLayer = nullptr;
    bool m_bTurntableTimeRead = false;
    engine::Sprite* m_pTouchHint = nullptr;

    // What the match reports when it ends.
    FyMatchSummary m_summary;
    unsigned long m_nStartFrame = 0;
    bool m_bMatchOver = false;
    std::function<void(const FyMatchSummary&)> m_matchOverHandler;
    std::string m_setUpFailure;
    std::function<void(const std::string&)> m_setUpFailedHandler;
};
