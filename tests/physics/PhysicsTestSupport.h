#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GB2Engine.h"
#include "GB2Node.h"
#include "GB2ShapeCache.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"

namespace physics_test {

inline std::string dataPath(const std::string& name) {
    return std::string(BADMINTON_TEST_DATA_DIR) + "/physics/data/" + name;
}

// Nodes made by the tests, held until the test ends as a scene would hold them (the
// autorelease pool is drained every frame).
inline std::vector<engine::Ref*>& keptNodes() {
    static std::vector<engine::Ref*> nodes;
    return nodes;
}

// A physics node of type T, as the actors' factories make them, kept until the test ends.
template <class T>
T* makeNode(const char* shape = nullptr, b2BodyType type = b2_dynamicBody, engine::Sprite* visual = nullptr) {
    auto* node = new T();
    node->initWithShapeNameAndSprite(shape, type, visual);
    node->autorelease();
    node->retain();
    keptNodes().push_back(node);
    return node;
}

// A physics node of a class name of its own, recording its frame syncs.
template <const char* kName>
class NamedNode : public gbox2d::GB2Node {
public:
    static NamedNode* create(const char* shape = nullptr, b2BodyType type = b2_dynamicBody,
                             engine::Sprite* visual = nullptr) {
        return makeNode<NamedNode>(shape, type, visual);
    }
    const char* nameForObject() const override { return kName; }
    void updateVisualFromPhysics(float dt) override {
        if (m_journal) m_journal->push_back("sync " + m_label);
        GB2Node::updateVisualFromPhysics(dt);
    }
    void setJournal(std::vector<std::string>* journal, const std::string& label) {
        m_journal = journal;
        m_label = label;
    }

private:
    std::vector<std::string>* m_journal = nullptr;
    std::string m_label;
};

inline constexpr char kBallName[] = "TestBall";
inline constexpr char kWallName[] = "TestWall";
inline constexpr char kOtherName[] = "TestOther";
using TestBall = NamedNode<kBallName>;
using TestWall = NamedNode<kWallName>;
using TestOther = NamedNode<kOtherName>;

// A sprite that notes when it is cleaned up, which is how a physics node's visual leaves.
class RecordingSprite : public engine::Sprite {
public:
    static RecordingSprite* create(std::vector<std::string>* journal, const std::string& name) {
        auto* sprite = new RecordingSprite();
        sprite->init();
        sprite->m_journal = journal;
        sprite->m_name = name;
        sprite->autorelease();
        return sprite;
    }
    void cleanup() override {
        if (m_journal) m_journal->push_back("delete " + m_name);
        engine::Sprite::cleanup();
    }

private:
    std::vector<std::string>* m_journal = nullptr;
    std::string m_name;
};

// A fresh director and a fresh physics engine per test; the log is captured.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_harness = std::make_unique<engine::testing::Harness>();
        engine::setLogSink([this](const std::string& line) { m_log.push_back(line); });
        gbox2d::GB2ShapeCache::sharedGB2ShapeCache()->reset();
        m_engine = gbox2d::GB2Engine::sharedInstance();
        m_world = m_engine->getworld();
    }
    void TearDown() override {
        if (gbox2d::GB2Engine::hasInstance()) gbox2d::GB2Engine::sharedInstance()->deleteME();
        for (engine::Ref* node : keptNodes()) node->release();
        keptNodes().clear();
        m_harness.reset();
        engine::setLogSink({});
    }

    bool logged(const std::string& text) const {
        for (const std::string& line : m_log) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    unsigned countLogged(const std::string& text) const {
        unsigned n = 0;
        for (const std::string& line : m_log) n += line.find(text) != std::string::npos;
        return n;
    }
    bool assertionLogged() const { return logged("Assert failed"); }

    // A static box of half-widths (hx, hy) metres at `position`, owned by the world only.
    b2Body* bareBox(const b2Vec2& position, float hx, float hy, b2BodyType type = b2_staticBody) {
        b2BodyDef def;
        def.type = type;
        def.position = position;
        b2Body* body = m_world->CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(hx, hy);
        body->CreateFixture(&box, 1.0f);
        return body;
    }
    static void addBox(gbox2d::GB2Node* node, float hx, float hy, float density = 1.0f,
                       const b2Vec2& center = b2Vec2(0.0f, 0.0f)) {
        b2PolygonShape box;
        box.SetAsBox(hx, hy, center, 0.0f);
        b2FixtureDef def;
        def.shape = &box;
        def.density = density;
        node->addFixture(&def);
    }

    std::unique_ptr<engine::testing::Harness> m_harness;
    gbox2d::GB2Engine* m_engine = nullptr;
    b2World* m_world = nullptr;
    std::vector<std::string> m_log;
};

}  // namespace physics_test
