#pragma once

#include <functional>

#include "box2d/box2d.h"
#include "data/FyMatchFlag.h"
#include "engine/base/Geometry.h"
#include "match/FyMatchInput.h"

class b2World;
namespace engine {
class Action;
class MoveTo;
class Node;
}  // namespace engine

// The shuttlecock's phase in a rally (the screen's getBallStatus): held by player 1 for its
// serve, held by player 2 for its serve, in play.
enum FyBallPhase : int { FyBallHeldBy1 = 0, FyBallHeldBy2 = 1, FyBallInPlay = 2 };
class FyGameBall;
class FyGamePlayer;
class FyGameRacket;

// The match without its screen: it owns the physics world for as long as it lives (made with
// the court's gravity and the packaged shapes, deleted with everything in it when the match
// goes) and runs each frame's physics in the physics engine's slot of the frame:
//
//   1. while the shuttlecock is down where it could land, the world's collision pass (a step
//      of no time): contacts begin and end, nothing moves, and no game code runs inside it
//      (the contact handlers only note what met, see FyContactRecord);
//   2. what the contacts noted, in this order: the shuttlecock landed (which decides the
//      point: the match raises it, posting "PLAYER1WIN" or "PLAYER2WIN", handled by the
//      screen at once), it
//      touched the net, it touched a racket, then each side's player stepping on a peel
//      (player 1 first); what a handler changes (a knock at a point) takes effect in the
//      motion below;
//   3. the air and the world step; contacts that begin inside it (a fast shuttlecock's
//      continuous collision) are handled as in 2 right after it;
//   4. the visual sync and the deletions the nodes asked for.
//
// It keeps the score, the rally's state, each side's swing, and the rules: the kick-off and
// the serve, the swing, the reach test, the acceptance and the execution of a hit (the shots),
// power, super hits and the release of a carried skill, counting the point, the next serve, the
// round's end and the way to the next round, the match's end, and the tutorial's steps. The
// computer's rules for a side are an input source (FyOpponentRules). Each frame after the
// physics the screen (or FyHeadlessMatch with no screen) calls fillMeters, walks player 1 by
// its pad, and calls playFrame, which runs the hit tests, the rackets, the meters' gains and
// the computer's rules in their fixed order. A view only shows what is raised here.
//
// Where each delay runs (all are engine actions, so they keep the frames they always had):
//   the hit lock, kHitLock           from the hit's execution, on the rules' clock
//   the computer's serve, 0.3 s      from its serve's set-up, on the rules' clock
//   the next serve, kNextPointDelay  from the point, on the shuttlecock (as it always was)
//   the match's end, kMatchEndDelay  from the last round's point, on the rules' clock
//   the round's flag, 2.5 s          from the round's point, on the rules' clock
//   the flag's flight, then 1 s      on the match's own node (the animation beside it)
//   the banner's steps and whistle   on the match's own node (the animation beside it)
//   the hit's execution              the next action step, on the hitter (as it always was)
//   a super hit's rise and pose      on the player's visual, which it moves (as it always was)
//   the beam's steps to the launch   on the match's own node (the beam's animation beside it)
//   the tutorial's replay, 4 s       from its super hit, on the rules' clock
// The rules' clock is the screen while one shows the match, so that those delays pause with it
// for a dialog as they always did; the flag's, the banner's and the beam's delays were timed by
// their animations, which no dialog pauses, and run on the match's own node, which none pauses
// either. With no screen every delay runs on the match's own node.
//
// What the rules decided, raised by the match as it is decided: the event handler hears it
// first, then the view (the screen). In the order they come:
//   PointWon   inside step() at the stage that decides it (2 or 3 above, or the shuttlecock's
//              own rest on the floor or the net); after the handlers its notification
//              "PLAYER1WIN"/"PLAYER2WIN" is posted, which the screen observes and counts at
//              once (countPoint), raising PointCounted and then, when a round is won:
//   RoundWon   from decideRound(), when the side's points made a round, before the round is
//              counted (the round's points and counts are still there to record);
//   MatchOver  right after, when that round was the side's last one needed; MatchEnded
//              follows kMatchEndDelay later;
//   NextRound  instead, when the match goes on: the round is counted and cleared (RoundReset);
//              RoundFlag, RoundFlagLanded, RoundBanner, RoundStart and RoundReady follow on
//              their timers above.
// HitAccepted is raised by acceptHit() in the rules' frame, the others as their rule runs.
enum class FyMatchEventKind {
    PointWon,
    RoundWon,
    MatchOver,
    NextRound,
    HitAccepted,
    // For the view, as the rules do it: a swing begins (its sound), the shuttlecock's phase
    // was applied (the jump button), a kick-off (the skill button goes), a point was counted
    // (its sound, the points, the carried skill's release, the banner, the crowd), the next
    // serve is prepared (player 1's: the tutorial's step or the level-up sound).
    Swing,
    PhaseApplied,
    KickOff,
    PointCounted,
    ServeReady,
    // The round's way between rounds, for the view's animations beside the rules' timers: the
    // round's points and meters cleared (the bars, the labels, the pad off), the round's flag
    // flies (side: the round's winner), it lands (the markers), the next round's banner, the
    // round starts (the pad on, the rules' frame restarted; then RoundReady after the kick-off:
    // the tutorial or the opponent shown), and the match ends (the records and the result).
    // A super hit, for the view: it starts (the dimming, the crowd's flash, the flame out;
    // player 1's pad off and its walk locked), the player strikes its pose (the sound), the
    // beam leaves for the target (the shout, the pad on, the beam's animation), the shot flies
    // (the dimming goes).
    // A hit carried out (the shot's sound, its effects where it left, a jump hit's shout), the
    // hitter's score raised (value: by how much).
    Shot,
    ScoreAdded,
    // A meter went past full and was brought back (player 1's: the skill button offered unless
    // armed; the computer's arms at once).
    MeterFull,
    SuperHitStarted,
    SuperPose,
    SuperBeam,
    SuperShot,
    RoundReset,
    RoundFlag,
    RoundFlagLanded,
    RoundBanner,
    RoundStart,
    RoundReady,
    MatchEnded,
    MatchReplayed,  // the scores and the match's report start again
};
struct FyMatchEvent {
    FyMatchEventKind kind;
    Side side;      // who won it (the point, the round, the match; for NextRound the last round)
    int value = 0;  // ScoreAdded: the points added
};

