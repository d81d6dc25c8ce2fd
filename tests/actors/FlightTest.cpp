// The shuttlecock's flight under the match's gravity and air, with shots launched exactly as the
// hitting code launches them: does it fly like a shuttlecock and land where a player can reach it?
#include <cmath>
#include <cstdio>

#include "ActorsTestSupport.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/Sprite.h"

using actors_test::kFrame;
using actors_test::kHeight;
using actors_test::kPtm;
using actors_test::kWidth;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kHalf = kWidth / 2;
constexpr float kStandingY = FyCourt::kStandingY;
constexpr float kWallX = FyCourt::kSideWallDistance;
constexpr float kStart = FyCourt::kStartDistance;

using actors_test::RallyListener;

struct Flight {
    float startX = 0.0f;
    float vx = 0.0f, vy = 0.0f;
    bool landed = false;
    float landingX = 0.0f;  // pixels, where the shuttlecock's picture was when it landed
    float time = 0.0f;      // seconds from the hit to the landing
    bool touchedNet = false;
    bool touchedWall = false;  // a side wall or the ceiling
    float axisError = 180.0f;  // degrees between the skirt's axis and the reverse velocity at 0.3 s
    float peakY = 0.0f;
    int player1Wins = 0, player2Wins = 0;
};

class FlightTest : public actors_test::ActorsTest {
protected:
    void SetUp() override {
        ActorsTest::SetUp();
        buildCourt();
        m_ball = addBall();
        addAir(m_ball);
    }

    // Player 1's ordinary shot from a player standing at x: the serve puts the shuttlecock in
    // front of and above the player, and the hit launches it along its velocity.
    Flight player1Shot(float x, int draw) {
        const b2Vec2 v = FyCourt::clear1(kHalf - x, static_cast<float>(draw));
        return launch(x, engine::Vec2(x + FyCourt::kServeAhead, kStandingY + FyCourt::kServeAbove1), v.x,
                      v.y);
    }
    // Player 2's ordinary shot, from its own serve's place.
    Flight player2Shot(float x, int draw) {
        const b2Vec2 v = FyCourt::clear2(x - kHalf, static_cast<float>(draw));
        return launch(x, engine::Vec2(x - FyCourt::kServeAhead, kStandingY + FyCourt::kServeAbove2), v.x,
                      v.y);
    }

    Flight launch(float playerX, const engine::Vec2& at, float vx, float vy, float turnError = 0.0f) {
        Flight flight;
        flight.startX = playerX;
        flight.vx = vx;
        flight.vy = vy;
        FyPublicData::getInstance()->ballLanded = false;
        m_ball->setKickOffReady();
        m_ball->setActive(true);
        m_ball->setVisible(true);
        const b2Vec2 position(at.x / kPtm, at.y / kPtm);
        m_ball->setTransform(position, 0.0f);
        // The hit: stop it, turn it along the shot, launch it.
        m_ball->setLinearVelocity(b2Vec2(0.0f, 0.0f));
        m_ball->setTransform(position, std::atan2(vy, vx) + kPi / 2 + turnError);
        m_ball->setLinearVelocity(b2Vec2(vx, vy));

        RallyListener listener;
        const int maxFrames = 600;
        for (int frame = 1; frame <= maxFrames && !FyPublicData::getInstance()->ballLanded; ++frame) {
            m_harness->step(1);
            flight.touchedNet = flight.touchedNet || m_net->getShakeCounter() > 0;
            flight.touchedWall = flight.touchedWall || touchesBoundary(m_ball->getBody()) ||
                                 touchesBoundary(m_ball->getHeadBody());
            flight.peakY = std::max(flight.peakY, m_ball->getLocationY());
            if (frame == m_sampleFrame) flight.axisError = axisError();
            if (FyPublicData::getInstance()->ballLanded) {
                flight.landed = true;
                flight.time = static_cast<float>(frame) * kFrame;
                flight.landingX = m_ball->getVisualNode()->getPositionX();
            }
        }
        flight.player1Wins = listener.player1Wins;
        flight.player2Wins = listener.player2Wins;
        // Let a shaking net come to rest before the next shot.
        m_harness->step(30);
        return flight;
    }

