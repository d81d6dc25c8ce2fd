// Power meters: gains per frame, per hit and per lost point, arming, and the super hit's
// sequence counted in frames.
#include <cmath>

#include "MatchTestSupport.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/MenuItem.h"

namespace match_test {
namespace {

// Puts a running match into a chosen state, triggers one event and compares the power meters, and
// what a super hit changes, before and after it. Rally tests begin with a real serve, after which
// the meters are already filling, so gains are measured as differences. Some events come from
// stepped frames and others from calling the match's handlers directly, which keeps the per-frame
// gain out of the result. Gains are read from FyCourt and follow its tuning, while the super hit's
// frame windows and score range are written out as numbers.
constexpr float kFrameGain = FyCourt::kPowerPerFrame;
constexpr float kHomeGain = FyCourt::kPowerPerFrameHome;

class PowerTest : public MatchTest {
protected:
    void startRally() {
        startMatch();
        serveByPlayer1();
    }
    float power1() const { return player1()->m_fPowerValue; }
    float power2() const { return player2()->m_fPowerValue; }
    // Frames with the shuttlecock held high at x (out of everyone's reach).
    void holdBallAt(float x, int frames) {
        // The shuttlecock is put back before each step with no velocity; otherwise it would fall
        // and drift from frame to frame, and could leave the half being measured.
        for (int i = 0; i < frames; ++i) {
            placeBall(x, 600.0f);
            m_harness->step(1);
        }
    }
};

// The gains are what each meter should take in one frame: the plain frame gain for both sides,
// plus the home gain for the side whose half the shuttlecock is over.
struct GainCase {
    const char* name;
    float ballX;
    float gain1, gain2;  // per frame
};

void PrintTo(const GainCase& c, std::ostream* os) {
    *os << c.name;
}

class FrameGainTest : public PowerTest, public ::testing::WithParamInterface<GainCase> {};

TEST_P(FrameGainTest, EachFrameInPlayFillsTheMetersByTheShuttlecocksHalf) {
    const GainCase& c = GetParam();
    startRally();
    // One frame at the new place comes before the first reading, so the ten measured frames all
    // begin with the shuttlecock already on that half.
    holdBallAt(c.ballX, 1);
    const float before1 = power1();
    const float before2 = power2();
    holdBallAt(c.ballX, 10);
    EXPECT_NEAR(power1() - before1, 10 * c.gain1, 1e-3f);
    EXPECT_NEAR(power2() - before2, 10 * c.gain2, 1e-3f);
}

// The net is at 1136 / 2 = 568. A shuttlecock exactly there belongs to neither half, so the
// comparison on each side has to be strict.
INSTANTIATE_TEST_SUITE_P(
    Halves, FrameGainTest,
    ::testing::Values(GainCase{"OnPlayerOnesHalf", 300.0f, kFrameGain + kHomeGain, kFrameGain},
                      GainCase{"OnPlayerTwosHalf", 1000.0f, kFrameGain, kFrameGain + kHomeGain},
                      GainCase{"ExactlyOnTheNet", kWidth / 2, kFrameGain, kFrameGain}),
    [](const ::testing::TestParamInfo<GainCase>& info) { return info.param.name; });

TEST_F(PowerTest, NoGainWithoutAShuttlecockInPlay) {
    startMatch();
    // The round has started but nobody serves, so these 60 frames pass with the shuttlecock not in
    // play.
    m_harness->step(60);
    EXPECT_FLOAT_EQ(power1(), 0.0f);
    EXPECT_FLOAT_EQ(power2(), 0.0f);
}

TEST_F(PowerTest, HitsAddTheirPowerButPlayerOnesSuperHitDoesNot) {
    startRally();
    placeBall(300.0f, 300.0f);
    float before = power1();
    // Called directly with no frame stepped, so the difference holds the hit's power alone.
    m_match->player1HitOk();
    EXPECT_NEAR(power1() - before, FyCourt::kPowerPerHit, 1e-4f);

    before = power2();
    m_match->player2HitOk();
    EXPECT_NEAR(power2() - before, FyCourt::kPowerPerHit, 1e-4f);

    player1()->setSuperHit(true);
    // Starting from 40 shows that the meter is emptied; a meter already at zero would prove
    // nothing.
    player1()->m_fPowerValue = 40.0f;
    m_match->player1HitOk();
    EXPECT_FLOAT_EQ(power1(), 0.0f) << "the super hit empties the meter and adds nothing";
    EXPECT_TRUE(m_match->isPowerFrozen());
}

TEST_F(PowerTest, OpponentsSuperHitStillAddsItsHitPower) {
    startRally();
    player2()->setSuperHit(true);
    player2()->m_fPowerValue = 50.0f;
    m_match->player2HitOk();
    // The 1.8 lands first, then the super hit empties the meter.
    EXPECT_FLOAT_EQ(power2(), 0.0f);
    EXPECT_TRUE(m_match->isPowerFrozen());
    // The shuttlecock is held inactive while the super hit's sequence runs, and it already carries
    // the skill of the player who struck it.
    EXPECT_FALSE(ball()->active());
    EXPECT_EQ(ball()->getFySkillType(), player2()->getFySkillType());
}

TEST_F(PowerTest, LosingAPointGivesTwentyAtOnceOrAtTheNextServe) {
    startRally();
    m_harness->step(1);
    float before1 = power1();
    // The match hears of the lost point through this notification. It is handled within the call,
    // so the gain can be read without stepping a frame.
    engine::NotificationCenter::getInstance()->postNotification("PLAYER2WIN");
    EXPECT_NEAR(power1() - before1, FyCourt::kPowerForLostPoint, 1e-4f) << "player 1 lost: at once";
    // The next serve is prepared about two seconds after a point. Status 1 is player 2 about to
    // serve and 0 is player 1.
    m_harness->stepSeconds(2.1f);
    ASSERT_EQ(m_match->getBallStatus(), 1) << "the winner serves";

    // Player 2's serve flies; then it loses a point.
    m_harness->step(20);
    // This time player 2 loses, and its gain comes with the next serve instead of at once.
    m_match->player1Win(nullptr);
    const float before2 = power2();
    // The two waits, 1.9 s and then 0.2 s, lie on either side of the moment the serve is prepared.
    // The unchanged meter after the first also shows that no frame gain runs between a point and
    // the next serve.
    m_harness->stepSeconds(1.9f);
    EXPECT_NEAR(power2(), before2, 1e-4f) << "nothing until the serve is prepared";
    m_harness->stepSeconds(0.2f);
    ASSERT_EQ(m_match->getBallStatus(), 0);
    EXPECT_NEAR(power2() - before2, FyCourt::kPowerForLostPoint, 1e-3f);
}

TEST_F(PowerTest, FullMetersArmTheOpponentAndShowPlayerOnesSkillButton) {
    startRally();
    // Both meters start a little over full, so the frame has to cut them back to 100 before it
    // adds its gain; without the cut they would end 0.2 too high.
    player1()->m_fPowerValue = 100.2f;
    player2()->m_fPowerValue = 100.2f;
    m_harness->step(1);
    // Brought back to 100 first in the frame, then the frame's gain.
    EXPECT_NEAR(power1(),
                FyCourt::kFullPower + kFrameGain + (ball()->getLocationX() < kWidth / 2 ? kHomeGain : 0.0f),
                1e-3f);
    EXPECT_NEAR(power2(),
                FyCourt::kFullPower + kFrameGain + (ball()->getLocationX() > kWidth / 2 ? kHomeGain : 0.0f),
                1e-3f);
    EXPECT_TRUE(m_match->getSkillButton()->isVisible());
    EXPECT_FALSE(player1()->getSuperHit()) << "player 1 arms with the button";
    EXPECT_TRUE(player2()->getSuperHit()) << "the opponent arms at once";
    m_match->onClickSkillRelease(nullptr);
    EXPECT_TRUE(player1()->getSuperHit());
    EXPECT_FALSE(m_match->getSkillButton()->isVisible());
    // Starting a round must not bring the button back for a player who is already armed.
    m_match->kickOff();
    EXPECT_FALSE(m_match->getSkillButton()->isVisible());
}

TEST_F(PowerTest, ServeKeepsAnArmedSuperHitForTheReturn) {
    startMatch();
    // Armed before the serve, the super hit must wait: the serve flies as an ordinary one, the
    // flag stays set and no super hit is counted.
    player1()->setSuperHit(true);
    serveByPlayer1();
    EXPECT_TRUE(player1()->getSuperHit());
    EXPECT_TRUE(ball()->active());
    EXPECT_EQ(m_match->getSuperHits(), 0);
}

TEST_F(PowerTest, SuperHitSequenceRunsOnItsFrames) {
    startRally();
    m_harness->step(10);  // past the serve's hit lock
    // Player 1's turn again, armed, with the shuttlecock coming down in front of it.
    player1()->m_bHitDone = false;
    player2()->m_bHitDone = true;
    player1()->setSuperHit(true);
    const int score = m_match->getScore1().getCurrentValue();
    placeBall(x1() + 60.0f, 260.0f);
    m_match->swing(true);
    m_harness->step(1);
    // The serve was player 1's first hit, so an accepted return makes two.
    ASSERT_EQ(m_match->getSummary().hits[0], 2) << "the return is accepted";
    // The accepted hit is carried out at the next action step.
    EXPECT_LE(framesUntil([&] { return m_match->getSuperHits() == 1; }, 5), 1);
    ASSERT_EQ(m_match->getSuperHits(), 1);
    // The range leaves room for other score from the same hit, but not for the 300 being given
    // twice.
    EXPECT_GE(m_match->getScore1().getCurrentValue() - score, 300);
    EXPECT_LT(m_match->getScore1().getCurrentValue() - score, 400);
    EXPECT_FALSE(pad()->getEnabled());
    // Direction 3 means walking is locked, unlike 0, which is only no direction held.
    EXPECT_EQ(m_match->getMoveDir(), 3);
    EXPECT_NE(m_match->getChildByTag(FyGameScene::kTagDimLayer), nullptr);

    const float frozen1 = power1();
    const float frozen2 = power2();
    // At 60 frames a second 1.4 s is 84 frames; the window of 83 to 86 allows for steps that end
    // on the frame before or after.
    const int padBack = framesUntil([&] { return pad()->getEnabled(); }, 300);
    // 0.1 s wait, 0.3 s up, 1 s of glow: the beam shows at 1.4 s.
    EXPECT_GE(padBack, 83);
    EXPECT_LE(padBack, 86);
    EXPECT_FALSE(ball()->active());
    // The meters must not have moved in all the frames stepped since they were read, although the
    // rally has not ended.
    EXPECT_FLOAT_EQ(power1(), frozen1);
    EXPECT_FLOAT_EQ(power2(), frozen2);
    // Counted from the frame the pad came back: 0.1 s + 0.45 s = 0.55 s, or 33 frames.
    const int launched = framesUntil([&] { return ball()->active(); }, 300);
    // The beam waits 0.1 s and the shot leaves 0.45 s into its stretch.
    EXPECT_GE(launched, 32);
    EXPECT_LE(launched, 35);
    EXPECT_FALSE(m_match->isPowerFrozen());
    EXPECT_EQ(m_match->getChildByTag(FyGameScene::kTagDimLayer), nullptr);
    EXPECT_EQ(ball()->getFySkillType(), player1()->getFySkillType());
    const b2Vec2 v = ball()->getHeadBody()->GetLinearVelocity();
    // The shot goes to the right and downwards, towards player 2's court.
    EXPECT_GT(v.x, 0.0f);
    EXPECT_LT(v.y, 0.0f);
    EXPECT_GT(ball()->getLocationX(), kWidth / 2) << "launched over the opponent's half";
    EXPECT_EQ(m_match->getMoveDir(), 3) << "locked until a direction is pressed again";
    ASSERT_TRUE(m_match->pressControl(FyMatchControl::Left));
    // The inputs are read directly, so the new press takes effect without a frame; direction 1 is
    // left.
    m_match->readInputs();
    EXPECT_EQ(m_match->getMoveDir(), 1);
}

// A side's later super hit runs the kept rise, dimming and beam again: on the same frames, with
// the same layer, and no second beam left on the court.
TEST_F(PowerTest, ASecondSuperHitRunsAgainOnTheSameFrames) {
    startRally();
    m_harness->step(10);
    engine::Node* dims[2] = {nullptr, nullptr};
    int padBack[2] = {0, 0}, launched[2] = {0, 0};
    int children[2] = {0, 0};
    for (int use = 0; use < 2; ++use) {
        player1()->m_bHitDone = false;
        player2()->m_bHitDone = true;
        // The first super hit leaves its skill on the shuttlecock, and a carried skill strikes
        // whoever returns it. Clearing it gives both passes the same start.
        ball()->setFySkillType(SkillNone);
        player1()->setSuperHit(true);
        placeBall(x1() + 60.0f, 260.0f);
        m_match->swing(true);
        // Two frames are allowed because the swing is first accepted and then carried out at the
        // next action step.
        ASSERT_LE(framesUntil([&] { return m_match->getSuperHits() == use + 1; }, 5), 2) << use;
        dims[use] = m_match->getChildByTag(FyGameScene::kTagDimLayer);
        ASSERT_NE(dims[use], nullptr) << use;
        EXPECT_EQ(dims[use]->getOpacity(), 0) << "fades in from nothing each time";
        // Both counts start from the frame the super hit was counted, so the two passes can be
        // compared exactly below.
        padBack[use] = framesUntil([&] { return pad()->getEnabled(); }, 300);
        launched[use] = framesUntil([&] { return ball()->active(); }, 300);
        EXPECT_GT(ball()->getHeadBody()->GetLinearVelocity().x, 0.0f) << use;
        m_harness->step(30);  // the beam fades out
        // The beams: drawn at 1000, as the players are.
        children[use] = 0;
        for (engine::Node* child : m_match->getChildren()) {
            const bool player = child == player1()->getVisualNode() || child == player2()->getVisualNode();
            // Each child at 1000 that is not a player adds one. Only the totals of the two passes
            // are compared, so other nodes kept at that depth do no harm.
            children[use] += child->getZOrder() == 1000 && !player;
        }
    }
    EXPECT_EQ(dims[1], dims[0]);
    EXPECT_EQ(padBack[1], padBack[0]);
    EXPECT_EQ(launched[1], launched[0]);
    EXPECT_EQ(children[1], children[0]) << "a beam made again";
}

TEST_F(PowerTest, CarriedSkillStrikesWhoeverReturnsIt) {
    startRally();
    // The skill is put on the shuttlecock by hand and player 2 is not armed, so its return must
    // use the skill up without starting a super hit, which would freeze the meters.
    ball()->setFySkillType(SkillFist);
    m_match->player2HitOk();
    EXPECT_EQ(ball()->getFySkillType(), SkillNone);
    EXPECT_FALSE(m_match->isPowerFrozen());
}

}  // namespace
}  // namespace match_test
