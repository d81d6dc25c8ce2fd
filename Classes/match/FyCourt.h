#pragma once

#include "b2BuoyancyController.h"
#include "box2d/box2d.h"

// The two sides of the court: player 1 on the left, player 2 on the right. Arrays of two
// are indexed by it.
enum class Side { Player1 = 0, Player2 = 1 };
constexpr int kSideCount = 2;
constexpr int sideIndex(Side side) {
    return static_cast<int>(side);
}
constexpr Side otherSide(Side side) {
    return side == Side::Player1 ? Side::Player2 : Side::Player1;
}

// Every number of the court and of the rules, in one place, with its unit. Pixels are design
// units (32 to the metre); x is measured from the net (the window's middle) unless a name
// says otherwise, y from the bottom of the window. The match, the actors, the opponent's
// rules, the bot, the tests and the benchmarks read them here and keep no copies.
struct FyCourt {
    // --- the world -------------------------------------------------------------------------
    static constexpr float kGravity = 50.0f;  // m/s², downwards
    static b2Vec2 gravity() { return b2Vec2(0.0f, -kGravity); }

    // The air is a buoyancy controller over the whole court: the shuttlecock's skirt is always
    // "submerged", so that it gets drag against its velocity and its spin, and a little lift.
    static constexpr float kAirNormalY = 0.2f;      // the surface's normal (0, 0.2), used as given
    static constexpr float kAirOffset = 4.375f;     // m: the surface is normal · p = offset
    static constexpr float kAirDensity = 0.3f;      // per square metre of the skirt's shape
    static constexpr float kAirLinearDrag = 2.0f;   // per second, against the velocity
    static constexpr float kAirAngularDrag = 6.0f;  // per second, against the spin
    static b2BuoyancyControllerDef airDef() {
        b2BuoyancyControllerDef def;
        def.normal.Set(0.0f, kAirNormalY);
        def.offset = kAirOffset;
        def.density = kAirDensity;
        def.velocity.Set(0.0f, 0.0f);
        def.linearDrag = kAirLinearDrag;
        def.angularDrag = kAirAngularDrag;
        def.useDensity = false;
        def.useWorldGravity = true;
        def.gravity.Set(0.0f, 0.0f);
        return def;
    }
    // The same air for a simple forecast (the bot's): how much a second the flight slows,
    // fitted to the controller's drag on the whole shuttlecock.
    static constexpr float kAirSlowingPerSecond = 1.6f;

    // --- floor, walls and net ---------------------------------------------------------------
    // The boundary body's origin, window pixels from the bottom left.
    static constexpr float kBoundaryX = 100.0f;
    static constexpr float kBoundaryY = 135.0f;
    static constexpr float kFloorHalfHeight = 40.0f;    // px, around the boundary's origin
    static constexpr float kSideWallDistance = 485.0f;  // px from the net, either side
    static constexpr float kSideWallHalfWidth = 30.0f;  // px
    static constexpr float kCeilingHalfHeight = 30.0f;  // px; the ceiling's centre at 2 h
    static constexpr float kWallRestitution = 0.5f;     // side walls; the floor and ceiling 0
    static constexpr float kBoundaryFriction = 0.2f;
    static constexpr float kNetY = 196.0f;  // px, the net body's origin

    // --- players ----------------------------------------------------------------------------
    static constexpr float kStartDistance = 300.0f;  // px from the net, where each side stands
    static constexpr float kCreateY = 350.0f;        // px, where the players are dropped in
    static constexpr float kKickOffY = 171.0f;       // px, a player's body at a kick-off
    static constexpr float kStandingY = 200.0f;      // px, a player's origin standing on the floor
    static constexpr float kNetGap = 40.0f;          // px: nobody walks closer to the net
    static constexpr float kBackLimit = 420.0f;      // px from the net: nor further back
    static constexpr float kJumpSpeed = 20.0f;       // m/s, straight up
    // Player 2 serves from 170 px behind the net plus a draw below 60.
    static constexpr float kServeDistance2 = 170.0f;
    static constexpr long kServeSpread2 = 60;