    bool touchesBoundary(b2Body* body) const {
        for (b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
            const b2Body* other = edge->other;
            if (edge->contact->IsTouching() &&
                (other == m_wall->getLeftWall() || other == m_wall->getRightWall() ||
                 other == m_wall->getCeiling())) {
                return true;
            }
        }
        return false;
    }

    // The skirt's own upward axis against the reverse of the head's velocity, in degrees.
    float axisError() const {
        const float a = m_ball->angle();
        const b2Vec2 axis(-std::sin(a), std::cos(a));
        b2Vec2 back = -m_ball->getHeadBody()->GetLinearVelocity();
        back.Normalize();
        const float cosine = std::clamp(axis.x * back.x + axis.y * back.y, -1.0f, 1.0f);
        return std::acos(cosine) * 180.0f / kPi;
    }

    static bool goodForPlayer1(const Flight& f) {
        return f.landed && !f.touchedNet && !f.touchedWall && f.player1Wins == 1 && f.landingX > kHalf &&
               f.landingX < kHalf + kWallX;
    }
    static bool goodForPlayer2(const Flight& f) {
        return f.landed && !f.touchedNet && !f.touchedWall && f.player2Wins == 1 && f.landingX < kHalf &&
               f.landingX > kHalf - kWallX;
    }

    static void print(const char* title, const std::vector<Flight>& flights) {
        std::printf("%s\n  start x   vx     vy     landing x  time   peak y  axis@0.3s\n", title);
        for (const Flight& f : flights) {
            std::printf("  %7.0f  %5.1f  %5.1f  %9.1f  %5.2f  %6.0f  %5.1f%s\n", f.startX - kHalf, f.vx, f.vy,
                        f.landingX - kHalf, f.time, f.peakY, f.axisError,
                        f.touchedNet    ? "  net"
                        : f.touchedWall ? "  wall"
                                        : "");
        }
    }

    FyGameBall* m_ball = nullptr;
    int m_sampleFrame = 18;  // 0.3 s
};

TEST_F(FlightTest, Player1sOrdinaryShotsClearTheNetAndLandOnTheRightHalf) {
    int good = 0, total = 0;
    std::vector<Flight> sample;
    for (float x = kHalf - 420.0f; x <= kHalf - 200.0f + 0.5f; x += 20.0f) {
        for (int draw = 0; draw < 30; ++draw) {
            const Flight f = player1Shot(x, draw);
            good += goodForPlayer1(f);
            ++total;
            if (draw % 29 == 0) sample.push_back(f);
        }
    }
    print("player 1, ordinary shots (x from the net; slowest and fastest draw)", sample);
    std::printf("player 1: %d of %d shots good\n", good, total);
    EXPECT_GE(good, static_cast<int>(std::ceil(0.95 * total))) << good << " of " << total;
}

TEST_F(FlightTest, Player2sOrdinaryShotsClearTheNetAndLandOnTheLeftHalf) {
    int good = 0, total = 0;
    std::vector<Flight> sample;
    for (float x = kHalf + 200.0f; x <= kHalf + 420.0f + 0.5f; x += 20.0f) {
        for (int draw = 0; draw < 30; ++draw) {
            const Flight f = player2Shot(x, draw);
            good += goodForPlayer2(f);
            ++total;
            if (draw % 29 == 0) sample.push_back(f);
        }
    }
    print("player 2, ordinary shots", sample);
    std::printf("player 2: %d of %d shots good\n", good, total);
    EXPECT_GE(good, static_cast<int>(std::ceil(0.95 * total))) << good << " of " << total;
}

