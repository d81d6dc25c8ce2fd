// The human bot's skill: it sees a new shot a reaction time late, notices reversed controls as
// late, holds its presses as a finger does, and draws its noise from a generator of its own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <map>
#include <vector>

#include "MatchTestSupport.h"
#include "match/FyBotSkill.h"

namespace {

FyBotSkill::BallView flight(float x, float y, float vx, float vy) {
    FyBotSkill::BallView ball;
    ball.known = true;
    ball.x = x;
    ball.y = y;
    ball.vx = vx;
    ball.vy = vy;
    return ball;
}

// A shuttlecock flying right whose flight turns left at frame 30 (a hit): the bot sees the turn
// a reaction time later, and until then the old flight carried on.
TEST(BotSkill, ANewShotIsSeenAReactionTimeLate) {
    const struct {
        int reactionMs;
        bool delay;
        int seenAfter;  // frames after the turn
    } cases[] = {{200, true, 12}, {100, true, 6}, {200, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reactionMs);
        FyBotSkill::Settings settings;
        settings.reactionMs = c.reactionMs;
        settings.delay = c.delay;
        FyBotSkill skill(settings);
        FyBotSkill::BallView truth = flight(100, 400, 300, 0);
        int turnSeenAt = -1;
        for (int frame = 0; frame < 60; ++frame) {
            if (frame == 30) truth.vx = -300;
            skill.observe(truth, frame < 30 ? 1 : 2, false);
            if (frame < 30 + c.seenAfter) {
                EXPECT_GT(skill.seen().vx, 0.0f) << frame;
                // Carried on as a flight, the old shot stays close to where it truly was.
                if (frame < 30) {
                    EXPECT_NEAR(skill.seen().x, truth.x, 1.0f) << frame;
                }
            } else if (turnSeenAt < 0) {
                turnSeenAt = frame;
            }
            FyBotSkill::stepFlight(&truth);
        }
        EXPECT_EQ(turnSeenAt, 30 + c.seenAfter);
    }
}

TEST(BotSkill, ReversedControlsArePressedTheOtherWayOnceNoticed) {
    FyBotSkill::Settings settings;
    FyBotSkill skill(settings);
    int held = 0;
    std::vector<int> pressed;
    for (int frame = 0; frame < 80; ++frame) {
        // Reversed from frame 20 to 50; the bot wants to go right all along.
        skill.observe(flight(0, 0, 0, 0), 0, frame >= 20 && frame < 50);
        held = skill.steer(+1, held);
        pressed.push_back(held);
    }
    EXPECT_EQ(pressed[31], +1) << "not noticed yet";
    EXPECT_EQ(pressed[32], -1) << "noticed 12 frames (200 ms) after it began";
    EXPECT_EQ(pressed[61], -1);
    EXPECT_EQ(pressed[62], +1) << "its end noticed as late";

    FyBotSkill::Settings blind;
    blind.reversal = false;
    FyBotSkill unaware(blind);
    held = 0;
    for (int frame = 0; frame < 60; ++frame) {
        unaware.observe(flight(0, 0, 0, 0), 0, true);
        held = unaware.steer(+1, held);
        EXPECT_EQ(held, +1) << "without the skill it never turns its keys round";
    }
}

TEST(BotSkill, AWalkKeepsItsDirectionAWhileAndTapsLastSeveralFrames) {
    FyBotSkill skill(FyBotSkill::Settings{});
    int held = 0;
    int turns = 0;
    for (int frame = 0; frame < 60; ++frame) {
        skill.observe(flight(0, 0, 0, 0), 0, false);
        const int next = skill.steer(frame % 2 ? +1 : -1, held);  // asked to turn every frame
        turns += next != held ? 1 : 0;
        held = next;
    }
    EXPECT_LE(turns, 60 / 6 + 1);
    for (int i = 0; i < 200; ++i) {
        const int frames = skill.tapFrames();
        EXPECT_GE(frames, 4);
        EXPECT_LE(frames, 8);
    }
}

TEST(BotSkill, ItsNoiseIsItsOwnNotTheGamesRandomSource) {
    auto errors = [](uint64_t seed) {
        FyBotSkill::Settings settings;
        settings.seed = seed;
        FyBotSkill skill(settings);
        std::vector<float> judged;
        for (int shot = 1; shot <= 40; ++shot) {
            for (int frame = 0; frame < 20; ++frame) skill.observe(flight(0, 300, 0, 0), shot, false);
            judged.push_back(skill.landingError());
            skill.tapFrames();
        }
        return judged;
    };
    srand48(77);
    const std::vector<float> first = errors(5);
    const long afterSkill = lrand48();
    srand48(77);
    EXPECT_EQ(lrand48(), afterSkill) << "the skill drew from lrand48";
    EXPECT_EQ(errors(5), first) << "one seed, one bot";
    EXPECT_NE(errors(6), first);
    double sum = 0;
    double squares = 0;
    for (float e : first) {
        sum += e;
        squares += e * e;
    }
    EXPECT_GT(std::sqrt(squares / first.size() - (sum / first.size()) * (sum / first.size())), 10.0);
}

class HumanBotMatchTest : public match_test::MatchTest {};

// In a real match the human bot holds every button for several frames and still plays.
TEST_F(HumanBotMatchTest, HoldsItsPressesAndPlaysTheRally) {
    startMatch();
    FyAutoplayBot* bot = FyAutoplayBot::create(m_match);
    ASSERT_NE(bot, nullptr);
    bot->setSkill(std::make_unique<FyBotSkill>(FyBotSkill::Settings{}));
    std::map<FyMatchControl, unsigned long> downAt;
    std::vector<unsigned long> heldFor;
    bot->setPressListener([&](FyMatchControl control, bool pressed) {
        const unsigned long frame = engine::Director::getInstance()->getTotalFrames();
        if (control == FyMatchControl::Left || control == FyMatchControl::Right) return;
        if (pressed) {
            downAt[control] = frame;
        } else if (downAt.count(control)) {
            heldFor.push_back(frame - downAt[control]);
        }
    });
    m_match->addChild(bot);
    m_harness->step(3000);
    ASSERT_GE(heldFor.size(), 10u);
    for (unsigned long frames : heldFor) {
        EXPECT_GE(frames, 4u);
        EXPECT_LE(frames, 8u);
    }
    EXPECT_GT(m_match->getSummary().hits[0], 5) << "it returns shots";
}

}  // namespace
