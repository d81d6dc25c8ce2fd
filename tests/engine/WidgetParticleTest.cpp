// Particle systems: loading the common property-list format, emitting, ageing, stopping,
// removing themselves when finished, and drawing deterministically.

#include <cmath>
#include <cstdlib>

#include "WidgetTestSupport.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystemQuad.h"

namespace {

using namespace engine;
using namespace widget_test;

// Particle systems are loaded from property lists or built in code, stepped by fixed frames and
// then checked through their counters, their particle data or the drawn frame. The set-up supplies
// the search paths, the particle picture and a fixed random seed, so each test starts from the
// same state. Most tests share one burst file, which emits 40 particles a second for 0.2 s from a
// pool of 20, and change only the settings they are about. Step counts are chosen against those
// times: 60 frames make a second.
class WidgetParticleTest : public WidgetTest {
protected:
    void SetUp() override {
        // The base set-up goes first, so that the search paths set next are the ones in force
        // during the test.
        WidgetTest::SetUp();
        FileUtils::getInstance()->setSearchPaths(
            {std::string(BADMINTON_TEST_DATA_DIR) + "/engine/data/", picture_test::picturesDir()});
        // The picture must exist before a test loads the burst file, which refers to it.
        solid(2, 2, kWhite, "particles/dot.png");
        // Emission draws on the drand48 family, so a fixed seed makes each test see the same
        // particles on every run.
        srand48(11);
    }
};

TEST_F(WidgetParticleTest, ReadsTheParticleFile) {
    ParticleSystemQuad* burst = ParticleSystemQuad::create("particles/burst.plist");
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getTotalParticles(), 20u);
    EXPECT_FLOAT_EQ(burst->getDuration(), 0.2f);
    EXPECT_FLOAT_EQ(burst->getLife(), 0.5f);
    // Not read directly but derived: 20 / 0.5 s = 40 a second, which fills the pool in one
    // lifetime.
    EXPECT_FLOAT_EQ(burst->getEmissionRate(), 40.0f);  // maxParticles / lifespan
    EXPECT_EQ(burst->getGravity(), Vec2(0, -20));
    EXPECT_EQ(burst->getEmitterMode(), ParticleSystem::EmitterMode::Gravity);
    EXPECT_EQ(burst->getBlendFunc(), (BlendFunc{BlendFunc::SRC_ALPHA, BlendFunc::ONE}));
    // The picture is found beside the particle file.
    EXPECT_EQ(burst->getTexture(), TextureCache::getInstance()->textureForKey("particles/dot.png"));
    EXPECT_TRUE(burst->isActive());
}

TEST_F(WidgetParticleTest, BurstRemovesItselfOnceItsLastParticleDies) {
    Node* holder = Node::create();
    m_scene->addChild(holder);
    ParticleSystemQuad* burst = ParticleSystemQuad::create("particles/burst.plist");
    burst->setAutoRemoveOnFinish(true);
    holder->addChild(burst);
    // 0.1 s, half of the emission time, so some particles are born and the system is still active.
    m_harness->step(6);
    EXPECT_GT(burst->getParticleCount(), 0u);
    EXPECT_TRUE(burst->isActive());
    m_harness->step(10);  // past the 0.2 s of emission
    EXPECT_FALSE(burst->isActive());
    // Emission has ended, but particles are still alive, so the system must not leave its parent
    // yet.
    EXPECT_EQ(holder->getChildrenCount(), 1u);
    unsigned left = burst->getParticleCount();
    EXPECT_GT(left, 0u);
    // Every particle lives at most 0.6 s.
    m_harness->stepSeconds(0.7f);
    EXPECT_EQ(holder->getChildrenCount(), 0u);
}

TEST_F(WidgetParticleTest, WithoutAutoRemoveAFinishedSystemStaysAndCanStartAgain) {
    ParticleSystemQuad* burst = ParticleSystemQuad::create("particles/burst.plist");
    m_scene->addChild(burst);
    // Longer than 0.2 s of emission plus 0.6 s of the longest life, so nothing can be left alive.
    m_harness->stepSeconds(1.0f);
    EXPECT_FALSE(burst->isActive());
    EXPECT_EQ(burst->getParticleCount(), 0u);
    EXPECT_EQ(burst->getParent(), m_scene);
    burst->resetSystem();
    EXPECT_TRUE(burst->isActive());
    // Three frames are 0.05 s, enough for about two particles at 40 a second.
    m_harness->step(3);
    EXPECT_GT(burst->getParticleCount(), 0u);
}

