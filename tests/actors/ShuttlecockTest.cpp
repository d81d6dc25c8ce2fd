// The shuttlecock: two pinned bodies, the tail, and the landing that decides a rally.
#include <cmath>

#include "ActorsTestSupport.h"
#include "GB2CollisionRegistry.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/Sprite.h"

using actors_test::kPtm;
using actors_test::kWidth;
using actors_test::RallyListener;

namespace {

constexpr float kPi = 3.14159265f;
// In pixels. SetUp places the wall at y 135, which puts the floor's top edge 40 above that, so the
// two numbers must change together.
constexpr float kFloorTop = 175.0f;

// A bare court: SetUp calls neither buildCourt nor addAir, so a test here deals with one wall and
// one shuttlecock. Some tests let the physics step make the contact; others call the contact
// handler by hand and then let the match handle it.
class ShuttlecockTest : public actors_test::ActorsTest {
protected:
    void SetUp() override {
        ActorsTest::SetUp();
        m_wall = FyGameWall::create();
        m_wall->setVisualPosition(engine::Vec2(100.0f, 135.0f));
        m_ball = addBall();
        m_ball->setActive(true);
    }
    // Puts the shuttlecock at (x, y) pixels, turned by `angle`, at rest.
    void place(float x, float y, float angle = 0.0f) {
        m_ball->setTransform(b2Vec2(x / kPtm, y / kPtm), angle);
        // This also stops the head, so a test that wants a moving shuttlecock has to set the
        // velocity after place, not before it.
        m_ball->setKickOffReady();
    }
    // Box2D lists a contact as soon as the two bounding boxes overlap, so being in the list is not
    // enough and IsTouching has to be asked as well. The wall's getBody is the floor; the side
    // walls and the ceiling are bodies of their own.
    static bool touchesFloor(b2Body* body, const FyGameWall* wall) {
        for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) {
            if (e->other == wall->getBody() && e->contact->IsTouching()) return true;
        }
        return false;
    }

    FyGameBall* m_ball = nullptr;
};

TEST_F(ShuttlecockTest, StartsHiddenAtRestWithTheHeadOnTheSkirtsOrigin) {
    // A second, untouched shuttlecock, because SetUp has already activated m_ball. The pin is
    // tried on m_ball further down.
    FyGameBall* ball = addBall();
    EXPECT_FALSE(ball->getVisualNode()->isVisible());
    EXPECT_FALSE(ball->getTail()->isVisible());
    EXPECT_EQ(ball->getFySkillType(), SkillNone);
    EXPECT_TRUE(ball->getRealBall());
    EXPECT_TRUE(ball->getAlive());
    EXPECT_FALSE(ball->isInactive());
    EXPECT_STREQ(ball->nameForObject(), "FyGameBall");
    // Both bodies reach the ball's handlers; neither collides with the other nor a player.
    EXPECT_EQ(gbox2d::GB2Node::fromBody(ball->getBody()), ball);
    EXPECT_EQ(gbox2d::GB2Node::fromBody(ball->getHeadBody()), ball);
    // Box2D never lets two fixtures collide when they share the same negative group, so every
    // fixture of both bodies has to carry -1. One left at the default could push against its own
    // other half.
    for (b2Body* body : {ball->getBody(), ball->getHeadBody()}) {
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
            EXPECT_EQ(f->GetFilterData().groupIndex, -1);
    }
    const b2Fixture* head = ball->getHeadBody()->GetFixtureList();
    EXPECT_FLOAT_EQ(head->GetShape()->m_radius * kPtm, 10.0f);
    EXPECT_FLOAT_EQ(head->GetDensity(), 2.0f);
    // The pin holds while it falls.
    m_ball->setVisible(true);
    place(300.0f, 500.0f, 1.0f);
    m_harness->step(20);
    // Both bodies have their origin at the pin, so the distance between the origins is the joint's
    // error. The solver is iterative, hence half a pixel of slack instead of zero.
    EXPECT_LT((m_ball->getBody()->GetPosition() - m_ball->getHeadBody()->GetPosition()).Length() * kPtm,
              0.5f);
}

