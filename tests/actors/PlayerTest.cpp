// A player: construction, walking within its half, jumping, hitting odds, shadow, halos and poses.
#include <stdlib.h>

#include <set>
#include <vector>

#include <cmath>

#include "ActorsTestSupport.h"
#include "GB2CollisionRegistry.h"
#include "engine/scene/Sprite.h"

using actors_test::kPtm;
using actors_test::kWidth;

namespace {

// Checks a player in three ways: by calling its moves directly and reading the body at once, by
// stepping the harness until physics or an animation has done its work, and by repeating random
// draws from a fixed seed. A player has a Box2D body and a separate puppet of sprites, and the
// puppet catches up with the body only when a frame is stepped. Most tests therefore begin with
// standingPlayer, which lets the player settle on the floor first. Pose changes also leave log
// lines, which some tests count. This constant is the length of one frame, passed to moves and
// updates called by hand.
constexpr float kDt = 1.0f / 60.0f;

class PlayerTest : public actors_test::ActorsTest {
protected:
    void SetUp() override {
        ActorsTest::SetUp();
        buildCourt();
    }
    // A player standing still on the floor at x.
    FyGamePlayer* standingPlayer(bool isPlayer1, float x) {
        FyGamePlayer* player = addPlayer(isPlayer1, x);
        // The steps let the body and the floor meet before a test acts, so that what it measures
        // is not the player's arrival.
        m_harness->step(5);
        return player;
    }
    // Reads the body and not the picture, so a walk can be checked straight after the call,
    // without stepping a frame.
    static float bodyX(const FyGamePlayer* p) { return p->getBody()->GetPosition().x * kPtm; }
    // Puts the body at x and the visual with it, as the next frame would.
    void moveTo(FyGamePlayer* p, float x) {
        // The height is kept as it is, so the player is shifted along the floor and neither lifted
        // nor dropped.
        p->setPhysicsPosition(b2Vec2(x / kPtm, p->getBody()->GetPosition().y));
    }
};

TEST_F(PlayerTest, IsBuiltFromItsEquipmentAndStandsOnTheFloorAt200) {
    FyGamePlayer* p1 = addPlayer(true, kWidth / 2 - 300.0f);
    FyGamePlayer* p2 = addPlayer(false, kWidth / 2 + 300.0f);
    EXPECT_TRUE(logged("change player type 0,player1 1"));
    EXPECT_TRUE(logged("change player type 0,player1 0"));
    EXPECT_EQ(p1->getType(), PlayerStand);
    EXPECT_TRUE(p1->m_bHitDone);
    EXPECT_FALSE(p2->m_bHitDone);
    EXPECT_TRUE(p1->m_bIsPlayer1);
    EXPECT_TRUE(p1->m_pKickoffBall->isVisible());
    EXPECT_FALSE(p2->m_pKickoffBall->isVisible());
    // Slot 5 of the checked equipment holds the character, and its number is used directly as the
    // skill type.
    const int hero = FyPublicData::getInstance()->getCheckedEquip(true, 5);
    EXPECT_EQ(p1->getFySkillType(), static_cast<FySkillType>(hero));
    const FyPlayerProperty property = *FyPublicData::getInstance()->getPlayerProperty(true);
    // The player's own values are the stored properties plus a fixed base: 5 for speed and 60 for
    // power.
    EXPECT_FLOAT_EQ(p1->m_fSpeed, property.speed + 5.0f);
    EXPECT_FLOAT_EQ(p1->getPower(), property.power + 60.0f);
    EXPECT_TRUE(p1->getBody()->IsFixedRotation());
    // Every fixture must carry the group, since Box2D filters collisions fixture by fixture. Two
    // fixtures that share a negative group never collide.
    for (b2Fixture* f = p1->getBody()->GetFixtureList(); f; f = f->GetNext())
        EXPECT_EQ(f->GetFilterData().groupIndex, -1);
    // Twelve parts in their places: parents, tags and orders as the poses find them.
    engine::Sprite* body = p1->getVisualNode();
    EXPECT_EQ(body->getAnchorPoint(), engine::Vec2(0.0f, 0.0f));
    // Only the parts fixed straight to the body are looked up here; hands, feet and racket hang
    // from other parts and are checked by parent below.
    const int bodyTags[] = {0, 3, 7, 8, 1, 6, 2};
    for (int tag : bodyTags) EXPECT_NE(body->getChildByTag(tag), nullptr) << tag;
    EXPECT_EQ(p1->m_pHandL->getParent(), p1->m_pArmL);
    EXPECT_EQ(p1->m_pHandL->getZOrder(), 10);
    EXPECT_EQ(p1->m_pHandR->getParent(), p1->m_pArmR);
    EXPECT_EQ(p1->m_pFootL->getParent(), p1->m_pLegL);
    EXPECT_EQ(p1->m_pFootR->getParent(), p1->m_pLegR);
    EXPECT_EQ(p1->m_pRacket->getParent(), p1->m_pHandR);
    EXPECT_EQ(p1->m_pRacket->getZOrder(), -1);
    // The position is relative to the right hand, the racket's parent, so the racket follows the
    // hand without being moved itself.
    EXPECT_EQ(p1->m_pRacket->getPosition(), engine::Vec2(7.0f, 4.0f));
    EXPECT_NE(p1->m_pHead->getChildByTag(12), nullptr);  // the hat
    // Drawn head first, right arm last.
    EXPECT_EQ(body->getChildren().front(), p1->m_pHead);
    EXPECT_EQ(body->getChildByTag(2), p1->m_pArmR);
    // One second is enough for both bodies to come to rest, after which the pictures must stand at
    // 200 to within a pixel.
    m_harness->step(60);
    EXPECT_NEAR(p1->getVisualNode()->getPositionY(), 200.0f, 1.0f);
    EXPECT_NEAR(p2->getVisualNode()->getPositionY(), 200.0f, 1.0f);
}

TEST_F(PlayerTest, ItsFloorAndPeelHandlersAreRegistered) {
    auto* registry = gbox2d::GB2CollisionRegistry::sharedInstance();
    // The registry is keyed by text made of the receiving class and the method named after the
    // other object's class, so renaming either one breaks the match.
    EXPECT_TRUE(registry->hasCollision("FyGamePlayer::beginContactWithFyGameWall"));
    EXPECT_TRUE(registry->hasCollision("FyGamePlayer::beginContactWithFyGameBanana"));
    EXPECT_TRUE(registry->hasCollision("FyGameBanana::beginContactWithFyGameWall"));
}

// One step towards a limit of the half: taken while it ends inside, dropped whole otherwise.
struct LimitCase {
    bool isPlayer1;
    bool right;
    // In pixels, negative to the left of the centre. Player 1 may walk from -420 to -40 and player
    // 2 from 40 to 420.
    float limitFromCentre;  // the half's limit on that side
};

TEST_F(PlayerTest, AStepThatWouldCrossTheHalfsLimitIsDroppedWhole) {
    for (const LimitCase c : {LimitCase{true, true, -40.0f}, LimitCase{true, false, -420.0f},
                              LimitCase{false, true, 420.0f}, LimitCase{false, false, 40.0f}}) {
        FyGamePlayer* p = standingPlayer(c.isPlayer1, kWidth / 2 + c.limitFromCentre);
        // The speed is the length in pixels of one ordinary step of kDt while the speed factor is
        // 1.
        const float step = p->m_fSpeed;
        const float sign = c.right ? 1.0f : -1.0f;
        auto walk = [&] { c.right ? p->moveRight(kDt, 0.0f, false) : p->moveLeft(kDt, 0.0f, false); };
        // A step that ends exactly on the limit is taken ...
        moveTo(p, kWidth / 2 + c.limitFromCentre - sign * step);
        walk();
        EXPECT_NEAR(bodyX(p), kWidth / 2 + c.limitFromCentre, 1e-3f);
        // ... one that would pass it is not taken at all, yet the player runs on the spot.
        moveTo(p, kWidth / 2 + c.limitFromCentre - sign * step * 0.5f);
        walk();
        EXPECT_NEAR(bodyX(p), kWidth / 2 + c.limitFromCentre - sign * step * 0.5f, 1e-3f);
        EXPECT_EQ(p->getType(), PlayerRun);
    }
}

TEST_F(PlayerTest, AStepByDistanceNeverOvershootsAndIgnoresTheSpeedFactor) {
    FyGamePlayer* p = standingPlayer(true, kWidth / 2 - 250.0f);
    const float normal = p->m_fSpeed;
    // A factor other than 1 tells the two kinds of step apart: a step by distance must leave it
    // out, an ordinary one must include it.
    p->m_fSpeedFactor = 1.5f;
    struct Case {
        float distance;
        bool byDistance;
        float expected;
    };
    // By distance, the step is the size of the distance, capped at the normal step: -1.5 still
    // moves 1.5 in the direction of the method called, and 100 moves only the normal step. When
    // byDistance is false the distance is ignored and the factor applies.
    for (const Case c : {Case{1.5f, true, 1.5f}, Case{-1.5f, true, 1.5f}, Case{100.0f, true, normal},
                         Case{0.0f, false, 1.5f * normal}}) {
        moveTo(p, kWidth / 2 - 250.0f);
        p->moveRight(kDt, c.distance, c.byDistance);
        EXPECT_NEAR(bodyX(p) - (kWidth / 2 - 250.0f), c.expected, 1e-3f) << c.distance;
        moveTo(p, kWidth / 2 - 250.0f);
        p->moveLeft(kDt, c.distance, c.byDistance);
        EXPECT_NEAR((kWidth / 2 - 250.0f) - bodyX(p), c.expected, 1e-3f) << c.distance;
    }
    // A longer frame makes a longer normal step.
    moveTo(p, kWidth / 2 - 250.0f);
    // The factor goes back to 1 so that only the doubled frame time can lengthen the step.
    p->m_fSpeedFactor = 1.0f;
    p->moveRight(2 * kDt, 0.0f, false);
    EXPECT_NEAR(bodyX(p) - (kWidth / 2 - 250.0f), 2 * normal, 1e-3f);
}

TEST_F(PlayerTest, AStunnedPlayerNeitherWalksNorChangesPose) {
    FyGamePlayer* p = standingPlayer(true, kWidth / 2 - 250.0f);
    p->m_bStunned = true;
    p->moveRight(kDt, 0.0f, false);
    p->moveLeft(kDt, 0.0f, false);
    EXPECT_NEAR(bodyX(p), kWidth / 2 - 250.0f, 1e-3f);
    EXPECT_EQ(p->getType(), PlayerStand);
}

TEST_F(PlayerTest, AJumpReplacesTheVelocityOnceUntilTheFloorIsTouchedAgain) {
    FyGamePlayer* p = standingPlayer(true, kWidth / 2 - 250.0f);
    // The sideways speed must be gone after the jump: the jump sets the whole velocity to (0, 20)
    // and does not add to it.
    p->getBody()->SetLinearVelocity(b2Vec2(-20.0f, 0.0f));  // knocked sideways
    p->jump();
    EXPECT_TRUE(p->m_bInAir);
    EXPECT_EQ(p->getBody()->GetLinearVelocity(), b2Vec2(0.0f, 20.0f));
    m_harness->step(5);
    // Gravity has changed the velocity by now, so a second jump that took effect would show as a
    // return to (0, 20).
    const b2Vec2 rising = p->getBody()->GetLinearVelocity();
    p->jump();  // in the air: nothing
    EXPECT_EQ(p->getBody()->GetLinearVelocity(), rising);
    // The flag is cleared by touching the floor, not by a timer. The limit of 120 frames only
    // keeps a player that never lands from hanging the test.
    const int frames = framesUntil([&] { return !p->m_bInAir; }, 120);
    EXPECT_LT(frames, 120);
    EXPECT_NEAR(p->getVisualNode()->getPositionY(), 200.0f, 2.0f);
    // The last checkJump said no, or the player is stunned: no jump.
    p->m_bCanJump = false;
    p->jump();
    EXPECT_FALSE(p->m_bInAir);
    // Jumping is allowed again so that the stun alone can be what stops the next jump.
    p->m_bCanJump = true;
    p->m_bStunned = true;
    p->jump();
    EXPECT_FALSE(p->m_bInAir);
}

TEST_F(PlayerTest, CheckJumpForPlayer1DrawsNoRandomNumberAndLogsNothing) {
    FyGamePlayer* p1 = standingPlayer(true, kWidth / 2 - 250.0f);
    // Starting from false shows that checkJump itself gives the permission.
    p1->m_bCanJump = false;
    srand48(7);
    // The first number after the seed is noted and the generator reseeded. If checkJump drew a
    // number, the call to lrand48 below would return the second one instead.
    const long expected = lrand48();
    srand48(7);
    p1->checkJump();
    EXPECT_TRUE(p1->m_bCanJump);
    EXPECT_EQ(lrand48(), expected);
    EXPECT_FALSE(logged("jump random"));
}

TEST_F(PlayerTest, CheckJumpForPlayer2FollowsItsCharactersOdds) {
    FyGamePlayer* p2 = standingPlayer(false, kWidth / 2 + 250.0f);
    struct Case {
        FySkillType type;
        double chance;
    };
    for (const Case c : {Case{SkillFist, 0.25}, Case{SkillMagic, 0.45}, Case{SkillIce, 0.7}}) {
        p2->setFySkillType(c.type);
        // Reseeding for each character makes the outcome repeatable. With 4000 draws the share
        // strays by less than 0.01 as a standard deviation, so a tolerance of 0.03 still separates
        // the three odds.
        srand48(11);
        int allowed = 0;
        const int draws = 4000;
        for (int i = 0; i < draws; ++i) {
            p2->checkJump();
            allowed += p2->m_bCanJump;
        }
        EXPECT_NEAR(allowed / static_cast<double>(draws), c.chance, 0.03) << c.type;
    }
    EXPECT_TRUE(logged("jump random "));
}

TEST_F(PlayerTest, HitSuccessOddsGrowWithTheCharacterAndNoCharacterAlwaysHits) {
    FyGamePlayer* p2 = standingPlayer(false, kWidth / 2 + 250.0f);
    struct Case {
        FySkillType type;
        double chance;
    };
    for (const Case c :
         {Case{SkillFist, 0.6}, Case{SkillAmazon, 0.95}, Case{SkillAssassin, 1.0}, Case{SkillNone, 1.0}}) {
        p2->setFySkillType(c.type);
        srand48(5);
        int hits = 0;
        const int draws = 4000;
        for (int i = 0; i < draws; ++i) hits += p2->isHitSuccess();
        // A certain hit is checked exactly, because one miss in 4000 would slip through the
        // tolerance. SkillNone belongs here: a player without a character never misses.
        if (c.chance >= 1.0) {
            EXPECT_EQ(hits, draws) << c.type;
        } else {
            EXPECT_NEAR(hits / static_cast<double>(draws), c.chance, 0.03) << c.type;
        }
    }
}

TEST_F(PlayerTest, TheShadowStaysOnTheFloorAndShrinksAsThePlayerRises) {
    FyGamePlayer* p = standingPlayer(true, kWidth / 2 - 250.0f);
    struct Case {
        float y, scale;
    };
    // The scale is 1 - (y - 200) / 150, so 275 gives 0.5 and 350 gives 0. It is not held at zero:
    // 425 gives -0.5.
    for (const Case c : {Case{200.0f, 1.0f}, Case{275.0f, 0.5f}, Case{350.0f, 0.0f}, Case{425.0f, -0.5f}}) {
        p->getVisualNode()->setPosition(engine::Vec2(300.0f, c.y));
        // Called by hand and not through the harness, so that physics does not move the picture
        // back to the body before the shadow is worked out.
        p->update(kDt);
        EXPECT_FLOAT_EQ(p->m_pShadow->getPositionX(), 300.0f);
        EXPECT_FLOAT_EQ(p->m_pShadow->getPositionY(), 171.0f);
        EXPECT_NEAR(p->m_pShadow->getScale(), c.scale, 1e-5f) << c.y;
    }
}

TEST_F(PlayerTest, HalosFollowThePlayerAndMarkItAirborne) {
    FyGamePlayer* p = standingPlayer(true, kWidth / 2 - 250.0f);
    // Hidden halos cost nothing: they animate only while shown.
    EXPECT_EQ(p->m_pHalo1->numberOfRunningActions(), 0u);
    EXPECT_EQ(p->m_pHalo2->numberOfRunningActions(), 0u);
    p->setHalo1();
    EXPECT_TRUE(p->m_pHalo1->isVisible());
    EXPECT_FALSE(p->m_pHalo2->isVisible());
    // The halo is put in place during a frame, 55 pixels above the player's picture, so its
    // position is read only after a step.
    m_harness->step(1);
    EXPECT_NEAR(p->m_pHalo1->getPositionX(), p->getVisualNode()->getPositionX(), 1e-3f);
    EXPECT_NEAR(p->m_pHalo1->getPositionY(), p->getVisualNode()->getPositionY() + 55.0f, 1e-3f);
    // The charge halo plays its eight frames of 1/6 s, round and round.
    std::set<engine::SpriteFrame*> shown;
    // Eight frames of 1/6 s take 80 steps, which is one full round. Collecting the frames in a set
    // counts each different picture once.
    for (int frame = 0; frame < 80; ++frame) {
        shown.insert(p->m_pHalo1->displayFrame());
        m_harness->step(1);
    }
    EXPECT_EQ(shown.size(), 8u);
    p->setHalo1();  // called again while shown: the animation goes on
    // A second action here would mean two animations changing the same sprite's frame.
    EXPECT_EQ(p->m_pHalo1->numberOfRunningActions(), 1u);
    p->setHalo2();
    EXPECT_FALSE(p->m_pHalo1->isVisible());
    EXPECT_TRUE(p->m_pHalo2->isVisible());
    EXPECT_EQ(p->m_pHalo1->numberOfRunningActions(), 0u);
    EXPECT_EQ(p->m_pHalo2->numberOfRunningActions(), 1u);
    EXPECT_TRUE(p->m_bInAir);
    // Getting ready for the super hit shows the shuttlecock in the hand turned to 135 degrees;
    // finishing hides it, turns it back to 45 and puts out the second halo with its animation.
    p->setSuperHitReady();
    EXPECT_TRUE(p->m_pKickoffBall->isVisible());
    EXPECT_FLOAT_EQ(p->m_pKickoffBall->getRotation(), 135.0f);
    p->setSuperHitFinish();
    EXPECT_FALSE(p->m_pHalo2->isVisible());
    EXPECT_EQ(p->m_pHalo2->numberOfRunningActions(), 0u);
    EXPECT_FALSE(p->m_pKickoffBall->isVisible());
    EXPECT_FLOAT_EQ(p->m_pKickoffBall->getRotation(), 45.0f);
}

TEST_F(PlayerTest, AFrozenVisualStaysWhileTheBodyMoves) {
    FyGamePlayer* p = standingPlayer(true, kWidth / 2 - 250.0f);
    p->stopUpdatePhysics();
    // The picture is put far from its body, so any update from physics during the next steps would
    // pull it back towards 200.
    p->getVisualNode()->setPosition(engine::Vec2(300.0f, 400.0f));
    m_harness->step(5);
    EXPECT_FLOAT_EQ(p->getVisualNode()->getPositionY(), 400.0f);
    p->resumeUpdatePhysics();
    // One step after resuming is enough, because the picture takes the body's place outright and
    // does not glide there.
    m_harness->step(1);
    EXPECT_NEAR(p->getVisualNode()->getPositionY(), 200.0f, 1.0f);
}

TEST_F(PlayerTest, SetVisibleHidesThePuppetAndItsShadow) {
    FyGamePlayer* p = standingPlayer(true, kWidth / 2 - 250.0f);
    p->setVisible(false);
    EXPECT_FALSE(p->getVisualNode()->isVisible());
    EXPECT_FALSE(p->m_pShadow->isVisible());
    p->setVisible(true);
    EXPECT_TRUE(p->m_pShadow->isVisible());
}

// --- poses ---------------------------------------------------------------------------------

TEST_F(PlayerTest, RunningOnEveryStepDoesNotRestartTheRunAnimation) {
    FyGamePlayer* p = standingPlayer(true, kWidth / 2 - 250.0f);
    // The log already holds the changes made while the player was built, and only those caused by
    // running should count.
    m_log.clear();
    p->moveRight(kDt, 0.0f, false);
    EXPECT_FLOAT_EQ(p->m_pArmR->getRotation(), -20.0f);
    for (int i = 0; i < 10; ++i) {
        m_harness->step(1);
        p->moveRight(kDt, 0.0f, false);
    }
    // The arm has swung on from the pose's -20 and was not put back.
    EXPECT_GT(p->m_pArmR->getRotation(), -20.0f + 5.0f);
    EXPECT_EQ(countLogged("change player type 2,player1 1"), 1u);
}

TEST_F(PlayerTest, ASwingHoldsThePoseUntilItEndsAndThenStands) {
    FyGamePlayer* p = standingPlayer(true, kWidth / 2 - 250.0f);
    p->setType(PlayerSwingLow);
    EXPECT_TRUE(p->m_bPoseLocked);
    EXPECT_FLOAT_EQ(p->m_pHandR->getRotation(), 15.0f);
    p->setType(PlayerStand);         // ignored during the swing
    p->moveRight(kDt, 0.0f, false);  // the step is taken, the pose kept
    EXPECT_EQ(p->getType(), PlayerSwingLow);
    // t - 0.1 = 0.25 s: the head's turn ends the swing.
    const int frames = framesUntil([&] { return p->getType() == PlayerStand; }, 60);
    EXPECT_GE(frames, 15);
    EXPECT_LE(frames, 17);
    EXPECT_FALSE(p->m_bPoseLocked);
    // This is the standing pose's arm angle, so the swing's end has really placed the parts and
    // not just changed the type.
    EXPECT_FLOAT_EQ(p->m_pArmR->getRotation(), 65.0f);

    // Starting at once after the low swing shows that its end left the pose unlocked. Here 0.28 s
    // is about 16.8 frames.
    p->setType(PlayerSwingHigh);
    const int high = framesUntil([&] { return p->getType() == PlayerStand; }, 60);
    EXPECT_GE(high, 16);  // 0.8 t = 0.28 s
    EXPECT_LE(high, 18);
}

TEST_F(PlayerTest, TheSuperPoseDoesNotLock) {
    FyGamePlayer* p = standingPlayer(true, kWidth / 2 - 250.0f);
    p->setType(PlayerSuperPose);
    EXPECT_FALSE(p->m_bPoseLocked);
    EXPECT_FLOAT_EQ(p->m_pArmR->getRotation(), 120.0f);
    EXPECT_FLOAT_EQ(p->m_pRacket->getRotation(), 90.0f);
    // Unlike during a swing, a step replaces the pose at once.
    p->moveRight(kDt, 0.0f, false);
    EXPECT_EQ(p->getType(), PlayerRun);
}

TEST_F(PlayerTest, ThePoseTablePlacesEveryPart) {
    FyGamePlayer* p = standingPlayer(true, kWidth / 2 - 250.0f);
    p->setType(PlayerRun);
    // Read before any step, so these are the table's own values, not yet moved by the pose's
    // animation.
    EXPECT_EQ(p->m_pHead->getPosition(), engine::Vec2(0.0f, 65.0f));
    EXPECT_EQ(p->m_pLegL->getPosition(), engine::Vec2(2.0f, 24.0f));
    EXPECT_FLOAT_EQ(p->m_pLegL->getRotation(), -25.0f);
    EXPECT_FLOAT_EQ(p->m_pRacket->getRotation(), 60.0f);
    p->setType(PlayerStand);
    EXPECT_EQ(p->m_pButtock->getPosition(), engine::Vec2(1.0f, 40.0f));
    EXPECT_EQ(p->m_pHandR->getPosition(), engine::Vec2(8.0f, 10.0f));
    EXPECT_FLOAT_EQ(p->m_pFootL->getRotation(), 30.0f);
    EXPECT_FLOAT_EQ(p->m_pRacket->getRotation(), -120.0f);
    // Standing breathes: the trunk sinks by 2 in 0.7 s and comes back.
    m_harness->step(42);
    EXPECT_NEAR(p->m_pTrunk->getPositionY(), 58.0f, 0.2f);
    m_harness->step(42);
    EXPECT_NEAR(p->m_pTrunk->getPositionY(), 60.0f, 0.2f);
}

}  // namespace