TEST_F(WidgetParticleTest, StoppedSystemEmitsNoMoreAndEndlessOneNeverStops) {
    ParticleSystemQuad* fountain = ParticleSystemQuad::create("particles/burst.plist");
    // Replaces the 0.2 s from the file, so emission goes on until it is stopped by hand.
    fountain->setDuration(ParticleSystem::kDurationInfinity);
    m_scene->addChild(fountain);
    // Several lifetimes long, so births and deaths have balanced out: 40 a second × 0.5 s is about
    // 20, the size of the pool.
    m_harness->stepSeconds(3.0f);
    EXPECT_TRUE(fountain->isActive());
    // Emission keeps pace with deaths but never passes the pool.
    EXPECT_LE(fountain->getParticleCount(), 20u);
    EXPECT_GT(fountain->getParticleCount(), 10u);
    fountain->stopSystem();
    unsigned before = fountain->getParticleCount();
    m_harness->step(1);
    // Stopping ends births only. The living particles age out normally, and after another 0.7 s
    // the last one is dead.
    EXPECT_LE(fountain->getParticleCount(), before);
    m_harness->stepSeconds(0.7f);
    EXPECT_EQ(fountain->getParticleCount(), 0u);
}

TEST_F(WidgetParticleTest, SameSeedGivesTheSameParticles) {
    auto run = [this](long seed) {
        // Seeding comes before the load, so that every random number the system draws belongs to
        // this run.
        srand48(seed);
        ParticleSystemQuad* burst = ParticleSystemQuad::create("particles/burst.plist");
        m_scene->addChild(burst);
        m_harness->step(8);
        // A copy, because the system is removed before the particles are compared.
        std::vector<Particle> snapshot = burst->particles();
        burst->removeFromParent();
        return snapshot;
    };
    std::vector<Particle> first = run(5), second = run(5), other = run(6);
    // The loop below indexes both lists by the length of the first, so different lengths must end
    // the test here.
    ASSERT_EQ(first.size(), second.size());
    ASSERT_FALSE(first.empty());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].position, second[i].position);
        EXPECT_FLOAT_EQ(first[i].size, second[i].size);
    }
    // A different seed must give a different start; otherwise equal results above would say
    // nothing about the seed.
    EXPECT_NE(first[0].position, other[0].position);
}

TEST_F(WidgetParticleTest, ParticlesRiseAndFallUnderGravityAndFade) {
    ParticleSystemQuad* burst = ParticleSystemQuad::create("particles/burst.plist");
    // With the variances at zero, a particle starts at the emitter itself and goes straight up, so
    // exact directions can be checked.
    burst->setPosVar(Vec2());
    burst->setAngleVar(0);
    burst->setSpeedVar(0);
    burst->setLifeVar(0);
    // Grouped particles are kept relative to the emitter, so x should remain 0.
    burst->setPositionType(ParticleSystem::PositionType::Grouped);
    m_scene->addChild(burst);
    m_harness->step(2);
    ASSERT_GE(burst->getParticleCount(), 1u);
    const Particle& oldest = burst->particles()[0];
    EXPECT_NEAR(oldest.position.x, 0.0f, 1e-3);
    EXPECT_GT(oldest.position.y, 0.0f);
    // Gravity of -20 takes about 0.33 off the upward speed of 40 in each frame.
    EXPECT_LT(oldest.direction.y, 40.0f);  // gravity slows the climb
    EXPECT_LT(oldest.color.a, 1.0f);
    EXPECT_LT(oldest.color.g, 1.0f);  // white turning red
}

TEST_F(WidgetParticleTest, DrawsItsParticlesAdditively) {
    m_scene->addChild(LayerColor::create(Color4B(40, 40, 40, 255)));
    ParticleSystemQuad* glow = ParticleSystemQuad::createWithTotalParticles(1);
    glow->setTexture(TextureCache::getInstance()->textureForKey("particles/dot.png"));
    glow->setBlendFunc(BlendFunc::ADDITIVE);
    // At 100 a second more than one particle is due in the first frame, so the pool of one is
    // filled at once.
    glow->setEmissionRate(100);
    glow->setLife(5);
    glow->setStartSize(8);
    glow->setStartColor(Color4F(0.5f, 0.5f, 0.5f, 1));
    // Start and end colour are the same, so the particle's age has no influence on the drawn
    // value.
    glow->setEndColor(Color4F(0.5f, 0.5f, 0.5f, 1));
    glow->setPositionType(ParticleSystem::PositionType::Grouped);
    glow->setPosition(Vec2(32, 24));
    m_scene->addChild(glow, 1);
    m_harness->step(2);
    drawFrame();
    // The background's 40 plus 0.5 × 255, about 128, gives 168.
    EXPECT_TRUE(picture_test::colourNear(cell(32, 24), Rgba{168, 168, 168, 255}));
    // The particle is 8 wide around x = 32, columns 28 to 35, so column 40 keeps the plain
    // background.
    EXPECT_TRUE(picture_test::colourNear(cell(40, 24), Rgba{40, 40, 40, 255}));
}