TEST_F(ShuttlecockTest, SetVisibleShowsAndHidesPictureAndTailTogether) {
    m_ball->setVisible(true);
    EXPECT_TRUE(m_ball->getVisualNode()->isVisible());
    EXPECT_TRUE(m_ball->getTail()->isVisible());
    m_ball->setVisible(false);
    EXPECT_FALSE(m_ball->getVisualNode()->isVisible());
    EXPECT_FALSE(m_ball->getTail()->isVisible());
}

TEST_F(ShuttlecockTest, TheHeadTakesTheVelocityAndTheLocationIsTheHeads) {
    place(400.0f, 400.0f);
    m_ball->setLinearVelocity(b2Vec2(10.0f, 5.0f));
    EXPECT_EQ(m_ball->getHeadBody()->GetLinearVelocity(), b2Vec2(10.0f, 5.0f));
    // Only the head is given the speed. The skirt is still at rest here and picks up its share
    // when the joint is solved in the next step.
    EXPECT_EQ(m_ball->getBody()->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
    EXPECT_TRUE(m_ball->getHeadBody()->IsAwake());
    EXPECT_FLOAT_EQ(m_ball->getLocationX(), 400.0f);
    EXPECT_FLOAT_EQ(m_ball->getLocationY(), 400.0f);
    m_harness->step(1);
    EXPECT_GT(m_ball->getBody()->GetLinearVelocity().x, 0.0f);  // carried along by the pin
    m_ball->setKickOffReady();
    EXPECT_EQ(m_ball->getHeadBody()->GetLinearVelocity(), b2Vec2(0.0f, 0.0f));
}

TEST_F(ShuttlecockTest, AfterSetTransformTheTailDrawsNoStreakFromTheOldPlace) {
    m_ball->setVisible(true);
    place(200.0f, 400.0f);
    m_ball->setLinearVelocity(b2Vec2(20.0f, 0.0f));
    m_harness->step(10);
    // Without a streak already drawn, the count of zero after the move would prove nothing.
    ASSERT_GT(m_ball->getTail()->pointCount(), 1u);
    // Turned a quarter to the left, the skirt's axis points to -x: the tail is 40 to the left.
    place(800.0f, 300.0f, kPi / 2);
    // Checked before any step: setTransform itself must empty the streak, or the next point would
    // be joined to the old place by a line across the court.
    EXPECT_EQ(m_ball->getTail()->pointCount(), 0u);
    EXPECT_NEAR(m_ball->getTail()->getPositionX(), 760.0f, 0.01f);
    EXPECT_NEAR(m_ball->getTail()->getPositionY(), 300.0f, 0.01f);
    m_harness->step(3);
    // New points only, all near the new place.
    EXPECT_GE(m_ball->getTail()->pointCount(), 1u);
    // Three frames of falling may move and turn the shuttlecock a little, hence the wider
    // tolerance. Only x is compared.
    EXPECT_NEAR(m_ball->getTail()->getPositionX(), m_ball->getLocationX() - 40.0f, 5.0f);
}

TEST_F(ShuttlecockTest, TheTailFollowsTheSkirtsEndInFlightAndFades) {
    m_ball->setVisible(true);
    place(300.0f, 400.0f);
    m_ball->setLinearVelocity(b2Vec2(20.0f, 0.0f));
    m_harness->step(12);
    const float a = m_ball->angle();
    // The tail sits 40 pixels along the skirt's axis, which is (-sin a, cos a). At angle 0 that is
    // straight above the body; at a quarter turn it is 40 to the left.
    EXPECT_NEAR(m_ball->getTail()->getPositionX(),
                m_ball->getBody()->GetPosition().x * kPtm - 40.0f * std::sin(a), 0.01f);
    EXPECT_NEAR(m_ball->getTail()->getPositionY(),
                m_ball->getBody()->GetPosition().y * kPtm + 40.0f * std::cos(a), 0.01f);
    EXPECT_GT(m_ball->getTail()->pointCount(), 2u);
    // Standing still, the streak fades within its 0.2 s.
    m_ball->setActive(false);
    // 14 frames of 1/60 s are about 0.23 s, just past the streak's lifetime.
    m_harness->step(14);
    EXPECT_LE(m_ball->getTail()->pointCount(), 1u);  // only where it stands
}

// Which side a landing gives the point to, by where the picture is.
struct LandingCase {
    float x;
    const char* winner;
};

// The comparison is strict: one pixel right of the middle is player 1's point, while the middle
// itself goes to player 2.
TEST_F(ShuttlecockTest, ALandingOnTheRightHalfWinsForPlayer1AndTheMiddleForPlayer2) {
    for (const LandingCase c :
         {LandingCase{kWidth / 2 + 1.0f, "PLAYER1WIN"}, LandingCase{kWidth / 2, "PLAYER2WIN"},
          LandingCase{kWidth / 2 - 1.0f, "PLAYER2WIN"}, LandingCase{900.0f, "PLAYER1WIN"},
          LandingCase{200.0f, "PLAYER2WIN"}}) {
        // A landing counts only while this is false, and the previous case has set it, so each
        // case has to open the rally again.
        FyPublicData::getInstance()->ballLanded = false;
        place(c.x, 400.0f);
        m_harness->step(1);  // the picture follows the body
        RallyListener listener;
        // Called by hand at y 400, far above the floor, so that the picture's x alone decides the
        // case. Handling has two stages: the contact is noted during the step, and handleContacts
        // decides the point afterwards.
        m_ball->beginContactWithFyGameWall(m_wall, nullptr);
        EXPECT_EQ(listener.player1Wins + listener.player2Wins, 0) << "the contact only notes the landing";
        EXPECT_FALSE(FyPublicData::getInstance()->ballLanded);
        m_model->handleContacts();  // as the match does after the step
        EXPECT_EQ(listener.player1Wins + listener.player2Wins, 1) << c.x;
        // Together with the sum of one above, this settles player 2's count too.
        EXPECT_EQ(listener.player1Wins, std::string(c.winner) == "PLAYER1WIN" ? 1 : 0) << c.x;
        EXPECT_TRUE(FyPublicData::getInstance()->ballLanded);
    }
    EXPECT_TRUE(logged("FyGameBall beginContactWithScreenWall----------------->"));
}

// The match raises the point as the landing decides it: its handler hears the winner before
// the notification goes out, once per rally; a shuttlecock without a match posts it itself.
TEST_F(ShuttlecockTest, TheMatchRaisesTheLandingsPointBeforeItsNotification) {
    std::vector<std::string> heard;
    RallyListener listener;
    // The handler runs inside handleContacts. If the notification went out first, the listener
    // would already have counted a win when the check in here is made.
    m_model->setEventHandler([&](const FyMatchEvent& event) {
        ASSERT_EQ(event.kind, FyMatchEventKind::PointWon);
        heard.push_back(event.side == Side::Player1 ? "1" : "2");
        EXPECT_EQ(listener.player1Wins + listener.player2Wins, 0) << "raised before it is posted";
    });
    FyPublicData::getInstance()->ballLanded = false;
    place(900.0f, 400.0f);
    m_harness->step(1);
    m_ball->beginContactWithFyGameWall(m_wall, nullptr);
    m_model->handleContacts();
    // The same landing reported again: ballLanded is now set, so neither the handler nor the
    // listener may hear a second point.
    m_ball->beginContactWithFyGameWall(m_wall, nullptr);
    m_model->handleContacts();
    EXPECT_EQ(heard, std::vector<std::string>{"1"}) << "once per rally";
    EXPECT_EQ(listener.player1Wins, 1);
    EXPECT_TRUE(m_model->flags().ballLanded) << "the landing is the match's";
    // The handler refers to locals of this test, so it must not stay in the model after they are
    // gone.
    m_model->setEventHandler(nullptr);

    // Taken out of the match, the shuttlecock has to settle its landing through handleLanding,
    // called directly below. x 200 is on the left half, so the point is player 2's.
    m_model->setBall(nullptr);
    FyPublicData::getInstance()->ballLanded = false;
    place(200.0f, 400.0f);
    m_harness->step(1);
    m_ball->beginContactWithFyGameWall(m_wall, nullptr);
    m_ball->handleLanding();
    EXPECT_EQ(listener.player2Wins, 1) << "without a match the shuttlecock posts it";
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(ShuttlecockTest, ShuttlecockFallingExactlyOnTheMiddleGivesThePointToPlayer2) {
    RallyListener listener;
    // The drop is straight down, so x stays on the middle, and this time the physics step reports
    // the contact.
    place(kWidth / 2, 260.0f);
    m_ball->setLinearVelocity(b2Vec2(0.0f, -5.0f));
    framesUntil([]() -> bool { return FyPublicData::getInstance()->ballLanded; }, 120);
    ASSERT_TRUE(FyPublicData::getInstance()->ballLanded);
    // Makes sure the tie itself was judged, not a landing that had drifted to the left, which
    // would also be player 2's point.
    EXPECT_FLOAT_EQ(m_ball->getVisualNode()->getPositionX(), kWidth / 2);
    EXPECT_EQ(listener.player2Wins, 1);
    EXPECT_EQ(listener.player1Wins, 0);
}

TEST_F(ShuttlecockTest, BothBodiesTouchingTheFloorInOneStepPostOnce) {
    RallyListener listener;
    // Lying flat just into the floor: head and skirt both start touching in the next step.
    place(800.0f, kFloorTop + 5.0f, kPi / 2);
    m_ball->updateVisualFromPhysics(0.0f);  // the picture is where the landing is judged
    m_harness->step(1);
    // Both must really touch, or a single post would not show that the second contact was dropped.
    ASSERT_TRUE(touchesFloor(m_ball->getBody(), m_wall));
    ASSERT_TRUE(touchesFloor(m_ball->getHeadBody(), m_wall));
    EXPECT_EQ(listener.player1Wins, 1);
    EXPECT_EQ(listener.player2Wins, 0);
    EXPECT_EQ(countLogged("FyGameBall beginContactWithScreenWall"), 1u);
    // Later bounces of a decided rally post nothing either.
    place(800.0f, 300.0f);
    // ballLanded is left set on purpose, so this second fall belongs to the rally already decided.
    m_harness->step(60);
    EXPECT_EQ(listener.player1Wins, 1);
}

TEST_F(ShuttlecockTest, NoLandingIsReportedWhileAHitIsCarriedOut) {
    RallyListener listener;
    FyPublicData::getInstance()->hitLocked = true;
    place(800.0f, 300.0f);
    m_harness->step(60);
    // Shows that the shuttlecock did reach the floor, so the silence checked below comes from the
    // lock and not from a missing contact.
    EXPECT_TRUE(touchesFloor(m_ball->getHeadBody(), m_wall) || touchesFloor(m_ball->getBody(), m_wall));
    EXPECT_EQ(listener.player1Wins + listener.player2Wins, 0);
    EXPECT_FALSE(FyPublicData::getInstance()->ballLanded);
    EXPECT_FALSE(logged("beginContactWithScreenWall"));
}

TEST_F(ShuttlecockTest, AnInactiveShuttlecockNeitherMovesNorLands) {
    RallyListener listener;
    place(800.0f, 300.0f);
    m_ball->setActive(false);
    EXPECT_TRUE(m_ball->isInactive());
    // Disabled bodies take no part in the simulation, so both have to be switched off; an enabled
    // head would go on falling.
    EXPECT_FALSE(m_ball->getBody()->IsEnabled());
    EXPECT_FALSE(m_ball->getHeadBody()->IsEnabled());
    m_harness->step(60);
    EXPECT_FLOAT_EQ(m_ball->getLocationY(), 300.0f);
    // Even a contact reported for it is ignored.
    m_ball->beginContactWithFyGameWall(m_wall, nullptr);
    m_model->handleContacts();  // as the match does after the step
    EXPECT_EQ(listener.player1Wins + listener.player2Wins, 0);
    EXPECT_FALSE(FyPublicData::getInstance()->ballLanded);
    // Activating it again is enough: it falls from where it was held and the landing at x 800
    // counts for player 1.
    m_ball->setActive(true);
    EXPECT_FALSE(m_ball->isInactive());
    m_harness->step(60);
    EXPECT_EQ(listener.player1Wins, 1);
}

TEST_F(ShuttlecockTest, RacketTouchesAreLoggedOnlyWhileTheRallyIsOpen) {
    FyGameRacket* racket = FyGameRacket::create("racket");
    struct Case {
        bool alive, landed, locked, logs;
    };
    // The first case is the open rally; each of the others changes one condition, so each is shown
    // to silence the log by itself.
    for (const Case c : {Case{true, false, false, true}, Case{false, false, false, false},
                         Case{true, true, false, false}, Case{true, false, true, false}}) {
        // The log gathers lines across cases, so the first case's line would otherwise be found in
        // the later ones.
        m_log.clear();
        m_ball->setAlive(c.alive);
        FyPublicData::getInstance()->ballLanded = c.landed;
        FyPublicData::getInstance()->hitLocked = c.locked;
        m_ball->beginContactWithFyGameRacket(racket, nullptr);
        m_model->handleContacts();  // as the match does after the step
        EXPECT_EQ(logged("FyGameBall beginContactWithFyGameRacket----------------->"), c.logs);
    }
}

TEST_F(ShuttlecockTest, AfterTheWorldIsDeletedALateTimerFindsNoBodyToReachFor) {
    gbox2d::GB2Engine::sharedInstance()->deleteME();
    // The getters have to give null once the world is gone, since a kept pointer would lead to a
    // body that was freed with it.
    EXPECT_EQ(m_ball->getBody(), nullptr);
    EXPECT_EQ(m_ball->getHeadBody(), nullptr);
    EXPECT_EQ(m_wall->getBody(), nullptr);
    EXPECT_EQ(m_wall->getLeftWall(), nullptr);
    EXPECT_EQ(m_wall->getRightWall(), nullptr);
    EXPECT_EQ(m_wall->getCeiling(), nullptr);
    // What the point's timed callback does next: a kick-off on the shuttlecock.
    m_ball->setKickOffReady();
    m_ball->setVisible(false);
    m_ball->setTransform(b2Vec2(0.0f, 0.0f), 0.0f);
    m_ball->setActive(false);
    m_ball->setLinearVelocity(b2Vec2(1.0f, 1.0f));
    // With no head body to ask, the location reads as zero.
    EXPECT_FLOAT_EQ(m_ball->getLocationX(), 0.0f);
    EXPECT_FLOAT_EQ(m_ball->getLocationY(), 0.0f);
    m_harness->step(2);
}

TEST_F(ShuttlecockTest, ItsThreeHandlersAreRegisteredUnderTheirKeys) {
    auto* registry = gbox2d::GB2CollisionRegistry::sharedInstance();
    // Handlers are looked up by text, the class and then its method, so renaming either means
    // changing the key as well.
    for (const char* key :
         {"FyGameBall::beginContactWithFyGameRacket", "FyGameBall::beginContactWithFyGameNet",
          "FyGameBall::beginContactWithFyGameWall", "FyGameBall::beginContactWithFyGameBanana"}) {
        EXPECT_TRUE(registry->hasCollision(key)) << key;
    }
}

}  // namespace
