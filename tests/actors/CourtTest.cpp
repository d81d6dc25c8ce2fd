// The court: the net that shakes, the boundary whose floor alone reports, the racket that
// stays where the swing puts it.
#include <string>
#include <vector>

#include "ActorsTestSupport.h"
#include "GB2CollisionRegistry.h"
#include "engine/render/SpriteFrameCache.h"

using actors_test::kHeight;
using actors_test::kPtm;
using actors_test::kWidth;
using actors_test::RallyListener;

namespace {

// Adds to the shared match set-up a way to read the net's picture. Call buildCourt before
// netFrame, since m_net is null until then.
class CourtTest : public actors_test::ActorsTest {
protected:
    // The net frame shown now, by name ("" when none of the six).
    std::string netFrame() const {
        for (int i = 1; i <= 6; ++i) {
            const std::string name = "BallNet000" + std::to_string(i) + ".png";
            // The sprite is not asked for a name; its picture is compared with each cached frame
            // in turn, and the first match gives the name.
            if (m_net->getVisualNode()->isFrameDisplayed(
                    engine::SpriteFrameCache::getInstance()->spriteFrameByName(name)))
                return name;
        }
        return "";
    }
};

TEST_F(CourtTest, TheNetStandsOnTheFloorInTheMiddle) {
    buildCourt();
    m_harness->step(1);
    EXPECT_EQ(m_net->getBody()->GetType(), b2_staticBody);
    EXPECT_TRUE(m_net->getBody()->IsFixedRotation());
    EXPECT_FLOAT_EQ(m_net->getVisualNode()->getPositionX(), kWidth / 2);
    EXPECT_FLOAT_EQ(m_net->getVisualNode()->getPositionY(), FyCourt::kNetY);
    EXPECT_EQ(netFrame(), "BallNet0001.png");
    EXPECT_EQ(m_net->getShakeCounter(), 0);
    EXPECT_STREQ(m_net->nameForObject(), "FyGameNet");
}

TEST_F(CourtTest, TwoTouchesATenthApartShakeTheNetOnceWithOneSound) {
    buildCourt();
    recordSounds();
    FyGameBall* ball = addBall();
    ball->beginContactWithFyGameNet(m_net, nullptr);
    std::vector<std::string> shown;
    // 30 frames are half a second, enough for a shake of six pictures at 0.05 s each (0.3 s, or 18
    // frames) to end inside the loop.
    for (int frame = 1; frame <= 30; ++frame) {
        if (frame == 6) ball->beginContactWithFyGameNet(m_net, nullptr);  // 0.1 s later
        m_harness->step(1);
        const std::string now = netFrame();
        // Repeats are folded together, so the list keeps the order of the pictures and not how
        // long each one stayed. A shake restarted by the second touch would show up as another
        // BallNet0006.png.
        if (shown.empty() || shown.back() != now) shown.push_back(now);
    }
    EXPECT_EQ(countSounds("HitNet.ogg"), 1u);
    const std::vector<std::string> expected = {"BallNet0001.png", "BallNet0006.png", "BallNet0005.png",
                                               "BallNet0004.png", "BallNet0003.png", "BallNet0002.png",
                                               "BallNet0001.png"};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(m_net->getShakeCounter(), 0);

    // Once the shake has run out, a touch starts a new one.
    ball->beginContactWithFyGameNet(m_net, nullptr);
    // Called by hand so that the counter is read at its full 6, before any frame has run it down.
    m_model->handleContacts();  // as the match does after the step
    EXPECT_EQ(m_net->getShakeCounter(), 6);
    // 4 frames are about 0.067 s: past the first change at 0.05 s and short of the second at 0.1
    // s, so picture 6 must be showing.
    m_harness->step(4);
    EXPECT_EQ(countSounds("HitNet.ogg"), 2u);
    EXPECT_EQ(netFrame(), "BallNet0006.png");
}

TEST_F(CourtTest, AShakeShowsEachFrameForAtLeastATwentiethOfASecond) {
    buildCourt();
    m_net->playNetAction();
    // Frames 6 … 1 at 0.05 s: the resting frame is back within 0.35 s and stays.
    const int frames = framesUntil([&] { return m_net->getShakeCounter() == 0; }, 60);
    // Six pictures at 0.05 s take 0.3 s, which is 18 frames; the range leaves room for rounding to
    // whole frames. A shake that never ended would return the limit of 60 and fail the upper
    // bound.
    EXPECT_GE(frames, 17);
    EXPECT_LE(frames, 20);
    m_harness->step(30);
    EXPECT_EQ(netFrame(), "BallNet0001.png");
}

TEST_F(CourtTest, NoSoundWhenSoundIsSwitchedOff) {
    buildCourt();
    recordSounds();
    // Has to follow recordSounds, which switches the sound on. The recording device stays in
    // place, so a count of zero comes from the switch.
    FyAudioManager::getInstance()->setSoundSwitch(false);
    m_net->playNetAction();
    m_harness->step(30);
    EXPECT_EQ(countSounds("HitNet.ogg"), 0u);
}

TEST_F(CourtTest, TheBoundaryLiesWhereTheMatchPutsIt) {
    buildCourt();
    // The 1.25 is in metres and is added before the conversion to pixels.
    const float floorTop = (m_wall->getBody()->GetPosition().y + 1.25f) * kPtm;
    EXPECT_FLOAT_EQ(floorTop, 175.0f);
    EXPECT_EQ(gbox2d::GB2Node::fromBody(m_wall->getBody()), m_wall);
    // Only the floor's body leads back to the wall object. For these three fromBody gives null, so
    // code that goes from a body to its node finds nothing to call.
    for (b2Body* body : {m_wall->getLeftWall(), m_wall->getRightWall(), m_wall->getCeiling()}) {
        EXPECT_EQ(gbox2d::GB2Node::fromBody(body), nullptr);
        EXPECT_EQ(body->GetType(), b2_staticBody);
    }
    EXPECT_FLOAT_EQ(m_wall->getLeftWall()->GetPosition().x * kPtm, kWidth / 2 - FyCourt::kSideWallDistance);
    EXPECT_FLOAT_EQ(m_wall->getRightWall()->GetPosition().x * kPtm, kWidth / 2 + FyCourt::kSideWallDistance);
    EXPECT_FLOAT_EQ(m_wall->getCeiling()->GetPosition().y * kPtm, 2 * kHeight);
    // In Box2D, fixtures that share a negative group index never collide with each other, whatever
    // their category and mask bits say.
    EXPECT_EQ(m_wall->getLeftWall()->GetFixtureList()->GetFilterData().groupIndex, -2);
    EXPECT_FLOAT_EQ(m_wall->getRightWall()->GetFixtureList()->GetRestitution(), 0.5f);
    EXPECT_STREQ(m_wall->nameForObject(), "FyGameWall");
}

TEST_F(CourtTest, SideWallsAndCeilingReachNoHandler) {
    buildCourt();
    // Without gravity the ball flies straight. A fall to the floor would be a reported contact and
    // would spoil the checks at the end.
    m_world->SetGravity(b2Vec2(0.0f, 0.0f));
    FyGameBall* ball = addBall();
    ball->setActive(true);
    RallyListener listener;
    // The registry is shared by the process and its count may already be above zero, so the test
    // compares with this value instead of with 0.
    const unsigned long lookupsBefore = gbox2d::GB2CollisionRegistry::sharedInstance()->lookupCount();
    // Into the right wall, then up into the ceiling, never down to the floor.
    ball->setTransform(b2Vec2((kWidth / 2 + 400.0f) / kPtm, 400.0f / kPtm), 0.0f);
    ball->setLinearVelocity(b2Vec2(30.0f, 0.0f));
    m_harness->step(30);
    EXPECT_LT(ball->getHeadBody()->GetLinearVelocity().x, 0.0f);  // it bounced
    // The ceiling is at 2 * 640 = 1280 pixels, so the ball starts 180 pixels below it and moves
    // straight up.
    ball->setTransform(b2Vec2(300.0f / kPtm, 1100.0f / kPtm), 0.0f);
    ball->setLinearVelocity(b2Vec2(0.0f, 30.0f));
    m_harness->step(30);
    // Zero is allowed: the ball may stop at the ceiling or come back from it, but must not still
    // be rising.
    EXPECT_LE(ball->getHeadBody()->GetLinearVelocity().y, 0.0f);
    EXPECT_EQ(gbox2d::GB2CollisionRegistry::sharedInstance()->lookupCount(), lookupsBefore);
    EXPECT_EQ(listener.player1Wins + listener.player2Wins, 0);
    EXPECT_FALSE(FyPublicData::getInstance()->ballLanded);
}

TEST_F(CourtTest, TheShuttlecockIsDrawnAboveBothPlayers) {
    buildCourt();
    FyGamePlayer* p1 = addPlayer(true, kWidth / 2 - 300.0f);
    FyGamePlayer* p2 = addPlayer(false, kWidth / 2 + 300.0f);
    FyGameBall* ball = addBall();
    m_harness->step(1);
    const std::vector<engine::Node*>& order = m_layer->sortedChildren();
    // Gives a node's place in the drawing order, later being on top. A node that is not in the
    // list gets order.size(), the highest value of all.
    const auto drawn = [&](engine::Node* node) {
        return std::find(order.begin(), order.end(), node) - order.begin();
    };
    // Guards the comparisons below: a shuttlecock missing from the layer would get the highest
    // place and pass them all.
    ASSERT_LT(drawn(ball->getVisualNode()), static_cast<long>(order.size()));
    EXPECT_GT(drawn(ball->getVisualNode()), drawn(p1->getVisualNode()));
    EXPECT_GT(drawn(ball->getVisualNode()), drawn(p2->getVisualNode()));
    // The player itself is a child of the layer at 999, apart from its picture at 1000; the ball
    // at 2000 has to come after both.
    EXPECT_GT(drawn(ball->getVisualNode()), drawn(p1));  // the shadow and the halo too
    // The players' pictures keep the order they were given.
    EXPECT_EQ(p1->getVisualNode()->getZOrder(), 1000);
    EXPECT_EQ(ball->getVisualNode()->getZOrder(), 2000);
}

TEST_F(CourtTest, ARacketStaysExactlyWhereTheSwingPutsItEveryFrame) {
    buildCourt();
    FyGameRacket* racket = FyGameRacket::create("racket");
    m_layer->addChild(racket);
    EXPECT_EQ(racket->getBody()->GetType(), b2_dynamicBody);
    EXPECT_STREQ(racket->nameForObject(), "FyGameRacket");
    // A swing of 17 frames at 15 degrees a frame, then 40 frames held still.
    for (int frame = 0; frame < 57; ++frame) {
        const b2Vec2 place(300.0f / kPtm, 240.0f / kPtm);
        // The swing runs from -260 degrees to -260 + 15 * 17 = -5 at frame 17; std::min then holds
        // that angle for the rest of the 57 frames.
        const float angle = (-260.0f + 15.0f * std::min(frame, 17)) * 3.14159265f / 180.0f;
        // Set anew before every step, as a swing does. The body is dynamic, so a step could still
        // move it, and the checks below show that it does not.
        racket->setTransform(place, angle);
        m_harness->step(1);
        ASSERT_NEAR(racket->getBody()->GetPosition().x, place.x, 1e-5f) << frame;
        ASSERT_NEAR(racket->getBody()->GetPosition().y, place.y, 1e-5f) << frame;
        // The position alone could hide a speed that builds up between placements, so the speed
        // must stay near zero too. ASSERT stops at the first bad frame and prints its number.
        ASSERT_LT(racket->getBody()->GetLinearVelocity().Length(), 1e-4f) << frame;
    }
}

}  // namespace
