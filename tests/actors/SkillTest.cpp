// The ten skills and their statuses, timed in frames from the skill's start; banana peels.
#include <stdlib.h>

#include <functional>

#include "ActorsTestSupport.h"
#include "GB2CollisionRegistry.h"
#include "GB2ContactCallback.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Sprite.h"
#include "match/actors/FyGameBanana.h"
#include "match/actors/SuperBall.h"

using actors_test::kPtm;
using actors_test::kWidth;

namespace {

// Multiplies seconds into step counts throughout the tests, so one harness step has to stand for
// 1/60 of a second.
constexpr int kFps = 60;

// Fixture with a court and one player on each side, 250 pixels from the middle, so the tests can
// compare mirrored behaviour. It steps five frames in SetUp, before the body of a test takes its
// first measurement.
class SkillTest : public actors_test::ActorsTest {
protected:
    void SetUp() override {
        ActorsTest::SetUp();
        buildCourt();
        m_p1 = addPlayer(true, kWidth / 2 - 250.0f);
        m_p2 = addPlayer(false, kWidth / 2 + 250.0f);
        m_harness->step(5);
    }
    static bool tinted(const FyGamePlayer* p, const engine::Color3B& c) {
        // Samples the head alone to stand for the whole figure. That a tint reaches the other
        // parts as well is checked separately through changeColor.
        return p->m_pHead->getColor() == c;
    }
    // Frames until `active` no longer holds.
    int framesWhile(const std::function<bool()>& active, int limit = 1200) {
        // Inverts the condition and lets framesUntil do the stepping. The default limit of 1200
        // frames is 20 seconds, well over the longest skill timed here (9.1 s, 546 frames), so a
        // state that never ends gives a wrong count instead of hanging the test.
        return framesUntil([&] { return !active(); }, limit);
    }

