// The court's and the rules' numbers as the game is tuned, pinned once here: every other test,
// the bot and the benchmarks read them from FyCourt, so a change shows up in this table and in
// the behaviour the other tests see.
#include <gtest/gtest.h>

#include "match/FyCourt.h"

namespace {

// Compares FyCourt's constants and per-side swing settings with literals written out here, then
// checks values FyCourt builds from its constants. The first two tests hold their own copy of the
// numbers, so retuning a pinned one means changing its literal in the same step. The last two
// compare FyCourt's functions with FyCourt's constants, so they follow a retuning and instead
// catch a change in how the functions use the numbers. The tests share no state and can run in any
// order.
struct Pinned {
    const char* name;
    double value;
    // Must stay a plain literal: taken from FyCourt, it would compare the constant with itself and
    // the pin could not fail.
    double tuned;
};

TEST(CourtNumbersTest, EveryNumberIsAsTheGameIsTuned) {
    // The loop below covers just the rows listed here, so a constant added to FyCourt stays
    // unchecked until it gets its own row.
    const Pinned pins[] = {
        {"gravity m/s²", FyCourt::kGravity, 50.0},
        {"air normal y", FyCourt::kAirNormalY, 0.2},
        {"air offset m", FyCourt::kAirOffset, 4.375},
        {"air density", FyCourt::kAirDensity, 0.3},
        {"air linear drag", FyCourt::kAirLinearDrag, 2.0},
        {"air angular drag", FyCourt::kAirAngularDrag, 6.0},
        {"boundary x", FyCourt::kBoundaryX, 100.0},
        {"boundary y", FyCourt::kBoundaryY, 135.0},
        {"floor half height", FyCourt::kFloorHalfHeight, 40.0},
        {"side walls from the net", FyCourt::kSideWallDistance, 485.0},
        {"side wall half width", FyCourt::kSideWallHalfWidth, 30.0},
        {"ceiling half height", FyCourt::kCeilingHalfHeight, 30.0},
        {"side wall restitution", FyCourt::kWallRestitution, 0.5},
        {"boundary friction", FyCourt::kBoundaryFriction, 0.2},
        {"net y", FyCourt::kNetY, 196.0},
        {"start from the net", FyCourt::kStartDistance, 300.0},
        {"players dropped at", FyCourt::kCreateY, 350.0},
        {"kick-off y", FyCourt::kKickOffY, 171.0},
        {"standing y", FyCourt::kStandingY, 200.0},
        {"net gap", FyCourt::kNetGap, 40.0},
        {"back limit", FyCourt::kBackLimit, 420.0},
        {"jump speed m/s", FyCourt::kJumpSpeed, 20.0},
        {"player 2 serves from", FyCourt::kServeDistance2, 170.0},
        {"player 2 serve spread", static_cast<double>(FyCourt::kServeSpread2), 60.0},
        {"serve ahead", FyCourt::kServeAhead, 60.0},
        {"serve above, player 1", FyCourt::kServeAbove1, 60.0},
        {"serve above, player 2", FyCourt::kServeAbove2, 80.0},
        {"high swing above, player 1", FyCourt::kHighSwingAbove1, 60.0},
        {"high swing above, player 2", FyCourt::kHighSwingAbove2, 90.0},
        {"hit window s, player 1", FyCourt::kHitWindow1, 0.4},
        {"hit window s, player 2", FyCourt::kHitWindow2, 0.3},
        {"reach behind", FyCourt::kReachBehind, 130.0},
        {"reach ahead", FyCourt::kReachAhead, 160.0},
        {"hit lock s", FyCourt::kHitLock, 0.1},
        {"racket above", FyCourt::kRacketAbove, 40.0},
        {"clear vx", FyCourt::kClearSpeedX, 35.0},
        {"clear vx per pixel", FyCourt::kClearSpeedXPerPixel, 0.05},
        {"clear vy", FyCourt::kClearSpeedY, 55.0},
        {"clear spread", static_cast<double>(FyCourt::kClearSpread), 30.0},
        {"player 1 clear factor x", FyCourt::kClearFactorX1, 1.1},
        {"player 1 clear factor y", FyCourt::kClearFactorY1, 0.9},
        {"lob vy", FyCourt::kLobSpeedY, 50.0},
        {"drive zone", FyCourt::kDriveZone, 300.0},
        {"drive depth", FyCourt::kDriveDepth, 70.0},
        {"jump hit aim y", FyCourt::kJumpHitAimY, 300.0},
        {"jump hit speed per skill", FyCourt::kJumpHitSpeedPerSkill, 3.0},
        {"full power", FyCourt::kFullPower, 100.0},
        {"power per hit", FyCourt::kPowerPerHit, 1.8},
        {"power per frame", FyCourt::kPowerPerFrame, 0.1},
        {"power per frame at home", FyCourt::kPowerPerFrameHome, 0.02},
        {"power for a lost point", FyCourt::kPowerForLostPoint, 20.0},
        {"super hit score", static_cast<double>(FyCourt::kSuperHitScore), 300.0},
        {"super hit score spread", static_cast<double>(FyCourt::kSuperHitScoreSpread), 100.0},
        {"opponent jump reach", FyCourt::kOpponentJumpReach, 300.0},
        {"opponent swing reach", FyCourt::kOpponentSwingReach, 120.0},
        {"opponent zone per skill", FyCourt::kOpponentZonePerSkill, 2.0},
        {"opponent zone base", FyCourt::kOpponentZoneBase, 20.0},
        {"opponent zone right short", FyCourt::kOpponentZoneRightShort, 10.0},
        {"opponent jump chance", FyCourt::kOpponentJumpChance, 0.2},
        {"opponent hit chance", FyCourt::kOpponentHitChance, 0.6},
        {"opponent chance steps", FyCourt::kOpponentChanceSteps, 20.0},
        {"opponent sure hits", static_cast<double>(FyCourt::kOpponentSureHits), 3.0},
        {"auto move dead zone", FyCourt::kAutoMoveDeadZone, 16.0},
        {"points per round", static_cast<double>(FyCourt::kPointsPerRound), 5.0},
        {"rounds to win", static_cast<double>(FyCourt::kRoundsToWin), 2.0},
        {"next point delay s", FyCourt::kNextPointDelay, 2.0},
        {"player 2 serve delay s", FyCourt::kPlayer2ServeDelay, 0.3},
    };
    // The tolerance absorbs float rounding: 0.2f widened to double is about 3e-9 away from 0.2,
    // which an exact comparison would reject. EXPECT, unlike ASSERT, lets the loop go on, so one
    // run names each number that moved.
    for (const Pinned& pin : pins) EXPECT_NEAR(pin.value, pin.tuned, 1e-6) << pin.name;
}

TEST(CourtNumbersTest, EachSideSwingsAsTuned) {
    struct Row {
        Side side;
        // The rows below fill these fields by position, so reordering them here without reordering
        // the rows would pin the wrong numbers.
        float serveAhead, serveAbove, highSwingAbove, highStart, highStep, highEnd, lowStart, lowStep, lowEnd,
            hitWindow;
    };
    // Player 2's angles and serveAhead are player 1's with the sign turned, but the rows are no
    // full mirror: the heights and the hit window differ, and the low swing steps by 15 for player
    // 1 and by 10 for player 2.
    const Row tuned[] = {
        {Side::Player1, 60.0f, 60.0f, 60.0f, 90.0f, -10.0f, -140.0f, -260.0f, 15.0f, -10.0f, 0.4f},
        {Side::Player2, -60.0f, 80.0f, 90.0f, -90.0f, 10.0f, 140.0f, 260.0f, -10.0f, 10.0f, 0.3f}};
    for (const Row& row : tuned) {
        const FyCourt::SideSwing& s = FyCourt::swing(row.side);
        // Same order as in want below, since the two are compared by index. The index is also what
        // a failure prints: "side ..., 7" means lowStep.
        const float got[] = {s.serveAhead, s.serveAbove, s.highSwingAbove, s.highStart, s.highStep,
                             s.highEnd,    s.lowStart,   s.lowStep,        s.lowEnd,    s.hitWindow};
        const float want[] = {row.serveAhead, row.serveAbove, row.highSwingAbove, row.highStart,
                              row.highStep,   row.highEnd,    row.lowStart,       row.lowStep,
                              row.lowEnd,     row.hitWindow};
        // The bound is the length of both arrays; a setting added to them is compared only once
        // this grows too.
        for (int i = 0; i < 10; ++i)
            EXPECT_FLOAT_EQ(got[i], want[i]) << "side " << sideIndex(row.side) << ", " << i;
        // Every swing ends: its step turns the racket from its start towards its end.
        EXPECT_GT((s.highEnd - s.highStart) * s.highStep, 0.0f);
        // For player 1 this is (-10 + 260) * 15 = 3750. The sign shows the direction, not that a
        // step lands on the end: from -260, 16 steps of 15 reach -20 and the 17th reaches -5, so
        // the end at -10 is passed and never equalled.
        EXPECT_GT((s.lowEnd - s.lowStart) * s.lowStep, 0.0f);
    }
}

TEST(CourtNumbersTest, TheAirIsBuiltFromTheNamedNumbers) {
    const b2BuoyancyControllerDef air = FyCourt::airDef();
    EXPECT_EQ(air.normal, b2Vec2(0.0f, FyCourt::kAirNormalY));
    // Box2D puts the fluid's surface where dot(normal, point) equals the offset. With a normal y
    // of 0.2 and an offset of 4.375 that is a height of 4.375 / 0.2 = 21.875 m, so changing either
    // number moves the surface.
    EXPECT_EQ(air.offset, FyCourt::kAirOffset);
    EXPECT_EQ(air.density, FyCourt::kAirDensity);
    EXPECT_EQ(air.linearDrag, FyCourt::kAirLinearDrag);
    EXPECT_EQ(air.angularDrag, FyCourt::kAirAngularDrag);
    // Drag works against a body's velocity relative to the fluid, so a zero velocity means still
    // air, with no wind favouring a side.
    EXPECT_EQ(air.velocity, b2Vec2(0.0f, 0.0f));
    EXPECT_FALSE(air.useDensity);
    EXPECT_TRUE(air.useWorldGravity) << "the air's lift follows the court's gravity";
    // kGravity is a positive magnitude and gravity() turns it downwards: 50 becomes (0, -50).
    EXPECT_EQ(FyCourt::gravity(), b2Vec2(0.0f, -FyCourt::kGravity));
}

TEST(CourtNumbersTest, PlayerOnesClearIsLongerAndFlatterThanPlayerTwosMirror) {
    for (const float fromNet : {200.0f, 300.0f, 420.0f}) {
        // 29 is one below the pinned clear spread of 30, so the relation is checked at no draw and
        // near the top of the spread.
        for (const float draw : {0.0f, 29.0f}) {
            const b2Vec2 one = FyCourt::clear1(fromNet, draw);
            const b2Vec2 two = FyCourt::clear2(fromNet, draw);
            EXPECT_GT(one.x, 0.0f);
            EXPECT_LT(two.x, 0.0f) << "player 2 hits towards the left";
            // With the pinned factors 1.1 and 0.9, a player 2 clear of (-40, 60) would require
            // (44, 54) from player 1. The minus sign turns the direction across the net; y keeps
            // its sign.
            EXPECT_FLOAT_EQ(one.x, -FyCourt::kClearFactorX1 * two.x);
            EXPECT_FLOAT_EQ(one.y, FyCourt::kClearFactorY1 * two.y);
        }
    }
}

}  // namespace