namespace {

// A pose's animations are kept and run again: each run of a pose, even after one cut short by
// another pose, moves the parts frame by frame as the first did, and every swing still ends.
TEST_F(PlayerTest, APoseRunAgainMovesAsItsFirstRun) {
    FyGamePlayer* p = standingPlayer(true, kWidth / 2 - 250.0f);
    // Sets the pose, then records six values after each step: the rotations of five parts and the
    // trunk's height. Two tracks are equal only if the parts moved alike in every frame.
    auto track = [&](PlayerType type, int frames) {
        p->setType(type);
        std::vector<float> seen;
        for (int i = 0; i < frames; ++i) {
            m_harness->step(1);
            for (const engine::Sprite* part :
                 {p->m_pArmR, p->m_pHandR, p->m_pRacket, p->m_pHead, p->m_pLegL}) {
                seen.push_back(part->getRotation());
            }
            seen.push_back(p->m_pTrunk->getPositionY());
        }
        return seen;
    };
    // The first runs serve as the reference, and their order matters: the high swing follows 50
    // frames of standing and the low swing follows the high one. The rounds below must keep to
    // that order.
    const std::vector<float> run = track(PlayerRun, 20);
    const std::vector<float> stand = track(PlayerStand, 50);
    // 25 frames outlast the swing, so the track also covers the return to standing and its first
    // few frames.
    const std::vector<float> high = track(PlayerSwingHigh, 25);
    ASSERT_EQ(p->getType(), PlayerStand);
    const std::vector<float> low = track(PlayerSwingLow, 25);
    ASSERT_EQ(p->getType(), PlayerStand);
    for (int round = 0; round < 2; ++round) {
        track(PlayerRun, 7);  // cut short halfway through its loop
        // The comparison is exact, without a tolerance, so even a small remnant of the interrupted
        // run would make it fail.
        EXPECT_EQ(track(PlayerStand, 50), stand) << round;
        EXPECT_EQ(track(PlayerRun, 20), run) << round;
        // The swings start from where the first ones did: parts a swing leaves alone keep
        // what the stand left them.
        EXPECT_EQ(track(PlayerStand, 50), stand) << round;
        EXPECT_EQ(track(PlayerSwingHigh, 25), high) << round;
        EXPECT_EQ(p->getType(), PlayerStand) << round;
        // Follows the high swing with no standing pose tracked in between, as in the reference, so
        // that both start from the same parts.
        EXPECT_EQ(track(PlayerSwingLow, 25), low) << round;
        EXPECT_EQ(p->getType(), PlayerStand) << round;
    }
}

}  // namespace