// The state of the rally the rules keep between frames.
struct FyRally {
    bool serving = true;       // the next hit is a serve
    bool pointOver = false;    // the point is decided; the next serve is being prepared
    bool stopped = false;      // no hits and no opponent until the next kick-off
    bool powerFrozen = false;  // the meters do not fill (during a super hit)
    int aiHitTries = 0;        // the opponent's swings this rally
};

// A side's swing in progress: how long the reach test may still accept it, and where its
// racket has turned to (degrees).
struct FySwingState {
    float hitWindow = 0.0f;
    float racketAngle = 0.0f;
};

// Player 1's counts of the round being played, for its records and tasks.
struct FyRoundCounts {
    int jumpHits = 0;
    int superHits = 0;
};

// The tutorial's state: whether this round runs it, and the step last shown (1 left ... 4
// swing, 5 power, 6 super hit; 0 while no step is shown).
struct FyTutorialState {
    bool on = false;
    int step = 0;
};

// What moves the tutorial on: its round's start, the player letting go of left, right or jump,
// a point, the skill button.
enum class FyTutorialCue { RoundStart, LeftReleased, RightReleased, JumpReleased, Point, SkillPressed };

class FyMatch {
public:
    FyMatch();
    ~FyMatch();
    FyMatch(const FyMatch&) = delete;
    FyMatch& operator=(const FyMatch&) = delete;