    // --- serving and swinging ---------------------------------------------------------------
    // Where a serve puts the shuttlecock, px from the server (forwards, up).
    static constexpr float kServeAhead = 60.0f;
    static constexpr float kServeAbove1 = 60.0f;
    static constexpr float kServeAbove2 = 80.0f;
    // A swing is high when the shuttlecock is this far above the player, px.
    static constexpr float kHighSwingAbove1 = 60.0f;
    static constexpr float kHighSwingAbove2 = 90.0f;
    // How long after a swing the reach test may accept a hit, s.
    static constexpr float kHitWindow1 = 0.4f;
    static constexpr float kHitWindow2 = 0.3f;
    // Reach from the player's origin, px: shorter behind the player than in front.
    static constexpr float kReachBehind = 130.0f;
    static constexpr float kReachAhead = 160.0f;
    // After an accepted hit no other hit is taken for this long, s.
    static constexpr float kHitLock = 0.1f;
    // The racket body turns about a point this far above the player's origin, px.
    static constexpr float kRacketAbove = 40.0f;

    // How each side serves and swings, where the two differ. Angles in degrees, the racket's
    // steps per frame; a swing turns the racket from its start by its step each frame until it
    // reaches its end.
    struct SideSwing {
        float serveAhead;      // px along x from the server: +forward for player 1
        float serveAbove;      // px
        float highSwingAbove;  // px: a swing is high when the shuttlecock is this far above
        float highStart, highStep, highEnd;
        float lowStart, lowStep, lowEnd;
        float hitWindow;  // s
    };
    static constexpr SideSwing kSwing[kSideCount] = {
        {kServeAhead, kServeAbove1, kHighSwingAbove1, 90.0f, -10.0f, -140.0f, -260.0f, 15.0f, -10.0f,
         kHitWindow1},
        {-kServeAhead, kServeAbove2, kHighSwingAbove2, -90.0f, 10.0f, 140.0f, 260.0f, -10.0f, 10.0f,
         kHitWindow2},
    };
    static constexpr const SideSwing& swing(Side side) { return kSwing[sideIndex(side)]; }

    // How each side's reach test and the acceptance of its hit differ.
    struct SideHit {
        float facing;          // +1 player 1 faces right, -1 player 2 left; behind is the other way
        bool ownHalfOnly;      // the shuttlecock must be on the hitter's half, but for a serve
        bool oneTestPerSwing;  // an accepted reach test closes the swing's window
        bool countsTries;      // the computer's side: tries counted, later ones may miss
    };
    static constexpr SideHit kHit[kSideCount] = {{1.0f, true, false, false}, {-1.0f, false, true, true}};
    static constexpr const SideHit& hit(Side side) { return kHit[sideIndex(side)]; }

    // --- shots (velocities in m/s) ----------------------------------------------------------
    // The ordinary shot of a player standing fromNet px behind the net, with a draw in
    // [0, kClearSpread).
    static constexpr float kClearSpeedX = 35.0f;
    static constexpr float kClearSpeedXPerPixel = 0.05f;
    static constexpr float kClearSpeedY = 55.0f;
    static constexpr long kClearSpread = 30;
    static constexpr float kClearFactorX1 = 1.1f;  // player 1 hits a little longer
    static constexpr float kClearFactorY1 = 0.9f;  // and a little flatter
    static b2Vec2 clear1(float fromNet, float draw) {
        return b2Vec2(kClearFactorX1 * (kClearSpeedX + kClearSpeedXPerPixel * fromNet),
                      kClearFactorY1 * (kClearSpeedY + draw));
    }
    static b2Vec2 clear2(float fromNet, float draw) {
        return b2Vec2(-kClearSpeedX - kClearSpeedXPerPixel * fromNet, kClearSpeedY + draw);
    }
    // The lob a jump hit falls back to: like the clear, without player 1's factors and 5 lower.
    static constexpr float kLobSpeedY = 50.0f;
    // Closer than kDriveZone px to the net a jump hit becomes a drive, down to kDriveDepth.
    static constexpr float kDriveZone = 300.0f;
    static constexpr float kDriveDepth = 70.0f;
    // A jump hit aims from this height, px.
    static constexpr float kJumpHitAimY = 300.0f;
    // A jump hit's speed: the player's power plus this much per skill level (skill + 1).
    static constexpr float kJumpHitSpeedPerSkill = 3.0f;

