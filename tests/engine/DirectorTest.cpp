#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/testing/Harness.h"

using engine::Director;
using engine::Scene;

namespace {

class JournalScene : public Scene {
public:
    static JournalScene* create(std::vector<std::string>* journal, const std::string& name) {
        auto* scene = new JournalScene(journal, name);
        scene->init();
        scene->autorelease();
        return scene;
    }
    ~JournalScene() override { m_journal->push_back(m_name + ":deleted"); }
    void onEnter() override {
        Scene::onEnter();
        m_journal->push_back(m_name + ":enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        m_journal->push_back(m_name + ":entered");
    }
    void onExit() override {
        m_journal->push_back(m_name + ":exit");
        Scene::onExit();
    }

private:
    JournalScene(std::vector<std::string>* journal, std::string name)
        : m_journal(journal), m_name(std::move(name)) {}
    std::vector<std::string>* m_journal;
    std::string m_name;
};

}  // namespace

TEST(Director, ReplaceSceneSwapsAtTheEndOfTheFrame) {
    std::vector<std::string> journal;  // outlives the harness, whose teardown still reports exits
    engine::testing::Harness harness;
    Director* director = Director::getInstance();
    auto* first = JournalScene::create(&journal, "first");
    director->runWithScene(first);
    EXPECT_EQ(director->getRunningScene(), first);
    auto* second = JournalScene::create(&journal, "second");
    director->replaceScene(second);
    EXPECT_EQ(director->getRunningScene(), first);
    harness.step(1);
    EXPECT_EQ(director->getRunningScene(), second);
    // The old scene is released at once; the autorelease pool held it until the frame's end.
    EXPECT_EQ(journal, (std::vector<std::string>{"first:enter", "first:entered", "first:exit", "second:enter",
                                                 "second:entered", "first:deleted"}));
}

TEST(Director, FadeTakesOneSecondAndEndsOnTheIncomingScene) {
    std::vector<std::string> journal;  // outlives the harness, whose teardown still reports exits
    engine::testing::Harness harness;
    Director* director = Director::getInstance();
    director->runWithScene(JournalScene::create(&journal, "old"));
    auto* incoming = JournalScene::create(&journal, "new");
    director->replaceSceneWithFade(incoming, 1.0f);
    harness.step(1);
    auto* fade = dynamic_cast<engine::TransitionFade*>(director->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"old:enter", "old:entered", "old:exit", "new:enter"}));
    harness.step(30);
    EXPECT_EQ(fade->fadeOpacity(), 255);  // fully dark half-way
    harness.step(29);
    EXPECT_EQ(director->getRunningScene(), fade);
    harness.step(1);
    EXPECT_EQ(director->getRunningScene(), incoming);
    EXPECT_EQ(journal.back(), "new:entered");
    EXPECT_NE(std::find(journal.begin(), journal.end(), "old:deleted"), journal.end());
}

TEST(Director, PushAndPopRestoreTheSuspendedScene) {
    std::vector<std::string> journal;  // outlives the harness, whose teardown still reports exits
    engine::testing::Harness harness;
    Director* director = Director::getInstance();
    auto* base = JournalScene::create(&journal, "base");
    director->runWithScene(base);
    director->pushScene(JournalScene::create(&journal, "top"));
    EXPECT_EQ(director->sceneStackSize(), 2u);
    director->popScene();
    harness.step(1);
    EXPECT_EQ(director->getRunningScene(), base);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"base:enter", "base:entered", "base:exit", "top:enter", "top:entered",
                                        "top:exit", "base:enter", "base:entered", "top:deleted"}));
}

TEST(Director, WindowPixelsMapToDesignUnitsUnderExactFit) {
    engine::testing::Harness harness;
    Director* director = Director::getInstance();
    struct Case {
        engine::Size frame;
        engine::Vec2 pixel;
        engine::Vec2 design;
    };
    const Case cases[] = {
        {{1024, 768}, {0, 0}, {0, 640}},         // 4:3 window: top left
        {{1024, 768}, {512, 384}, {568, 320}},   // centre
        {{1024, 768}, {1024, 768}, {1136, 0}},   // bottom right
        {{1920, 1080}, {960, 270}, {568, 480}},  // 16:9 window, a quarter down
    };
    for (const Case& c : cases) {
        director->setFrameSize(c.frame);
        engine::Vec2 p = director->convertWindowToDesign(c.pixel);
        EXPECT_NEAR(p.x, c.design.x, 1e-3f);
        EXPECT_NEAR(p.y, c.design.y, 1e-3f);
    }
}

TEST(Director, ManualClockAdvancesOneFramePerStep) {
    engine::testing::Harness harness;
    auto start = Director::getInstance()->getClock().now();
    harness.step(60);
    auto end = Director::getInstance()->getClock().now();
    int64_t micros = (end.seconds - start.seconds) * 1000000 + (end.microseconds - start.microseconds);
    EXPECT_NEAR(static_cast<double>(micros), 1e6, 2.0);
}