    // Makes the world (the court's gravity, the packaged shapes) and takes over the physics
    // engine's frame; the world lives until the match goes.
    void createWorld();
    b2World* world() const;
    FyRally& rally() { return m_rally; }
    const FyRally& rally() const { return m_rally; }
    FySwingState& swing(Side side) { return m_swings[sideIndex(side)]; }
    const FySwingState& swing(Side side) const { return m_swings[sideIndex(side)]; }
    FyRoundCounts& round() { return m_round; }
    const FyRoundCounts& round() const { return m_round; }
    // The match flags (FyPublicData's ballLanded and hitLocked read and write these while
    // this is the newest match living).
    FyMatchFlags& flags() { return m_flags; }
    const FyMatchFlags& flags() const { return m_flags; }
    FyTutorialState& tutorial() { return m_tutorial; }
    const FyTutorialState& tutorial() const { return m_tutorial; }
    // The actors whose contacts the match handles after each step; not retained (the screen
    // holds them, and they go no later than the match).
    void setBall(FyGameBall* ball);
    void setPlayer(Side side, FyGamePlayer* player) { m_pPlayers[sideIndex(side)] = player; }
    FyGamePlayer* player(Side side) const { return m_pPlayers[sideIndex(side)]; }
    FyGameBall* ball() const { return m_pBall; }
    // One frame of a walk the computer steers (FySteer): the player's automatic step, held to
    // the steer's speed, turned round by a reversal skill where the steer says so.
    void walk(Side side, const FySteer& steer, float dt);
    // The court's air on the shuttlecock's skirt.
    void addAir(FyGameBall* ball);

    // The score: each side's points in the round being played and rounds won. A round is won
    // at FyCourt::kPointsPerRound points, the match at FyCourt::kRoundsToWin rounds.
    int points(Side side) const { return m_nPoints[sideIndex(side)]; }
    int roundsWon(Side side) const { return m_nRoundsWon[sideIndex(side)]; }
    int roundsPlayed() const { return m_nRoundsWon[0] + m_nRoundsWon[1]; }
    void addPoint(Side side) { ++m_nPoints[sideIndex(side)]; }
    // The side whose points just made a round (player 1 looked at first); false while the
    // round goes on.
    bool roundWinner(Side* winner) const;
    // Counts the round for the side; its rounds won so far.
    int winRound(Side side) { return ++m_nRoundsWon[sideIndex(side)]; }
    void clearPoints() { m_nPoints[0] = m_nPoints[1] = 0; }
    void clearRounds() { m_nRoundsWon[0] = m_nRoundsWon[1] = 0; }
    // After a point: when a side's points made a round, raises RoundWon, counts the round and
    // raises MatchOver or NextRound (see above); false while the round goes on.
    bool decideRound();

    // --- the rules' frame --------------------------------------------------------------------
    // Each frame after the physics, first: a meter past full back at full (the computer arms
    // its super hit then); raises MeterFull.
    void fillMeters();
    // Each frame after the players' walks: while a point is being played, the reach tests and
    // the hits, the rackets' swing, and with the shuttlecock in play the meters' gains and the
    // computer's rules (player 2's with the shuttlecock on its half but in the tutorial, player
    // 1's auto mode on player 1's half).
    void playFrame(float dt);
    // The computer's rules for a side (FyOpponentRules) and the input they write; read in
    // playFrame. Not retained.
    void setRulesSource(Side side, FyMatchInputSource* source, FyMatchInput* input) {
        m_pRulesSource[sideIndex(side)] = source;
        m_pRulesInput[sideIndex(side)] = input;
    }
    // Reads the side's rules and puts what they wrote into effect at once.
    void readRules(Side side, float dt);
    void applyRulesInput(Side side, FyMatchInput& input, float dt);
    // Player 1's walk as its controls set it: 0 none, 1 left, 2 right, 3 locked while its super
    // hit is launched (until a direction is pressed or let go again); cleared between rounds.
    int& moveDir() { return m_nMoveDir; }
    int moveDir() const { return m_nMoveDir; }
    // Player 1's controls as the pad's buttons act on the rules: a direction walks until it is
    // let go; jump jumps with the shuttlecock in play (and at any time in the tutorial); swing
    // swings, and serves. Other controls do nothing here.
    void controlPressed(FyMatchControl control);
    void controlReleased(FyMatchControl control);
    // After a read's presses and releases of directions: when they left player 1 standing with
    // a direction still held (the set's last pressed), it walks that way.
    void followHeldDirection(const FyMatchInput& input);
    // A frame of that walk: standing, a step either way (turned round by a reversal skill), or
    // nothing while locked. Not in auto mode (its rules walk the player then).
    void walkByControls(float dt);
    // Player 1's auto mode: the computer walks it (its rules run in playFrame).
    void setAutoWalk(bool on) { m_bAutoWalk = on; }
    void setRacket(Side side, FyGameRacket* racket) { m_pRackets[sideIndex(side)] = racket; }
    // A frame of the side's racket: it turns by its swing's step until the swing's end (where
    // the swing is over) and follows its player.
    void turnRacket(Side side);

