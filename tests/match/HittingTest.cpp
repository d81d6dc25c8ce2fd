// Hit acceptance, reach and the shots, predicted from the seeded random sequence.
#include <cmath>
#include <vector>

#include "MatchTestSupport.h"

namespace match_test {
namespace {

// Checks which swings count as hits and what shot each hit produces. Random outcomes are predicted
// by seeding lrand48, making the expected draws here, seeding again with the same value and
// letting the match draw; this works only while both sides draw in the same order and number.
// uniformDraw scales a draw of 0 to 2^31 - 1 into the range from 0 up to, but not including, 1.
// Most tests play a real serve, then set flags and ball position by hand and call the match's hit
// methods directly. The hit lock lives in the shared FyPublicData instance, so repeated tries have
// to clear it.
double uniformDraw() {
    return static_cast<double>(lrand48()) * (1.0 / 2147483648.0);
}

class HittingTest : public MatchTest {
protected:
    // A rally in play after player 1's real serve; the serve's shot has been carried out.
    void startRally(int opponent = 0) {
        // Chosen before startMatch, so that the new match is set up with this opponent.
        FyPublicData::getInstance()->setCheckedEquip(false, FyEquipTypeHero, opponent);
        startMatch();
        serveByPlayer1();
        ASSERT_FALSE(m_match->isServing());
    }
    void clearLocks() {
        FyPublicData::getInstance()->hitLocked = false;
        FyPublicData::getInstance()->ballLanded = false;
    }
    // In the same units as placeBall takes; a physics position is this divided by kPtm.
    engine::Vec2 p1() const { return player1()->getVisualNode()->getPosition(); }
    engine::Vec2 p2() const { return player2()->getVisualNode()->getPosition(); }
    b2Vec2 headVelocity() const { return ball()->getHeadBody()->GetLinearVelocity(); }
};

// The opponent's first three accepted reach tests after a kick-off always hit; each later one
// hits when its draw falls under 0.6 + index / 20.
class OpponentAcceptanceTest : public HittingTest, public ::testing::WithParamInterface<int> {};

TEST_P(OpponentAcceptanceTest, FourthReachTestAndLaterHitWithTheCharactersChance) {
    const int k = GetParam();
    startRally(k);
    ASSERT_EQ(m_match->getAIHitTries(), 0);
    constexpr int kTries = 16;
    constexpr long kSeed = 20261225;
    srand48(kSeed);
    std::vector<bool> expected;
    for (int i = 1; i <= kTries; ++i) {
        // Every test draws, the first three too.
        const bool success = uniformDraw() < 0.6 + k / 20.0;
        // The draw is made above even when i <= 3 decides the result, which keeps the later draws
        // in step with the match's.
        expected.push_back(i <= 3 || success);
    }
    // Rewinds the sequence, so the match meets the very numbers just used for the prediction.
    srand48(kSeed);
    int misses = 0;
    for (int i = 1; i <= kTries; ++i) {
        clearLocks();
        // A hit left marked as done or a swing already over would refuse the try before the chance
        // is considered.
        player2()->m_bHitDone = false;
        player2()->m_bSwinging = true;
        m_match->updatePlayer2Hit(nullptr);
        // Misses count as tries too, so the index that ends the three sure hits moves on every
        // time.
        EXPECT_EQ(m_match->getAIHitTries(), i);
        EXPECT_EQ(player2()->m_bHitDone, expected[i - 1]) << "try " << i;
        EXPECT_EQ(FyPublicData::getInstance()->hitLocked, expected[i - 1]) << "try " << i;
        if (!expected[i - 1]) ++misses;
        // Drop the shot the acceptance queued, so only the acceptance draws.
        player2()->stopAllActions();
    }
    // Depends on the seed: another one could give a weak opponent sixteen hits, so choose a new
    // seed with that in mind.
    if (k <= 4) {
        EXPECT_GT(misses, 0) << "the enumeration holds a miss";
    }
    if (k >= 8) {
        EXPECT_EQ(misses, 0);
    }
}

// The chances are 0.6, 0.8, 1.0 and 1.05. A draw stays below 1, so the last two can never miss.
INSTANTIATE_TEST_SUITE_P(Characters, OpponentAcceptanceTest, ::testing::Values(0, 4, 8, 9));

TEST_F(HittingTest, NoHitWithinATenthOfASecondOfTheLastAndNeverTwiceInARow) {
    FyPublicData::getInstance()->setCheckedEquip(false, FyEquipTypeHero, 0);
    startMatch();
    ASSERT_TRUE(m_match->pressControl(FyMatchControl::Swing));
    m_match->releaseControl(FyMatchControl::Swing);
    m_harness->step(1);
    ASSERT_EQ(m_match->getSummary().hits[0], 1) << "the serve is accepted in the first frame";
    ASSERT_TRUE(FyPublicData::getInstance()->hitLocked);
    int frames = 0;
    // The cap ends the loop if player 2 never hits; the frame count then fails the upper check
    // below.
    while (m_match->getSummary().hits[1] == 0 && frames < 30) {
        // A fresh swing every frame: a reach test refused by the lock closes that swing's window.
        placeBall(p2().x - 40.0f, p2().y + 40.0f);
        m_match->swing(false);
        m_harness->step(1);
        ++frames;
    }
    // At 60 frames a second 0.1 s is six frames; the upper limit leaves two more for the hit to be
    // noticed.
    EXPECT_GE(frames, 6) << "0.1 s of lock";
    EXPECT_LE(frames, 8);
    // Player 2 hit last: it may not hit again before player 1 does.
    for (int i = 0; i < 30; ++i) {
        // Thirty frames are half a second, far longer than the lock, so only the rule of taking
        // turns can still refuse these swings.
        placeBall(p2().x - 40.0f, p2().y + 40.0f);
        m_match->swing(false);
        m_harness->step(1);
    }
    EXPECT_EQ(m_match->getSummary().hits[1], 1);
    // And player 1, who hit before, may not either until it is its turn... which it now is.
    EXPECT_FALSE(player1()->m_bHitDone);
}

TEST_F(HittingTest, PlayerOneCannotHitTwiceInARow) {
    startRally();
    ASSERT_TRUE(player1()->m_bHitDone);
    m_match->swing(true);
    // About 71 units away and well within reach, so the refusal can only come from the hit already
    // done.
    placeBall(p1().x + 50.0f, p1().y + 50.0f);
    EXPECT_FALSE(m_match->isPlayer1HitSuccess(1.0f / 60.0f));
}

struct ReachCase {
    const char* name;
    // Positive is in front of the player. At equal height the distance is just the size of dx.
    float dx;  // shuttlecock minus player along x; the same height
    bool hit;
};

void PrintTo(const ReachCase& c, std::ostream* os) {
    *os << c.name;
}

class ReachTest : public HittingTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(ReachTest, PlayerOneReachesFartherInFrontThanBehind) {
    const ReachCase& c = GetParam();
    startRally();
    // The serve left this set, and with it set every reach test would be refused whatever the
    // distance.
    player1()->m_bHitDone = false;
    m_match->swing(true);
    placeBall(p1().x + c.dx, p1().y);
    EXPECT_EQ(m_match->isPlayer1HitSuccess(1.0f / 60.0f), c.hit);
}

TEST_P(ReachTest, PlayerTwoReachesFartherInFrontThanBehind) {
    const ReachCase& c = GetParam();
    startRally();
    player2()->m_bHitDone = false;
    m_match->swing(false);
    // Player 2 faces left: its front is the smaller x.
    placeBall(p2().x - c.dx, p2().y);
    EXPECT_EQ(m_match->isPlayer2HitSuccess(1.0f / 60.0f), c.hit);
    if (c.hit) {
        // Acceptance uses up the window, so a second test in the same swing cannot hit again.
        EXPECT_FLOAT_EQ(m_match->getHitWindow2(), 0.0f) << "one accepted test per swing";
    }
}

// The pairs 129 and 131, 159 and 161 enclose the limits: about 130 units behind and 160 in front.
INSTANTIATE_TEST_SUITE_P(Reach, ReachTest,
                         ::testing::Values(ReachCase{"Behind129", -129.0f, true},
                                           ReachCase{"Behind131", -131.0f, false},
                                           ReachCase{"Front30", 30.0f, true},
                                           ReachCase{"Front159", 159.0f, true},
                                           ReachCase{"Front161", 161.0f, false}),
                         [](const ::testing::TestParamInfo<ReachCase>& info) { return info.param.name; });

TEST_F(HittingTest, PlayerOneNeverHitsOnTheOtherHalfButPlayerTwoMay) {
    startRally();
    player1()->m_bHitDone = false;
    m_match->swing(true);
    const float half = kWidth / 2;
    player1()->setPhysicsPosition(b2Vec2((half - 45.0f) / kPtm, player1()->physicsPosition().y));
    // One step lets the visual node follow the moved body; p1() reads the node, not the body.
    m_harness->step(1);
    m_match->swing(true);
    // Only 65 units ahead of the player, within the front reach, so it is the halfway line that
    // refuses the hit.
    placeBall(half + 20.0f, p1().y + 20.0f);
    EXPECT_FALSE(m_match->isPlayer1HitSuccess(1.0f / 60.0f));

    player2()->m_bHitDone = false;
    player2()->setPhysicsPosition(b2Vec2((half + 45.0f) / kPtm, player2()->physicsPosition().y));
    m_harness->step(1);
    m_match->swing(false);
    // The mirror image of the case above, 65 units in front of player 2 and across the net, and
    // here it counts.
    placeBall(half - 20.0f, p2().y + 20.0f);
    EXPECT_TRUE(m_match->isPlayer2HitSuccess(1.0f / 60.0f));
}

TEST_F(HittingTest, HitWindowClosesAfterItsTime) {
    startRally();
    // 22 frames are about 0.37 s and 25 about 0.42 s, so the window has to close in between. The
    // time comes from the argument of each reach test, so no harness step is needed.
    for (auto [framesOutOfReach, hit] : {std::pair{22, true}, std::pair{25, false}}) {
        player1()->m_bHitDone = false;
        m_match->swing(true);
        // About 206 units away, beyond the front reach, so these tests use up time without ending
        // the swing by a hit.
        placeBall(p1().x + 50.0f, p1().y + 200.0f);
        for (int i = 0; i < framesOutOfReach; ++i) EXPECT_FALSE(m_match->isPlayer1HitSuccess(1.0f / 60.0f));
        placeBall(p1().x + 50.0f, p1().y + 50.0f);
        EXPECT_EQ(m_match->isPlayer1HitSuccess(1.0f / 60.0f), hit)
            << "after " << framesOutOfReach << " frames";
    }
}

// --- shots -----------------------------------------------------------------------------------

TEST_F(HittingTest, PlayerOnesOrdinaryShotFollowsItsDistanceFromTheNet) {
    startRally();
    for (long seed : {3L, 8L, 15L}) {
        placeBall(p1().x + 40.0f, p1().y + 40.0f);
        m_match->getScore1().reset(0);
        srand48(seed);
        // The first draw after seeding sets the upward speed: 55 to 84, times 0.9. The score is
        // drawn later and so is checked only as a range.
        const float vy = 0.9f * (55.0f + static_cast<float>(lrand48() % 30));
        srand48(seed);
        m_match->player1HitOk();
        // Depends on the player's distance from the net, not the shuttlecock's: 200 units away
        // gives 1.1 × (35 + 10) = 49.5.
        const float vx = 1.1f * (35.0f + 0.05f * (kWidth / 2 - p1().x));
        EXPECT_NEAR(headVelocity().x, vx, 1e-3f);
        EXPECT_NEAR(headVelocity().y, vy, 1e-3f);
        // The shuttlecock is turned a quarter turn from its direction of flight.
        EXPECT_NEAR(ball()->getAngle(), std::atan2(vy, vx) + 3.14159265f / 2, 1e-4f);
        EXPECT_GE(m_match->getScore1().getCurrentValue(), 150);
        EXPECT_LT(m_match->getScore1().getCurrentValue(), 200);
    }
}

TEST_F(HittingTest, PlayerTwosOrdinaryShotHasNoFactors) {
    startRally();
    placeBall(p2().x - 40.0f, p2().y + 40.0f);
    srand48(5);
    // Player 2's score is drawn before the upward speed, the reverse of player 1, so these two
    // lines must keep their order.
    const int score = 150 + static_cast<int>(lrand48() % 50);
    const float vy = 55.0f + static_cast<float>(lrand48() % 30);
    srand48(5);
    m_match->player2HitOk();
    // Negative because player 2 hits to the left; from 200 units away it is -35 - 10 = -45,
    // without the 1.1.
    EXPECT_NEAR(headVelocity().x, -35.0f - 0.05f * (p2().x - kWidth / 2), 1e-3f);
    EXPECT_NEAR(headVelocity().y, vy, 1e-3f);
    EXPECT_EQ(m_match->getScore2().getCurrentValue(), score);
}

TEST_F(HittingTest, JumpHitFarFromTheNetFliesFastOrClears) {
    startRally();
    const float half = kWidth / 2;
    int clears = 0, drives = 0;
    for (long seed = 1; seed <= 40; ++seed) {
        // Set again for each seed, so that every one of the forty hits is taken as a jump hit.
        player1()->m_bInAir = true;
        placeBall(half - 380.0f, 330.0f);
        srand48(seed);
        const int jumpHits = m_match->getJumpHits();
        m_match->player1HitOk();
        EXPECT_EQ(m_match->getJumpHits(), jumpHits + 1);
        const float vx = headVelocity().x;
        const float vy = headVelocity().y;
        const float clearVx = 35.0f + 0.05f * (half - p1().x);
        const float S =
            player1()->getPower() + (static_cast<float>(player1()->getFySkillType()) + 1.0f) * 3.0f;
        // The two shots are told apart by their speed along x: a clear has exactly the ordinary
        // shot's value without the 1.1.
        if (std::fabs(vx - clearVx) < 1e-3f) {
            ++clears;
            EXPECT_GE(vy, 50.0f);
            EXPECT_LT(vy, 80.0f);
        } else {
            ++drives;
            // The angle stays within a few degrees: cos near 1, sin near 0.
            EXPECT_GE(vx, S * std::cos(6.0f * 3.14159265f / 180.0f) + 10.0f - 1e-3f);
            // With S = 50 these checks allow about 59.7 to 79 along x and 14.5 to 34.5 upwards;
            // 0.11 is the sine of six degrees rounded up.
            EXPECT_LE(vx, S + 29.0f + 1e-3f);
            EXPECT_GE(vy, -S * 0.11f + 20.0f);
            EXPECT_LE(vy, S * 0.11f + 29.0f);
        }
    }
    EXPECT_GT(clears, 0);
    // Both kinds must turn up among the forty seeds, drives more often than clears.
    EXPECT_GT(drives, clears);
}

TEST_F(HittingTest, OpponentsJumpHitNearTheNetIsAFlatDrive) {
    startRally();
    player2()->m_bInAir = true;
    placeBall(kWidth / 2 + 150.0f, 330.0f);
    // No seed is set, so the level flight to the left has to hold whatever is drawn.
    m_match->player2HitOk();
    EXPECT_LT(headVelocity().x, 0.0f);
    EXPECT_FLOAT_EQ(headVelocity().y, 0.0f);
}

}  // namespace
}  // namespace match_test