    FyGamePlayer* m_p1 = nullptr;
    FyGamePlayer* m_p2 = nullptr;
};

// A skill's state, the time it lasts from the skill's start and, where it has one, a second
// state that starts later (stars, tint).
struct SkillCase {
    const char* name;
    void (FyGamePlayer::*skill)();
    // Has to hold as soon as the skill call returns; the moment it stops holding is what gets
    // timed.
    std::function<bool(const FyGamePlayer*)> state;
    float seconds;
    // Null when the skill has no second state; laterFrom is then not read.
    std::function<bool(const FyGamePlayer*)> later;
    float laterFrom;
};

// Used for skills that the table tracks by neither a speed, a stun nor a hand flag, so the
// presence of the effect is what marks them as running.
bool hasEffect(const FyGamePlayer* p) {
    return p->m_pEffect != nullptr;
}
bool hasStars(const FyGamePlayer* p) {
    return p->m_pDizzyStars != nullptr;
}

TEST_F(SkillTest, EachSkillsStateLastsAsLongAsItsSequence) {
    const engine::Color3B assassinTint(0, 0, 200), iceTint(0, 0, 255);
    const SkillCase cases[] = {
        {"fist", &FyGamePlayer::fist, hasEffect, 1.5f, nullptr, 0.0f},
        {"accelerate", &FyGamePlayer::accelerate,
         [](const FyGamePlayer* p) { return p->m_fSpeedFactor == 1.5f; }, 9.1f, nullptr, 0.0f},
        {"fog", &FyGamePlayer::fog, [](const FyGamePlayer* p) { return p->m_fSpeedFactor == 0.5f; }, 5.2f,
         nullptr, 0.0f},
        {"magic", &FyGamePlayer::magic, [](const FyGamePlayer* p) { return p->m_bStunned; }, 4.85f, hasStars,
         2.85f},
        {"vampire", &FyGamePlayer::vampire, [](const FyGamePlayer* p) { return p->getHandReverse(); }, 7.25f,
         [](const FyGamePlayer* p) { return p->m_pQuestion != nullptr; }, 2.25f},
        {"scientist", &FyGamePlayer::scientist, hasEffect, 5.1f, nullptr, 0.0f},
        {"amazon", &FyGamePlayer::amazon, [](const FyGamePlayer* p) { return p->m_bStunned; }, 7.4f, hasStars,
         2.4f},
        {"assassin", &FyGamePlayer::assassin, [](const FyGamePlayer* p) { return p->m_fSpeedFactor == 0.4f; },
         6.95f, [assassinTint](const FyGamePlayer* p) { return tinted(p, assassinTint); }, 1.95f},
        {"ice", &FyGamePlayer::ice, [](const FyGamePlayer* p) { return p->m_fSpeedFactor == 0.4f; }, 7.2f,
         [iceTint](const FyGamePlayer* p) { return tinted(p, iceTint); }, 2.2f},
    };
    for (const SkillCase& c : cases) {
        for (FyGamePlayer* p : {m_p1, m_p2}) {
            // Clears what an earlier case may have left. A leftover effect would make the player
            // ignore the next skill.
            p->setKickOffReady();
            (p->*c.skill)();
            ASSERT_TRUE(c.state(p)) << c.name;
            // Minus one means the second state has not been seen yet, so a skill that never shows
            // it fails the check after the loop.
            int laterStart = -1;
            // The condition is also the probe: on each evaluation it notes the first frame on
            // which the second state holds, before it reports whether the main state goes on.
            const int frames = framesWhile([&] {
                if (c.later && laterStart < 0 && c.later(p)) laterStart = m_harness->frame();
                return c.state(p);
            });
            // Adding a half rounds to the nearest frame, because a product such as 4.85 * 60 may
            // come out just under 291 in floating point and would be cut to 290.
            const int expected = static_cast<int>(c.seconds * kFps + 0.5f);
            // Allows one frame early and two late, so an expected 291 accepts 290 to 293.
            EXPECT_GE(frames, expected - 1) << c.name;
            EXPECT_LE(frames, expected + 2) << c.name;
            if (c.later) {
                ASSERT_GE(laterStart, 0) << c.name;
                // The current frame minus the frames counted is the frame the skill started on, so
                // this is the delay of the second state. For magic started at frame 1000: seen at
                // 1171, ended at 1291 after 291 frames, giving 1171 - 1291 + 291 = 171, which is
                // 2.85 * 60.
                const int from = laterStart - static_cast<int>(m_harness->frame()) + frames;
                EXPECT_NEAR(from, c.laterFrom * kFps, 2.5) << c.name;
                // The second state has to be gone on the very frame the main one ends, not some
                // frames afterwards.
                EXPECT_FALSE(c.later(p)) << c.name << " outlasts its skill";
            }
            // Everything is back to normal.
            EXPECT_EQ(p->m_pEffect, nullptr) << c.name;
            EXPECT_FLOAT_EQ(p->m_fSpeedFactor, 1.0f) << c.name;
            EXPECT_FALSE(p->m_bStunned) << c.name;
            EXPECT_FALSE(p->getHandReverse()) << c.name;
            EXPECT_TRUE(tinted(p, engine::Color3B(255, 255, 255))) << c.name;
            m_harness->step(30);
        }
    }
}

// How an effect sprite looks on the frame after its skill starts.
struct EffectLook {
    engine::Node* parent;
    engine::Vec2 position, anchor;
    float scaleX, scaleY;
    int zOrder;
    bool visible;
    uint8_t opacity;
    engine::Color3B color;
    engine::SpriteFrame* frame;
    // Compares field by field, floats exactly and the parent and frame by address. Exact equality
    // is reasonable because both uses of a skill are sampled after the same number of steps from
    // the same starting place.
    bool operator==(const EffectLook&) const = default;
};

// The values are matched to the fields by position, so this list and the order of the struct's
// members must change together.
EffectLook lookOf(engine::Sprite* s) {
    return {s->getParent(), s->getPosition(), s->getAnchorPoint(), s->getScaleX(), s->getScaleY(),
            s->getZOrder(), s->isVisible(),   s->getOpacity(),     s->getColor(),  s->displayFrame()};
}

// The second use of a skill shows the sprites the first one made (the effect, a stun's stars,
// the question mark), set up as they were then (not as the first left them: hidden, faded,
// tinted, on their last picture), and lasts as long.
TEST_F(SkillTest, ASkillUsedAgainShowsItsKeptEffectAsTheFirstTime) {
    const std::pair<const char*, void (FyGamePlayer::*)()> skills[] = {
        {"fist", &FyGamePlayer::fist},       {"accelerate", &FyGamePlayer::accelerate},
        {"fog", &FyGamePlayer::fog},         {"magic", &FyGamePlayer::magic},
        {"vampire", &FyGamePlayer::vampire}, {"scientist", &FyGamePlayer::scientist},
        {"amazon", &FyGamePlayer::amazon},   {"assassin", &FyGamePlayer::assassin},
        {"ice", &FyGamePlayer::ice},
    };
    // Runs each skill twice on each player and keeps the results under index 0 for the first use
    // and 1 for the second, then compares the two.
    for (const auto& [name, skill] : skills) {
        for (FyGamePlayer* p : {m_p1, m_p2}) {
            engine::Sprite* sprites[2] = {nullptr, nullptr};
            EffectLook looks[2];
            int frames[2] = {0, 0};
            // The stars of a stun and the vampire's question mark, as they first show.
            engine::Sprite* statuses[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
            // Indexed by use, then by kind: 0 for the stars, 1 for the question mark. An entry
            // means something only where the matching pointer in statuses is not null.
            EffectLook statusLooks[2][2];
            const float x = p == m_p1 ? kWidth / 2 - 250.0f : kWidth / 2 + 250.0f;
            for (int use = 0; use < 2; ++use) {
                // From the same place each time (the fist knocks the player away).
                p->setTransform(b2Vec2(x / kPtm, 200.0f / kPtm), 0.0f);
                // Moving the body does not stop it, so speed left over from the fist would carry
                // the player off its mark and change the position seen on the second use.
                p->getBody()->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
                m_harness->step(1);
                p->setKickOffReady();
                (p->*skill)();
                ASSERT_NE(p->m_pEffect, nullptr) << name;
                // Remembers the address, which later tells a reused sprite from a newly made one
                // that merely looks the same.
                sprites[use] = p->m_pEffect;
                // The look is taken after one frame, not straight after the call, so that it
                // includes what the first step of the skill's actions does to the sprite.
                m_harness->step(1);
                ASSERT_NE(p->m_pEffect, nullptr) << name;
                looks[use] = lookOf(p->m_pEffect);
                // The added 1 is the frame already stepped before the look was taken.
                frames[use] = 1 + framesWhile([&] {
                                  engine::Sprite* shown[2] = {p->m_pDizzyStars, p->m_pQuestion};
                                  for (int kind = 0; kind < 2; ++kind) {
                                      // Records a status on the first frame it appears and skips
                                      // it afterwards, since its look may change while it plays.
                                      if (statuses[use][kind] || !shown[kind]) continue;
                                      statuses[use][kind] = shown[kind];
                                      statusLooks[use][kind] = lookOf(shown[kind]);
                                  }
                                  return p->m_pEffect != nullptr;
                              });
                EXPECT_TRUE(tinted(p, engine::Color3B(255, 255, 255))) << name;
                m_harness->step(30);
            }
            EXPECT_EQ(sprites[1], sprites[0]) << name << ": made again";
            EXPECT_TRUE(looks[1] == looks[0]) << name;
            EXPECT_EQ(frames[1], frames[0]) << name;
            for (int kind = 0; kind < 2; ++kind) {
                // Holds for skills without a status too, where both pointers are null; the looks
                // are compared only when there was something to look at.
                EXPECT_EQ(statuses[1][kind], statuses[0][kind]) << name << ": status made again";
                if (statuses[0][kind]) {
                    EXPECT_TRUE(statusLooks[1][kind] == statusLooks[0][kind]) << name;
                }
            }
        }
    }
}

TEST_F(SkillTest, ASecondSkillIsIgnoredWhileAnEffectIsPresent) {
    m_p2->magic();
    engine::Sprite* effect = m_p2->m_pEffect;
    ASSERT_NE(effect, nullptr);
    // Taken after magic and before the other calls, because an accepted fist would set the
    // horizontal speed to 20 at once.
    const b2Vec2 still = m_p2->getBody()->GetLinearVelocity();
    m_p2->fist();
    m_p2->accelerate();
    m_p2->vampire();
    m_p2->ice();
    EXPECT_EQ(m_p2->m_pEffect, effect);
    EXPECT_EQ(m_p2->getBody()->GetLinearVelocity(), still);
    // Magic stuns and leaves the speed factor alone, so 1.0 shows that neither accelerate (1.5)
    // nor ice (0.4) got through.
    EXPECT_FLOAT_EQ(m_p2->m_fSpeedFactor, 1.0f);
    EXPECT_FALSE(m_p2->getHandReverse());
    // Even once the picture has been hidden, the effect is still there until the skill ends.
    m_harness->step(static_cast<int>(3.0f * kFps));
    ASSERT_NE(m_p2->m_pEffect, nullptr);
    EXPECT_FALSE(m_p2->m_pEffect->isVisible());
    m_p2->accelerate();
    EXPECT_FLOAT_EQ(m_p2->m_fSpeedFactor, 1.0f);
}

TEST_F(SkillTest, TheFistKnocksThePlayerAwayFromTheNetAndTheEffectBlocksTheWayBack) {
    const float before = m_p1->getVisualNode()->getPositionX();
    m_p1->fist();
    // Negative x leads away from the net for player 1 and positive x for player 2. The speed is
    // set during the call, so no step is needed before reading it.
    EXPECT_FLOAT_EQ(m_p1->getBody()->GetLinearVelocity().x, -20.0f);
    EXPECT_EQ(m_p1->m_pEffect->getParent(), m_layer);
    EXPECT_FLOAT_EQ(m_p1->m_pEffect->getPositionX(), before);
    EXPECT_FLOAT_EQ(m_p1->m_pEffect->getPositionY(), 160.0f);
    // The effect stands where the player stood and keeps him 80 pixels off. Targets at 79 and 81
    // pixels pin down that limit from both sides.
    EXPECT_FALSE(m_p1->canMove(before + 79.0f));
    EXPECT_TRUE(m_p1->canMove(before + 81.0f));
    m_p2->fist();
    EXPECT_FLOAT_EQ(m_p2->getBody()->GetLinearVelocity().x, 20.0f);
    EXPECT_FLOAT_EQ(m_p2->m_pEffect->getScaleX(), -1.0f);
}

TEST_F(SkillTest, TheScientistStandsBesideThePlayerAndTurnsAtTheBackOfTheCourt) {
    struct Case {
        bool isPlayer1;
        float playerX, effectX;
    };
    // The effect normally stands 100 pixels behind the player, further from the net. At 400 from
    // the middle that would put it at 500, so it changes to the net side and stands at 300
    // instead. The last two cases mirror this for player 2.
    for (const Case c : {Case{true, kWidth / 2 - 250.0f, kWidth / 2 - 350.0f},
                         Case{true, kWidth / 2 - 400.0f, kWidth / 2 - 300.0f},
                         Case{false, kWidth / 2 + 250.0f, kWidth / 2 + 350.0f},
                         Case{false, kWidth / 2 + 400.0f, kWidth / 2 + 300.0f}}) {
        FyGamePlayer* p = c.isPlayer1 ? m_p1 : m_p2;
        p->setKickOffReady();
        // Physics positions are in metres, hence the division by kPtm. The height is kept so that
        // the player is only moved sideways.
        p->setPhysicsPosition(b2Vec2(c.playerX / kPtm, p->getBody()->GetPosition().y));
        p->scientist();
        ASSERT_NE(p->m_pEffect, nullptr);
        EXPECT_EQ(p->m_pEffect->getParent(), p);
        EXPECT_FLOAT_EQ(p->m_pEffect->getPositionX(), c.effectX) << c.playerX;
        EXPECT_FLOAT_EQ(p->m_pEffect->getPositionY(), 135.0f);
        // The obstacle: no step may end within 80 of it.
        EXPECT_FALSE(p->canMove(c.effectX + 60.0f));
        EXPECT_TRUE(p->canMove(c.effectX + 90.0f));
    }
}

TEST_F(SkillTest, TheVampireReversesTheHandsAndShowsABlinkingQuestionMark) {
    m_p2->vampire();
    EXPECT_TRUE(m_p2->getHandReverse());
    // 2.4 s is 144 frames, nine after the question mark is due at 2.25 s (frame 135) and long
    // before the skill ends at 7.25 s.
    m_harness->step(static_cast<int>(2.4f * kFps));
    ASSERT_NE(m_p2->m_pQuestion, nullptr);
    EXPECT_EQ(m_p2->m_pQuestion->getParent(), m_p2->getVisualNode());
    EXPECT_FLOAT_EQ(m_p2->m_pQuestion->getScaleX(), -1.0f);
    EXPECT_EQ(m_p2->m_pQuestion->getPosition(), engine::Vec2(0.0f, 160.0f));
    m_p2->setKickOffReady();  // a new serve clears it all
    EXPECT_FALSE(m_p2->getHandReverse());
    EXPECT_EQ(m_p2->m_pQuestion, nullptr);
    EXPECT_EQ(m_p2->m_pEffect, nullptr);
}

TEST_F(SkillTest, TintsReachEveryPartButNotTheBodyPictureItself) {
    const engine::Color3B blue(0, 0, 200);
    m_p1->changeColor(m_p1->getVisualNode(), blue);
    EXPECT_TRUE(m_p1->m_bColorChanged);
    for (engine::Sprite* part :
         {m_p1->m_pHead, m_p1->m_pHandL, m_p1->m_pFootR, m_p1->m_pRacket, m_p1->m_pKickoffBall})
        EXPECT_EQ(part->getColor(), blue);
    // The visual node is the node passed to changeColor, yet its own colour stays white while the
    // parts attached to it take the tint.
    EXPECT_EQ(m_p1->getVisualNode()->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_TRUE(logged("set body color "));
    EXPECT_TRUE(logged(",color(0,0,200)"));
}

TEST_F(SkillTest, AFogRollsInFromTheTargetsSide) {
    m_p1->fog();
    ASSERT_NE(m_p1->m_pEffect, nullptr);
    EXPECT_EQ(m_p1->m_pEffect->getParent(), m_layer);
    EXPECT_EQ(m_p1->m_pEffect->getZOrder(), 1001);
    // The fog starts fully transparent; by 1.3 s it must have reached both its resting place and
    // full opacity.
    EXPECT_EQ(m_p1->m_pEffect->getOpacity(), 0);
    m_harness->step(static_cast<int>(1.3f * kFps));
    EXPECT_NEAR(m_p1->m_pEffect->getPositionX(), 250.0f, 0.5f);
    EXPECT_EQ(m_p1->m_pEffect->getOpacity(), 255);
    m_p2->fog();
    m_harness->step(static_cast<int>(1.3f * kFps));
    // Works out to kWidth - 250, the mirror image of player 1's fog, which rests 250 from the left
    // edge.
    EXPECT_NEAR(m_p2->m_pEffect->getPositionX(), kWidth + 100.0f - 350.0f, 0.5f);
}

TEST_F(SkillTest, ASkillWhosePictureIsMissingLeavesNoStatusBehind) {
    struct Case {
        const char* frame;
        void (FyGamePlayer::*skill)();
    };
    const Case cases[] = {
        {"effect0000.png", &FyGamePlayer::fist},
        {"effect0100.png", &FyGamePlayer::accelerate},
        {"fog.png", &FyGamePlayer::fog},
        {"effect0400.png", &FyGamePlayer::magic},
        {"effect0500.png", &FyGamePlayer::vampire},
        {"effect0700.png", &FyGamePlayer::amazon},
        {"effect0800.png", &FyGamePlayer::assassin},
        {"effect0900.png", &FyGamePlayer::ice},
    };
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (const Case& c : cases) {
        engine::SpriteFrame* frame = cache->findSpriteFrame(c.frame);
        ASSERT_NE(frame, nullptr) << c.frame;
        // Keeps the frame alive once the cache lets go of it, so that the same object can be put
        // back below.
        frame->retain();
        cache->removeSpriteFrameByName(c.frame);
        FyGamePlayer* p = m_p2;
        p->setKickOffReady();
        (p->*c.skill)();
        m_harness->step(1);
        // The checks between removing and restoring the frame are EXPECTs, which do not return on
        // failure. An ASSERT here could leave the shared cache without the picture for the
        // following tests.
        EXPECT_EQ(p->m_pEffect, nullptr) << c.frame;
        EXPECT_FLOAT_EQ(p->m_fSpeedFactor, 1.0f) << c.frame;
        EXPECT_FALSE(p->m_bStunned) << c.frame;
        EXPECT_FALSE(p->getHandReverse()) << c.frame;
        cache->addSpriteFrame(frame, c.frame);
        frame->release();
    }
}

// --- banana peels --------------------------------------------------------------------------

class BananaTest : public SkillTest {
protected:
    // Peels thrown at player 1, who waits by the net so that they land behind it.
    void throwAtPlayer1() {
        m_p1->setPhysicsPosition(b2Vec2((kWidth / 2 - 45.0f) / kPtm, m_p1->getBody()->GetPosition().y));
        m_p1->monkey();
    }
    // Both peels lying on the floor at rest.
    bool landed() const {
        for (FyGameBanana* peel : m_p1->m_pBananas) {
            // A missing peel or one without a body counts as not landed, and the body is tested
            // before its speed is read. Once a peel has been stepped on or has timed out, this
            // stays false until new ones are thrown.
            if (!peel || !peel->isOnFloor() || !peel->getBody()) return false;
            if (peel->getBody()->GetLinearVelocity().Length() > 0.1f) return false;
        }
        return true;
    }
};

TEST_F(BananaTest, TwoPeelsFlyInFromBehindTheTargetOnly) {
    // Fixes the sequence of the drand48 family, so a throw that draws from it is the same on every
    // run.
    srand48(3);
    throwAtPlayer1();
    EXPECT_TRUE(m_p1->m_bBananasOut);
    EXPECT_FALSE(m_p2->m_bBananasOut);
    for (int tag = 0; tag < 2; ++tag) {
        FyGameBanana* peel = m_p1->m_pBananas[tag];
        ASSERT_NE(peel, nullptr);
        EXPECT_EQ(peel->getTag(), tag);
        EXPECT_TRUE(m_p1->hasChild(peel));
        // The body's position is in metres; times kPtm it gives pixels. The peels start 100 to 120
        // pixels beyond the left edge of the court.
        const float x = peel->getBody()->GetPosition().x * kPtm;
        EXPECT_LE(x, -100.0f);
        EXPECT_GT(x, -120.0f);
        EXPECT_FLOAT_EQ(peel->getBody()->GetPosition().y * kPtm, 180.0f);
        const b2Vec2 v = peel->getBody()->GetLinearVelocity();
        EXPECT_GE(v.x, 10.0f);
        EXPECT_LE(v.x, 14.0f);
        EXPECT_GE(v.y, 20.0f);
        EXPECT_LE(v.y, 29.0f);
        // In Box2D, fixtures sharing the same negative group index never collide with each other,
        // whatever their category and mask bits say.
        EXPECT_EQ(peel->getBody()->GetFixtureList()->GetFilterData().groupIndex, -2);
    }
    // Through the left wall and onto the floor of the left half.
    const int frames = framesUntil([&] { return landed(); }, 240);
    // A count below the limit shows that the wait ended because the peels landed, not because the
    // time ran out.
    EXPECT_LT(frames, 240);
    for (FyGameBanana* peel : m_p1->m_pBananas) {
        const float x = peel->getBody()->GetPosition().x * kPtm;
        EXPECT_GT(x, kWidth / 2 - 485.0f);
        EXPECT_LT(x, kWidth / 2);
    }
    EXPECT_TRUE(logged("banana contact wall"));
}

TEST_F(BananaTest, APeelTouchedBeforeItLandsDoesNothing) {
    throwAtPlayer1();
    FyGameBanana* peel = m_p1->m_pBananas[0];
    ASSERT_FALSE(peel->isOnFloor());
    // The contact is reported by hand, so the test does not depend on the bodies really meeting.
    // It takes effect only when the model handles its contacts.
    m_p1->beginContactWithFyGameBanana(peel, nullptr);
    m_model->handleContacts();  // as the match does after the step
    EXPECT_EQ(m_p1->m_pBananas[0], peel);
    EXPECT_FALSE(m_p1->m_bStunned);
    EXPECT_EQ(m_p1->m_pDizzyStars, nullptr);
    // The other player never slips on peels thrown at someone else.
    framesUntil([&] { return landed(); }, 240);
    m_p2->beginContactWithFyGameBanana(peel, nullptr);
    m_model->handleContacts();  // as the match does after the step
    EXPECT_FALSE(m_p2->m_bStunned);
    EXPECT_EQ(m_p1->m_pBananas[0], peel);
}

TEST_F(BananaTest, ALandedPeelStunsTheTargetUntilTheStarsEnd) {
    throwAtPlayer1();
    ASSERT_LT(framesUntil([&] { return landed(); }, 240), 240);
    FyGameBanana* peel = m_p1->m_pBananas[1];
    // Uses the second slot, so the test also shows that the remaining peel in the first slot is
    // cleared when the stun ends.
    m_p1->beginContactWithFyGameBanana(peel, nullptr);
    m_model->handleContacts();  // as the match does after the step
    EXPECT_EQ(m_p1->m_pBananas[1], nullptr);
    EXPECT_TRUE(m_p1->m_bStunned);
    ASSERT_NE(m_p1->m_pDizzyStars, nullptr);
    EXPECT_FLOAT_EQ(m_p1->m_pDizzyStars->getPositionY(), 165.0f);
    m_harness->step(1);
    EXPECT_EQ(peel->getBody(), nullptr);  // gone after the step
    EXPECT_EQ(peel->getVisualNode(), nullptr);
    // Counting begins one step after the stun did, so about 305 frames are expected against 5.1 *
    // 60 = 306; the tolerance covers the difference.
    const int frames = framesWhile([&] { return m_p1->m_bStunned; });
    EXPECT_NEAR(frames, 5.1f * kFps, 2.5f);
    EXPECT_FALSE(m_p1->m_bBananasOut);
    EXPECT_EQ(m_p1->m_pDizzyStars, nullptr);
    EXPECT_EQ(m_p1->m_pBananas[0], nullptr);  // the other peel went with the stars
}

TEST_F(BananaTest, APeelIsRemovedSixSecondsAfterItWasThrownAndMonkeyStaysIgnored) {
    throwAtPlayer1();
    FyGameBanana* first = m_p1->m_pBananas[0];
    FyGameBanana* second = m_p1->m_pBananas[1];
    // 354 frames, six short of the removal at 360. The 12 steps added below reach 366, just past
    // it.
    m_harness->step(static_cast<int>(5.9f * kFps));
    EXPECT_NE(first->getBody(), nullptr);
    EXPECT_NE(first->getVisualNode(), nullptr);
    EXPECT_LT(first->getVisualNode()->getOpacity(), 40);  // fading
    m_harness->step(static_cast<int>(0.2f * kFps));
    ASSERT_FALSE(m_p1->m_bStunned);  // nobody stepped on them
    for (FyGameBanana* peel : {first, second}) {
        EXPECT_EQ(peel->getBody(), nullptr);
        EXPECT_EQ(peel->getVisualNode(), nullptr);
    }
    // Their slots still hold them, so a second monkey throws nothing.
    const unsigned children = m_p1->getChildrenCount();
    m_p1->monkey();
    EXPECT_EQ(m_p1->m_pBananas[0], first);
    EXPECT_EQ(m_p1->getChildrenCount(), children);
    // A kick-off clears the slots; deleting a gone peel again changes nothing.
    m_p1->setKickOffReady();
    EXPECT_EQ(m_p1->m_pBananas[0], nullptr);
    m_harness->step(2);
    m_p1->monkey();
    EXPECT_NE(m_p1->m_pBananas[0], nullptr);
    EXPECT_NE(m_p1->m_pBananas[0], first);
}

TEST_F(BananaTest, APlayerPutOntoALyingPeelWhileBothSleepSlipsOnIt) {
    throwAtPlayer1();
    FyGameBanana* peel = m_p1->m_pBananas[0];
    // landed() comes first because it proves that the peel still has a body. Since peels are
    // removed after six seconds, both bodies must fall asleep within that time, although the limit
    // below allows 600 frames.
    const auto asleep = [&] { return landed() && !peel->isAwake() && !m_p1->isAwake(); };
    ASSERT_LT(framesUntil(asleep, 600), 600);
    // Box2D updates a contact only if at least one of its bodies is awake. The move therefore has
    // to wake the player, or the overlap with the sleeping peel would go unnoticed.
    m_p1->setTransform(b2Vec2(peel->getBody()->GetPosition().x, m_p1->getBody()->GetPosition().y), 0.0f);
    m_harness->step(2);
    EXPECT_TRUE(m_p1->m_bStunned);
    EXPECT_EQ(m_p1->m_pBananas[0], nullptr);
    EXPECT_NE(m_p1->m_pDizzyStars, nullptr);
}

TEST_F(BananaTest, AShuttlecockComingDownOnALyingPeelDecidesThePointOnce) {
    throwAtPlayer1();
    ASSERT_LT(framesUntil([&] { return landed(); }, 240), 240);
    FyGameBall* ball = addBall();
    ball->setActive(true);
    actors_test::RallyListener listener;
    const b2Vec2 peel = m_p1->m_pBananas[0]->getBody()->GetPosition();
    // Places the shuttlecock 60 pixels straight above the peel, so that it comes down on the peel
    // and not on bare floor.
    ball->setTransform(b2Vec2(peel.x, peel.y + 60.0f / kPtm), 0.0f);
    ball->setKickOffReady();
    framesUntil([]() -> bool { return FyPublicData::getInstance()->ballLanded; }, 60);
    EXPECT_TRUE(FyPublicData::getInstance()->ballLanded);
    // The peels lie on player 1's half.
    EXPECT_EQ(listener.player2Wins, 1);
    EXPECT_EQ(listener.player1Wins, 0);
    // Gives the shuttlecock another second to touch the peel or the floor again; such later
    // contacts must not award a second point.
    m_harness->step(60);
    EXPECT_EQ(listener.player1Wins + listener.player2Wins, 1);
}

TEST_F(BananaTest, APeelSetsOnFloorOnceAndLaterContactsChangeNothing) {
    throwAtPlayer1();
    framesUntil([&] { return landed(); }, 240);
    FyGameBanana* peel = m_p1->m_pBananas[0];
    EXPECT_TRUE(peel->isOnFloor());
    peel->beginContactWithFyGameWall(m_wall, nullptr);
    EXPECT_TRUE(peel->isOnFloor());
}

// A node that releases the monkey skill from inside a contact, as a landing does.
class SkillTrigger : public gbox2d::GB2Node {
public:
    // Returns an autoreleased node with a bare dynamic body, without shape or picture. The caller
    // has to retain it to keep it across steps and must add a fixture before it can touch
    // anything.
    static SkillTrigger* create(FyGamePlayer* target) {
        auto* node = new SkillTrigger();
        node->initWithShapeNameAndSprite(nullptr, b2_dynamicBody, nullptr);
        node->m_target = target;
        node->autorelease();
        return node;
    }
    // Matches the first half of the name under which the test registers the contact callback.
    const char* nameForObject() const override { return "SkillTrigger"; }
    void beginContactWithFyGameWall(gbox2d::GB2Node*, gbox2d::GB2Collision*) {
        // Box2D locks the world while it steps, and bodies cannot be created then. The flag proves
        // that monkey really was called in that state.
        worldWasLocked = getWorld()->IsLocked();
        m_target->monkey();
        peelsAtOnce = m_target->m_pBananas[0] != nullptr;
    }
    // Both flags start with the opposite of what the test expects, so it fails if the contact
    // never happens.
    bool worldWasLocked = false;
    bool peelsAtOnce = true;

private:
    FyGamePlayer* m_target = nullptr;
};

TEST_F(BananaTest, MonkeyReleasedDuringAPhysicsStepThrowsRightAfterIt) {
    // The registry is a shared instance that outlives the test, so the entry is taken out again at
    // the end.
    gbox2d::GB2CollisionRegistry::sharedInstance()->registerCollision(
        "SkillTrigger::beginContactWithFyGameWall",
        new gbox2d::GB2ContactCallback<SkillTrigger>(&SkillTrigger::beginContactWithFyGameWall));
    SkillTrigger* trigger = SkillTrigger::create(m_p1);
    // The node is autoreleased, so without this reference it could be gone before its flags are
    // read after the steps.
    trigger->retain();
    b2CircleShape circle;
    circle.m_radius = 0.2f;
    trigger->getBody()->CreateFixture(&circle, 1.0f);
    trigger->setTransform(b2Vec2(300.0f / kPtm, 180.0f / kPtm), 0.0f);
    m_harness->step(1);
    EXPECT_TRUE(trigger->worldWasLocked);
    EXPECT_FALSE(trigger->peelsAtOnce);
    // The throw has to be put off by the game itself, not attempted during the step and turned
    // down.
    EXPECT_FALSE(logged("refused while the world is stepping"));
    m_harness->step(1);
    EXPECT_NE(m_p1->m_pBananas[0], nullptr);
    EXPECT_NE(m_p1->m_pBananas[1], nullptr);
    EXPECT_TRUE(m_p1->m_bBananasOut);
    gbox2d::GB2CollisionRegistry::sharedInstance()->unregisterCollision(
        "SkillTrigger::beginContactWithFyGameWall");
    trigger->release();
}

TEST_F(SkillTest, ASuperBallRecordCarriesWhereAndHowTheSuperShotStarts) {
    SuperBall* record = SuperBall::create();
    ASSERT_NE(record, nullptr);
    // A fresh record already holds defined values: not player 1, the origin and a zero angle.
    // initSuperBall then replaces all three together.
    EXPECT_FALSE(record->isPlayer1());
    EXPECT_EQ(record->getPosition(), engine::Vec2(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(record->getAngle(), 0.0f);
    record->initSuperBall(true, engine::Vec2(830.0f, 160.0f), -0.4f);
    EXPECT_TRUE(record->isPlayer1());
    EXPECT_EQ(record->getPosition(), engine::Vec2(830.0f, 160.0f));
    EXPECT_FLOAT_EQ(record->getAngle(), -0.4f);
}

}  // namespace