    // --- the rally's rules ------------------------------------------------------------------
    // Both players to their serve places and the shuttlecock ready and hidden; the phase
    // applied; the opponent's tries and the landing cleared; raises KickOff.
    void kickOff();
    // Puts the phase into effect: a held shuttlecock is inactive and hidden, shown in the
    // server's hand, and the receiver may not hit first; in play it is active and shown. Raises
    // PhaseApplied.
    void applyPhase();
    // The side's swing: raises Swing; the server's swing puts the shuttlecock in play in front of
    // it; high or low by where the shuttlecock is; the racket's start and the hit window.
    void startSwing(Side side);
    // Counts a point decided for `winner`: ignored once the point is decided; in the tutorial
    // player 2's point is not counted and player 1 serves again. Raises PointCounted, then the
    // round's events (decideRound), or, while the round goes on, prepares the next serve by the
    // winner FyCourt::kNextPointDelay later (an action on the shuttlecock). Called by whoever
    // hears the point: the screen's observers of "PLAYER1WIN"/"PLAYER2WIN", or, with no screen,
    // the handler of PointWon.
    void countPoint(Side winner);
    // The next serve by `server` (kicked off, the phase, the loser's 20 power when player 1
    // serves); a computer server walks to its place and swings FyCourt::kPlayer2ServeDelay
    // later (on the rules' clock). Raises ServeReady.
    void prepareServe(Side server);
    // The computer's serve at a round's start: to its place, then its swing after the delay.
    void startComputerServe();
    // --- skills and super hits -----------------------------------------------------------------
    // The side's super hit instead of its shot: the shuttlecock hidden and carrying the side's
    // skill, the meters frozen, the player lifted off its body (its visual rises to the super
    // height, strikes its pose, and a second later the beam leaves for the target on the other
    // half; the shot flies from the beam's end). The rise runs on the player's visual, the beam's
    // time on the match's own node.
    void startSuperHit(Side side);
    // The rise's two steps and the launch (the screen's showPlayerEffect, showSuperBall and
    // setBallSpeedFaster).
    void strikeSuperPose(Side side);
    void sendSuperBeam(Side side);
    void launchSuperShot(Side side, const engine::Vec2& target, float alpha);
    // Where the side's last beam left from, and for: its target and angle (radians).
    struct SuperBeamPath {
        engine::Vec2 from;
        engine::Vec2 target;
        float alpha = 0.0f;
    };
    const SuperBeamPath& superBeam(Side side) const { return m_superHits[sideIndex(side)].path; }
    // The side's super hit armed for its next hit (its halo on): the computer's when its meter is
    // full, a person's with its skill control.
    void armSuperHit(Side side);
    // A person's skill control would arm it now: the meter full, not armed yet, not frozen.
    bool mayArmSuperHit(Side side) const;
    // The skill the shuttlecock carries strikes (`target` the side struck, the skill's owner the
    // other; the speed boost is the owner's own); the meters thaw.
    void releaseSkill(Side target);