TEST_F(FlightTest, AShotFromTheStandardPositionStaysUpBetweenOneAndTwoAndAHalfSeconds) {
    std::vector<Flight> flights;
    for (int draw = 0; draw < 30; draw += 1) {
        flights.push_back(player1Shot(kHalf - kStart, draw));
        flights.push_back(player2Shot(kHalf + kStart, draw));
    }
    print("standard positions", flights);
    for (const Flight& f : flights) {
        ASSERT_TRUE(f.landed) << f.startX << " " << f.vy;
        EXPECT_GE(f.time, 1.0f) << f.startX << " " << f.vy;
        EXPECT_LE(f.time, 2.5f) << f.startX << " " << f.vy;
    }
}

TEST_F(FlightTest, ThreeTenthsOfASecondAfterTheHitTheSkirtTrailsTheHead) {
    for (int draw : {0, 15, 29}) {
        for (const Flight& f : {player1Shot(kHalf - 420.0f, draw), player1Shot(kHalf - kStart, draw),
                                player1Shot(kHalf - 200.0f, draw), player2Shot(kHalf + kStart, draw)}) {
            EXPECT_LT(f.axisError, 20.0f) << f.startX << " " << f.vy;
        }
    }
}

TEST_F(FlightTest, AShuttlecockLaunchedSkirtFirstTurnsMostOfTheWayWithinHalfASecond) {
    // The serve places it upright and a super shot turns it by an odd angle: the air must
    // still bring the head to the front.
    m_sampleFrame = 30;
    const float x = kHalf - kStart;
    for (float error : {kPi / 2, -kPi / 2, 0.9f * kPi}) {
        const Flight f = launch(x, engine::Vec2(x + FyCourt::kServeAhead, kStandingY + FyCourt::kServeAbove1),
                                55.0f, 60.0f, error);
        EXPECT_LT(f.axisError, 0.25f * std::fabs(error) * 180.0f / kPi) << error;
        EXPECT_TRUE(goodForPlayer1(f)) << error;
    }
}

TEST_F(FlightTest, TheShuttlecockStaysBelowTheCeiling) {
    // A high shot may leave the screen, but must come back well below the ceiling (2 h).
    for (int draw : {0, 29}) {
        EXPECT_LT(player1Shot(kHalf - 200.0f, draw).peakY, 2 * kHeight - 60.0f);
        EXPECT_LT(player2Shot(kHalf + 200.0f, draw).peakY, 2 * kHeight - 60.0f);
    }
}

}  // namespace

namespace {

// The flights of the standard shots as the court is tuned: the frame of the landing and where it
// lands. Gravity and the air decide both, so a change to either in the court's numbers shows
// here even where the shots still land across.
struct TunedFlight {
    bool player1;
    int draw;
    int frames;      // from the hit to the landing
    float landingX;  // pixels from the net
};

TEST_F(FlightTest, StandardShotsLandWhereAndWhenTheCourtIsTunedFor) {
    const TunedFlight tuned[] = {
        {true, 0, 78, 295.2f},   {true, 15, 93, 315.0f},    {true, 29, 107, 326.9f},
        {false, 0, 86, -256.9f}, {false, 15, 103, -272.5f}, {false, 29, 112, -359.6f},
    };
    for (const TunedFlight& t : tuned) {
        const Flight f =
            t.player1 ? player1Shot(kHalf - kStart, t.draw) : player2Shot(kHalf + kStart, t.draw);
        ASSERT_TRUE(f.landed);
        const int frames = static_cast<int>(std::lround(f.time / kFrame));
        EXPECT_NEAR(frames, t.frames, 1) << (t.player1 ? "player 1, draw " : "player 2, draw ") << t.draw;
        EXPECT_NEAR(f.landingX - kHalf, t.landingX, 3.0f)
            << (t.player1 ? "player 1, draw " : "player 2, draw ") << t.draw;
    }
}

}  // namespace
