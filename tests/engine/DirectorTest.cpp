#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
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

protected:
    JournalScene(std::vector<std::string>* journal, std::string name)
        : m_journal(journal), m_name(std::move(name)) {}
    void note(const std::string& what) { m_journal->push_back(m_name + ":" + what); }

private:
    std::vector<std::string>* m_journal;
    std::string m_name;
};

// A screen with one 80 x 40 button at `at` (100, 100 unless told) whose callback reads the
// screen itself, as a game screen's handler does; a tap reaching a destroyed screen is a use
// after free.
class ButtonScene : public JournalScene {
public:
    static ButtonScene* create(std::vector<std::string>* journal, const std::string& name,
                               const engine::Vec2& at = engine::Vec2(100, 100)) {
        auto* scene = new ButtonScene(journal, name);
        scene->m_at = at;
        scene->init();
        scene->autorelease();
        return scene;
    }
    bool init() override {
        if (!JournalScene::init()) return false;
        auto* button = engine::MenuItem::create([this](engine::Ref*) { note("tap"); });
        button->setContentSize(engine::Size(80, 40));
        button->setPosition(m_at);
        addChild(engine::Menu::create(button, nullptr));
        return true;
    }

private:
    using JournalScene::JournalScene;
    engine::Vec2 m_at;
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

// Replacing the scene while a fade runs, by a plain replace or by another fade: the scene that
// was fading in leaves the stage and goes, and a tap afterwards reaches only the new screen.
struct FadeOverCase {
    const char* name;
    bool secondIsFade;
    int framesToSettle;  // until the last screen is the running scene
};

class ReplaceDuringFade : public ::testing::TestWithParam<FadeOverCase> {};

TEST_P(ReplaceDuringFade, TheSceneFadingInLeavesAndATapReachesOnlyTheLastScreen) {
    std::vector<std::string> journal;  // outlives the harness, whose teardown still reports exits
    {
        engine::testing::Harness harness;
        Director* director = Director::getInstance();
        director->runWithScene(ButtonScene::create(&journal, "first"));
        director->replaceSceneWithFade(ButtonScene::create(&journal, "second"), 1.0f);
        harness.step(20);
        // The last screen's button is elsewhere, so that nothing covers the second's.
        auto* last = ButtonScene::create(&journal, "last", engine::Vec2(300, 100));
        if (GetParam().secondIsFade) {
            director->replaceSceneWithFade(last, 1.0f);
        } else {
            director->replaceScene(last);
        }
        harness.step(GetParam().framesToSettle);
        ASSERT_EQ(director->getRunningScene(), last);
        EXPECT_NE(std::find(journal.begin(), journal.end(), "second:exit"), journal.end());
        EXPECT_NE(std::find(journal.begin(), journal.end(), "second:deleted"), journal.end());
        EXPECT_NE(std::find(journal.begin(), journal.end(), "first:deleted"), journal.end());
        journal.clear();
        harness.tap(engine::Vec2(110, 105));
        harness.tap(engine::Vec2(310, 105));
        EXPECT_EQ(journal, (std::vector<std::string>{"last:tap"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Replacements, ReplaceDuringFade,
                         ::testing::Values(FadeOverCase{"PlainReplace", false, 1},
                                           FadeOverCase{"AnotherFade", true, 61}),
                         [](const ::testing::TestParamInfo<FadeOverCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Director, TouchesReachNeitherSceneWhileAFadeRuns) {
    std::vector<std::string> journal;  // outlives the harness, whose teardown still reports exits
    engine::testing::Harness harness;
    Director* director = Director::getInstance();
    director->runWithScene(ButtonScene::create(&journal, "old"));
    director->replaceSceneWithFade(ButtonScene::create(&journal, "new"), 1.0f);
    harness.step(1);
    journal.clear();
    // Early (the old screen is drawn), late (the new one is drawn), and near the fade's end.
    for (int frames : {5, 40, 13}) {
        harness.step(frames);
        harness.tap(engine::Vec2(110, 105));
    }
    EXPECT_EQ(journal, std::vector<std::string>{});
    harness.step(1);
    ASSERT_NE(dynamic_cast<engine::TransitionFade*>(director->getRunningScene()), nullptr);
    harness.step(1);
    ASSERT_EQ(dynamic_cast<engine::TransitionFade*>(director->getRunningScene()), nullptr);
    harness.tap(engine::Vec2(110, 105));
    EXPECT_EQ(journal, (std::vector<std::string>{"old:deleted", "new:entered", "new:tap"}));
}

// A screen's own pictures go with it when asked: what the next screen shows stays, what the
// texture cache was told to keep stays, the rest is dropped at the end of the changing frame.
TEST(Director, ASceneChangeDropsThePicturesNothingShowsAnyMore) {
    engine::testing::Harness harness;
    Director* director = Director::getInstance();
    director->setDropsUnusedPicturesOnSceneChange(true);
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    const uint8_t pixel[4] = {1, 2, 3, 255};
    for (const char* name : {"old.png", "shared.png", "kept.png"}) {
        cache->addTexture(engine::Texture::createWithPixels(pixel, 1, 1, name), name);
    }
    cache->keep("kept.png");
    Scene* first = Scene::create();
    first->addChild(engine::Sprite::createWithTexture(cache->textureForKey("old.png")));
    first->addChild(engine::Sprite::createWithTexture(cache->textureForKey("shared.png")));
    director->runWithScene(first);
    harness.step(1);
    Scene* second = Scene::create();
    second->addChild(engine::Sprite::createWithTexture(cache->textureForKey("shared.png")));
    director->replaceScene(second);
    harness.step(1);
    EXPECT_EQ(cache->textureForKey("old.png"), nullptr);
    EXPECT_NE(cache->textureForKey("shared.png"), nullptr);
    EXPECT_NE(cache->textureForKey("kept.png"), nullptr);
    // Frames without a change drop nothing, not even what nothing shows.
    cache->addTexture(engine::Texture::createWithPixels(pixel, 1, 1, "loose.png"), "loose.png");
    harness.step(3);
    EXPECT_NE(cache->textureForKey("loose.png"), nullptr);
    director->setDropsUnusedPicturesOnSceneChange(false);
    engine::TextureCache::destroyInstance();
}