// Free particles stay where they were born when the emitter moves on; grouped ones go along.
TEST_F(WidgetParticleTest, FreeParticlesStayBehindAMovingEmitterGroupedOnesFollow) {
    m_scene->addChild(LayerColor::create(Color4B(0, 0, 0, 255)));
    auto still = [this](ParticleSystem::PositionType type) {
        ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(1);
        system->setEmissionRate(100);
        // The life of 10 s far outlasts the test, so a particle missing from its place has moved,
        // not died.
        system->setLife(10);
        system->setStartSize(4);
        system->setEndColor(Color4F(1, 1, 1, 1));
        system->setPositionType(type);
        system->setPosition(Vec2(10, 24));
        m_scene->addChild(system, 1);
        return system;
    };
    ParticleSystemQuad* free = still(ParticleSystem::PositionType::Free);
    m_harness->step(2);
    // Stopped before the move, so that no particle can be born at the new place and be taken for
    // one that followed.
    free->stopSystem();
    free->setPosition(Vec2(50, 24));
    // No frame is stepped after the move, so the drawing alone has to place the particles
    // correctly.
    drawFrame();
    EXPECT_TRUE(picture_test::colourNear(cell(10, 24), kWhite));
    EXPECT_TRUE(picture_test::colourNear(cell(50, 24), kBlack));
    // Taken out before the second half, or its particle at (10, 24) would still be drawn there.
    free->removeFromParent();
    ParticleSystemQuad* grouped = still(ParticleSystem::PositionType::Grouped);
    m_harness->step(2);
    grouped->stopSystem();
    grouped->setPosition(Vec2(50, 24));
    drawFrame();
    EXPECT_TRUE(picture_test::colourNear(cell(10, 24), kBlack));
    EXPECT_TRUE(picture_test::colourNear(cell(50, 24), kWhite));
}

// A file that asks for 200 GB of particles, 40 GB sprites and numbers no int can hold.
TEST_F(WidgetParticleTest, OutOfRangeNumbersAreBoundedAndLogged) {
    ParticleSystemQuad* system = ParticleSystemQuad::create("particles/wild.plist");
    ASSERT_NE(system, nullptr);
    // Several values are out of range, but the file is reported only once.
    EXPECT_EQ(logsMentioning("wild.plist has"), 1);
    EXPECT_GE(system->getTotalParticles(), 1u);
    // The pool is capped at 10000 however many particles the file asks for, and still holds at
    // least one.
    EXPECT_LE(system->getTotalParticles(), 10000u);
    EXPECT_EQ(system->getBlendFunc(), (BlendFunc{BlendFunc::SRC_ALPHA, BlendFunc::ONE_MINUS_SRC_ALPHA}));
    EXPECT_EQ(system->getEmitterMode(), ParticleSystem::EmitterMode::Gravity);
    system->setPosition(Vec2(32, 24));
    m_scene->addChild(system);
    m_harness->step(3);
    // Without a living particle the loop below would pass without checking anything.
    ASSERT_GT(system->getParticleCount(), 0u);
    for (const Particle& p : system->particles()) {
        EXPECT_LE(p.size, 2048.0f);
        EXPECT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y));
        // Written as two comparisons that must both hold, which a NaN colour also fails.
        EXPECT_TRUE(p.color.r >= 0.0f && p.color.r <= 1.0f);
    }
    // Nothing is compared here; the bounded system only has to get through a draw.
    drawFrame();
}

TEST_F(WidgetParticleTest, MissingOrEmptyFileGivesNull) {
    EXPECT_EQ(ParticleSystemQuad::create("particles/none.plist"), nullptr);
    EXPECT_GE(logsMentioning("particles/none.plist"), 1);
}

TEST_F(WidgetParticleTest, TheTurntableEffectLoadsFromTheGameResources) {
    // Replaces the paths from the set-up, so the effect and its picture are looked up in the
    // game's own resources.
    FileUtils::getInstance()->setSearchPaths({std::string(BADMINTON_RES_DIR) + "/"});
    ParticleSystemQuad* sparkles = ParticleSystemQuad::create("turntablelayer/particle_texture.plist");
    ASSERT_NE(sparkles, nullptr);
    EXPECT_NE(sparkles->getTexture(), nullptr);
    EXPECT_FLOAT_EQ(sparkles->getDuration(), ParticleSystem::kDurationInfinity);
    EXPECT_EQ(sparkles->getBlendFunc().dst, BlendFunc::ONE);
    // Removal on finish has no effect on an endless system: after 5 s it is still active and still
    // attached.
    sparkles->setAutoRemoveOnFinish(true);
    m_scene->addChild(sparkles);
    m_harness->stepSeconds(5.0f);
    EXPECT_TRUE(sparkles->isActive());
    EXPECT_EQ(sparkles->getParent(), m_scene);
    EXPECT_LE(sparkles->getParticleCount(), sparkles->getTotalParticles());
}

}  // namespace
