// The dressed puppet in each pose: every part hangs on the part it belongs to, the feet reach
// the floor, and a picture of both players in every pose can be looked at.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ActorsTestSupport.h"
#include "engine/scene/LayerColor.h"

using actors_test::kPtm;
using actors_test::kWidth;

namespace {

struct Box {
    float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
    bool touches(const Box& o, float slack) const {
        return left - slack <= o.right && o.left - slack <= right && bottom - slack <= o.top &&
               o.bottom - slack <= top;
    }
};

// The part's picture in world space.
Box worldBox(const engine::Node* node) {
    Box b;
    const engine::Size s = node->getContentSize();
    for (const engine::Vec2 corner : {engine::Vec2(0, 0), engine::Vec2(s.width, 0), engine::Vec2(0, s.height),
                                      engine::Vec2(s.width, s.height)}) {
        const engine::Vec2 w = node->convertToWorldSpace(corner);
        b.left = std::min(b.left, w.x);
        b.right = std::max(b.right, w.x);
        b.bottom = std::min(b.bottom, w.y);
        b.top = std::max(b.top, w.y);
    }
    return b;
}

class PuppetTest : public actors_test::ActorsTest {
protected:
    // A player held still in the air of the picture, its origin at (x, 200).
    FyGamePlayer* posedPlayer(bool isPlayer1, float x) {
        FyGamePlayer* p = addPlayer(isPlayer1, x);
        p->setActive(false);
        return p;
    }
    // Every part hangs on the part (or the body) it belongs to.
    static void expectConnected(FyGamePlayer* p, const char* pose) {
        engine::Node* body = p->getVisualNode();
        const engine::Sprite* parts[] = {p->m_pHead,  p->m_pTrunk, p->m_pArmR,    p->m_pArmL,
                                         p->m_pHandL, p->m_pHandR, p->m_pButtock, p->m_pLegL,
                                         p->m_pLegR,  p->m_pFootL, p->m_pFootR,   p->m_pRacket};
        for (const engine::Sprite* part : parts) ASSERT_NE(part, nullptr) << pose;
        const Box trunk = worldBox(p->m_pTrunk);
        for (const engine::Sprite* part : parts) {
            const engine::Node* parent = part->getParent() == body ? p->m_pTrunk : part->getParent();
            if (part == p->m_pTrunk) continue;
            EXPECT_TRUE(worldBox(part).touches(parent == p->m_pTrunk ? trunk : worldBox(parent), 3.0f))
                << pose << ": part with tag " << part->getTag() << " is loose";
        }
    }
    // How far below the origin the lowest foot reaches, in pixels (negative: below).
    static float lowestFoot(FyGamePlayer* p) {
        const float origin = p->getVisualNode()->convertToWorldSpace(engine::Vec2(0, 0)).y;
        return std::min(worldBox(p->m_pFootL).bottom, worldBox(p->m_pFootR).bottom) - origin;
    }
    // Saves the running scene; also to $ACTORS_SCREENSHOT_DIR when set, to be looked at.
    void shoot(const std::string& name) {
        const std::string path = m_root + "/" + name;
        EXPECT_TRUE(m_harness->screenshot(path)) << name;
        if (const char* dir = std::getenv("ACTORS_SCREENSHOT_DIR"))
            m_harness->screenshot(std::string(dir) + "/" + name);
    }
};

TEST_F(PuppetTest, StandingFeetReachTheFloorTheOutlineStandsOn) {
    FyGamePlayer* p1 = posedPlayer(true, kWidth / 2 - 300.0f);
    FyGamePlayer* p2 = posedPlayer(false, kWidth / 2 + 300.0f);
    m_harness->step(1);
    // The collision outline's lowest point is 25 below the origin. The feet's turned picture
    // boxes reach a few pixels further than the drawn soles (the toe dips into the floor).
    for (FyGamePlayer* p : {p1, p2}) {
        const float feet = lowestFoot(p);
        std::printf("%s: standing feet reach %.1f below the origin\n",
                    p->m_bIsPlayer1 ? "player 1" : "player 2", -feet);
        EXPECT_LE(feet, -23.0f);
        EXPECT_GE(feet, -32.0f);
    }
}

TEST_F(PuppetTest, BothPlayersInEveryPoseAreWholeFigures) {
    // A court-coloured backdrop and the floor's top edge, the puppets at twice their size.
    m_layer->addChild(engine::LayerColor::create(engine::Color4B(70, 120, 80, 255), kWidth, 640.0f), -10);
    engine::LayerColor* floor = engine::LayerColor::create(engine::Color4B(230, 230, 230, 255), kWidth, 2.0f);
    floor->setPosition(engine::Vec2(0.0f, 174.0f));
    m_layer->addChild(floor, -5);
    m_layer->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    m_layer->setScale(2.0f);
    m_layer->setPosition(engine::Vec2(0.0f, -250.0f));

    struct PosePair {
        PlayerType first, second;
        const char* file;
    };
    for (const PosePair pair : {PosePair{PlayerStand, PlayerRun, "puppets_stand_run.png"},
                                PosePair{PlayerSwingLow, PlayerSwingHigh, "puppets_swings.png"}}) {
        FyGamePlayer* left[2] = {posedPlayer(true, 100.0f), posedPlayer(false, 190.0f)};
        FyGamePlayer* right[2] = {posedPlayer(true, 380.0f), posedPlayer(false, 470.0f)};
        m_harness->step(1);
        for (FyGamePlayer* p : left) p->setType(pair.first);
        for (FyGamePlayer* p : right) p->setType(pair.second);
        m_harness->step(8);  // into the pose's movement, half way through a swing
        for (FyGamePlayer* p : left) expectConnected(p, pair.file);
        for (FyGamePlayer* p : right) expectConnected(p, pair.file);
        shoot(pair.file);
        for (FyGamePlayer* p : {left[0], left[1], right[0], right[1]}) p->setVisible(false);
    }
    // The super pose shares the high swing's places.
    FyGamePlayer* superPose = posedPlayer(true, 300.0f);
    superPose->setType(PlayerSuperPose);
    expectConnected(superPose, "super pose");
}

}  // namespace