    // --- the tutorial ---------------------------------------------------------------------------
    // The tutorial's next step for the cue, which the screen then shows: its round's start
    // shows the left button (1); while a step is shown, letting go of left shows right (2), of
    // right the jump (3), of jump the swing (4, player 1's meter full, so that the skill button
    // is offered after the first point), a point the skill button (5) if `powerStepDue`, else
    // it ends the steps (0), and the skill button the super hit (6). -1 when no step is shown
    // (nothing changes).
    int advanceTutorial(FyTutorialCue cue, bool powerStepDue = false);
    // The whole match again from 0:0 (the tutorial's end), FyCourt::kTutorialReplayDelay after its
    // super hit on the rules' clock: raises MatchReplayed, clears the rounds and the round, and
    // announces the first round.
    void scheduleReplay();
    void replayMatch();

    // --- rounds -------------------------------------------------------------------------------
    // Between rounds (decideRound, and a whole match replayed): the round's points and counts,
    // both meters and armed super hits, the point and the hit lock cleared. Raises RoundReset.
    void resetRound();
    // The round's banner (raises RoundBanner); the round starts when it has closed.
    void announceRound();
    // The round's start: raises RoundStart, kicks off, raises RoundReady (where the view decides
    // the tutorial), and, outside the tutorial, the computer serves when it is its round.
    void startRound();
    // The court's size in px: the net in the middle, the round markers the flag flies to.
    void setCourtSize(float width, float height) {
        m_fHalfWidth = width / 2;
        m_fHeight = height;
    }
    // How long the round's flag flies to the winner's marker just earned, s.
    float roundFlagSeconds(Side winner) const;

    // Side 2 played by the computer's rules (its serve, its misses, its jump draws): true but in
    // versus.
    void setComputer(Side side, bool computer) { m_bComputer[sideIndex(side)] = computer; }
    bool isComputer(Side side) const { return m_bComputer[sideIndex(side)]; }

    // --- hitting ----------------------------------------------------------------------------
    float halfWidth() const { return m_fHalfWidth; }
    // The reach test of the side's swing this frame: its window runs down by dt, and while it is
    // open the shuttlecock in play must be within reach (nearer behind the player than in front).
    // The sides differ as FyCourt::kHit says.
    bool reachTest(Side side, float dt);
    // Takes the side's hit when the rules allow it (the point not decided, no hit being carried
    // out, the side swinging; the computer's roll): the hitter may not hit again before the
    // other side, the hit lock is set and HitAccepted is raised, whose handler carries the hit
    // out. False when refused.
    bool acceptHit(Side side);
    // The hit lock's FyCourt::kHitLock, from the hit's execution; then the lock is cleared.
    void startHitLock();
    // Carries out the side's accepted hit, on the hitter's action step after the acceptance: the
    // hit lock, then a super hit if one is armed (never on a serve; in the tutorial the match
    // is replayed after it), else the shot by the side's formula (an ordinary shot, or a jump
    // hit in the air), a skill carried released on the hitter, the power and the score. Raises
    // Shot.
    void executeHit(Side side);
    // Where the last shot left (m) and its velocity (m/s), and whether it was a jump hit.
    struct ShotPath {
        b2Vec2 at;
        b2Vec2 velocity;
        bool jump = false;
    };
    const ShotPath& lastShot() const { return m_lastShot; }

    // The match scores: hits and super hits add to the hitter's. Raises ScoreAdded.
    int score(Side side) const { return m_nScore[sideIndex(side)]; }
    void setScore(Side side, int value) { m_nScore[sideIndex(side)] = value; }
    void addScore(Side side, int value);
    // A hit's score: 300 + a draw below 100 for a jump hit, else 150 + a draw below 50.
    void addHitScore(Side side, bool jump);

    // The rules' clock: the node whose actions time the rules' delays. The match's own node,
    // running though it is on no screen (its actions run each frame in the engine's action
    // step); while a screen shows the match, the screen (`setClock`), whose timers pause with it
    // for a dialog as they always did. Not retained; null goes back to the match's own.
    engine::Node* clock() const { return m_pViewClock ? m_pViewClock : m_pClock; }
    void setClock(engine::Node* node) { m_pViewClock = node; }