    // --- power (a meter of 0 to kFullPower) -------------------------------------------------
    static constexpr float kFullPower = 100.0f;
    static constexpr float kPowerPerHit = 1.8f;         // the hitter, each accepted hit
    static constexpr float kPowerPerFrame = 0.1f;       // both sides, each frame in play
    static constexpr float kPowerPerFrameHome = 0.02f;  // and the side the shuttlecock is over
    static constexpr float kPowerForLostPoint = 20.0f;  // the side that lost the point
    // A super hit: the player's visual rises to this height (px) in kSuperRise s after
    // kSuperRiseWait, holds its pose kSuperPoseHold s, then the beam leaves from kBeamAhead px
    // in front of and kBeamAbove px above it: it waits kBeamWait, flies to the target in
    // kBeamFlight (the shot leaving kBeamLaunch into it) and fades in kBeamFade. The target is
    // on the other half, kSuperTarget1 (player 1's) or kSuperTarget2 (player 2's) px from the
    // net plus up to kSuperTargetSpread, at kSuperTargetY; the shot starts kSuperShotBack px
    // short of it and flies down at kSuperShotSpeed m/s each way.
    static constexpr float kSuperHitHeight = 400.0f;
    static constexpr float kSuperRiseWait = 0.1f;
    static constexpr float kSuperRise = 0.3f;
    static constexpr float kSuperPoseHold = 1.0f;
    static constexpr float kBeamAhead = 80.0f;
    static constexpr float kBeamAbove = 80.0f;
    static constexpr float kBeamWait = 0.1f;
    static constexpr float kBeamFlight = 0.5f;
    static constexpr float kBeamLaunch = 0.45f;
    static constexpr float kBeamFade = 0.2f;
    static constexpr float kSuperTarget1 = 260.0f;
    static constexpr float kSuperTarget2 = 250.0f;
    static constexpr float kSuperTargetSpread = 200.0f;
    static constexpr float kSuperTargetY = 160.0f;
    static constexpr float kSuperShotBack = 100.0f;
    static constexpr float kSuperShotSpeed = 20.0f;
    static constexpr int kSuperHitScore = 300;  // plus a draw below kSuperHitScoreSpread
    static constexpr long kSuperHitScoreSpread = 100;

    // --- the opponent's rules ---------------------------------------------------------------
    static constexpr float kOpponentJumpReach = 300.0f;   // px: jumps when the shuttlecock is this near
    static constexpr float kOpponentSwingReach = 120.0f;  // px: swings when this near
    // It waits within 2 (skill + 20) px left of the shuttlecock and 10 px less to its right.
    static constexpr float kOpponentZonePerSkill = 2.0f;
    static constexpr float kOpponentZoneBase = 20.0f;
    static constexpr float kOpponentZoneRightShort = 10.0f;
    // Its chances, drawn per shot: a jump after player 1's ordinary shot and a hit once its
    // sure hits are spent, each a base plus 1/20 per skill level.
    static constexpr double kOpponentJumpChance = 0.2;  // plus (skill + 1) / 20
    static constexpr double kOpponentHitChance = 0.6;   // plus skill / 20
    static constexpr double kOpponentChanceSteps = 20.0;
    // Tries after which a swing is taken only when the opponent's hit roll succeeds.
    static constexpr int kOpponentSureHits = 3;
    // Player 1's auto mode stands within this many px of the shuttlecock.
    static constexpr float kAutoMoveDeadZone = 16.0f;

    // --- points and rounds ------------------------------------------------------------------
    static constexpr int kPointsPerRound = 5;
    static constexpr int kRoundsToWin = 2;
    static constexpr float kNextPointDelay = 2.0f;       // s from the landing to the next serve
    static constexpr float kPlayer2ServeDelay = 0.3f;    // s from the serve's set-up to its swing
    static constexpr float kTutorialReplayDelay = 4.0f;  // s from the tutorial's super hit to the match
    static constexpr float kMatchEndDelay = 1.5f;        // s from the last round's point to the end
    static constexpr float kRoundFlagDelay = 2.5f;       // s from a round's point to its flag's flight
    // A match against the computer draws for the gift box this long after it opens, and offers
    // it with this chance, percent.
    static constexpr float kGiftBoxDelay = 2.0f;
    static constexpr int kGiftBoxChance = 20;
    // The round's flag flies from the court's middle to the winner's marker at this speed, px/s,
    // and rests a second before the next round's banner.
    static constexpr float kRoundFlagSpeed = 500.0f;
    static constexpr float kRoundFlagRest = 1.0f;
    // The round markers: two per side at kRoundMarkerY of the height, the first kRoundMarkerGap px
    // outside the second, at kRoundMarkerX1 and kRoundMarkerX2 of the width.
    static constexpr float kRoundMarkerX1 = 0.3f;
    static constexpr float kRoundMarkerX2 = 0.7f;
    static constexpr float kRoundMarkerGap = 40.0f;
    static constexpr float kRoundMarkerY = 0.8f;
    // The round's banner: opens, stays, closes (s), the whistle, then the round starts.
    static constexpr float kBannerOpen = 0.3f;
    static constexpr float kBannerStay = 1.0f;
    static constexpr float kBannerClose = 0.3f;
    static constexpr float kBannerWhistle = 0.2f;
};