    // Fills the side's power meter (the player's m_fPowerValue) unless the meters are frozen.
    void addPower(Side side, float value);

    // The shuttlecock's phase: who holds it for the serve, or in play.
    FyBallPhase phase() const { return m_ePhase; }
    void setPhase(FyBallPhase phase) { m_ePhase = phase; }

    // Told of every event before its notification is posted (a match run without its screen).
    using EventHandler = std::function<void(const FyMatchEvent&)>;
    void setEventHandler(EventHandler handler) { m_eventHandler = std::move(handler); }
    // Told of every event after the event handler: the screen that shows the match.
    void setViewHandler(EventHandler handler) { m_viewHandler = std::move(handler); }
    // The shuttlecock landed and decided the point for `winner` ("PLAYER1WIN"/"PLAYER2WIN").
    void pointWon(Side winner);
    static const char* pointNotification(Side winner) {
        return winner == Side::Player1 ? "PLAYER1WIN" : "PLAYER2WIN";
    }

    // One frame of physics, in the order above; `dt` as the scheduler passes it.
    void step(float dt);
    // Stage 2 alone.
    void handleContacts();

private:
    bool mayLandNow() const;
    void raise(FyMatchEventKind kind, Side side);

    void runKept(engine::Node* node, engine::Action* kept);
    void moveToServe(Side side);
    b2Vec2 shotOfPlayer1(const b2Vec2& at, bool jumping);
    b2Vec2 shotOfPlayer2(const b2Vec2& at, bool jumping);
    engine::Action* makeRise(Side side, engine::MoveTo** move);
    engine::Action* makeBeamTimer(Side side);
    void flyRoundFlag(Side winner);
    // Runs a fresh sequence of the delays and calls on the node.
    static void after(engine::Node* node, float seconds, std::function<void()> then);

    FyGameBall* m_pBall = nullptr;
    engine::Node* m_pClock = nullptr;
    engine::Node* m_pViewClock = nullptr;
    engine::Action* m_pHitLock = nullptr;
    float m_fHalfWidth = 0.0f;
    float m_fHeight = 0.0f;
    bool m_bComputer[kSideCount] = {false, true};
    engine::Action* m_pNextServe[kSideCount] = {nullptr, nullptr};  // after each side's point
    engine::Action* m_pComputerServe = nullptr;
    // Each side's super hit: its kept rise and beam timer, and the beam's path.
    struct SuperHit {
        engine::Action* rise = nullptr;
        engine::MoveTo* riseMove = nullptr;
        engine::Action* beamTimer = nullptr;
        SuperBeamPath path;
    };
    SuperHit m_superHits[kSideCount];
    engine::Action* m_pHitExecution[kSideCount] = {nullptr, nullptr};
    ShotPath m_lastShot;
    int m_nScore[kSideCount] = {0, 0};
    FyGameRacket* m_pRackets[kSideCount] = {nullptr, nullptr};
    FyMatchInputSource* m_pRulesSource[kSideCount] = {nullptr, nullptr};
    FyMatchInput* m_pRulesInput[kSideCount] = {nullptr, nullptr};
    bool m_bAutoWalk = false;
    int m_nMoveDir = 0;
    EventHandler m_eventHandler;
    EventHandler m_viewHandler;
    FyGamePlayer* m_pPlayers[kSideCount] = {nullptr, nullptr};
    bool m_bOwnsWorld = false;
    FyRally m_rally;
    FyMatchFlags m_flags;
    FySwingState m_swings[kSideCount];
    FyRoundCounts m_round;
    FyTutorialState m_tutorial;
    FyBallPhase m_ePhase = FyBallHeldBy1;
    int m_nPoints[kSideCount] = {0, 0};
    int m_nRoundsWon[kSideCount] = {0, 0};
};
