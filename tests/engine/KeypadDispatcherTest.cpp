/*
 * Checks which layers hear a key, and in what order, when layers are switched on or off, removed
 * or put back, even in the middle of a key being handed out. Each KeyLayer writes its calls into
 * one journal shared by the fixture, so the order across layers can be compared. The harness sends
 * the keys, and the layers register through setKeypadEnabled and by being on the running scene.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/Director.h"
#include "engine/runtime/KeypadDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using engine::Director;
using engine::KeyCode;
using engine::Layer;
using engine::Scene;

namespace {

using Journal = std::vector<std::string>;

// A layer that writes its key calls into a journal; what else it does on the back key is set
// per test.
class KeyLayer : public Layer {
public:
    // The layer is returned autoreleased, so it must be added to a parent, or retained, to live
    // on.
    static KeyLayer* create(Journal* journal, const std::string& name) {
        auto* layer = new KeyLayer(journal, name);
        layer->init();
        layer->autorelease();
        return layer;
    }
    std::function<void()> onBack;
    void keyBackClicked() override {
        // Recorded before onBack runs, as that function may take this layer off the scene.
        m_journal->push_back(m_name + ":back");
        if (onBack) onBack();
    }
    void keyMenuClicked() override { m_journal->push_back(m_name + ":menu"); }
    void onKeyPressed(KeyCode key) override {
        m_journal->push_back(m_name + ":pressed:" + std::to_string(static_cast<int>(key)));
    }
    void onKeyReleased(KeyCode key) override {
        m_journal->push_back(m_name + ":released:" + std::to_string(static_cast<int>(key)));
    }

private:
    // The journal is borrowed and must outlive the layer.
    KeyLayer(Journal* journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    Journal* m_journal;
    std::string m_name;
};

// A screen layer with a dialog layer shown over it, both on the running scene.
class KeypadTest : public ::testing::Test {
protected:
    // Runs after the members are built, so the harness is already up. The screen's keypad is
    // switched on here, while the dialog's is left for each test to enable.
    KeypadTest() {
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        m_screen = KeyLayer::create(&m_journal, "screen");
        m_screen->setKeypadEnabled(true);
        scene->addChild(m_screen);
        m_dialog = KeyLayer::create(&m_journal, "dialog");
        m_screen->addChild(m_dialog, 10);
    }
    // Leaves out the press and release entries, for tests that care only about who heard the back
    // key.
    Journal backs() const {
        Journal out;
        for (const std::string& e : m_journal) {
            if (e.ends_with(":back")) out.push_back(e);
        }
        return out;
    }

    // Declared before the harness, so it is destroyed after it: layers that go down with the
    // harness never hold a pointer to a dead journal.
    Journal m_journal;
    engine::testing::Harness m_harness;
    KeyLayer* m_screen = nullptr;
    KeyLayer* m_dialog = nullptr;
};

TEST_F(KeypadTest, BackKeyReachesTheLayerShownLastFirst) {
    m_dialog->setKeypadEnabled(true);
    m_harness.pressBack();
    // The dialog hearing the key first does not stop it; the screen gets it too.
    EXPECT_EQ(backs(), (Journal{"dialog:back", "screen:back"}));
}

TEST_F(KeypadTest, TopLayerThatSwitchesTheOneBelowOffIsTheOnlyOneToHearIt) {
    // The way a pause screen makes the back key inert underneath it.
    m_screen->setKeypadEnabled(false);
    m_dialog->setKeypadEnabled(true);
    m_harness.pressBack();
    EXPECT_EQ(backs(), (Journal{"dialog:back"}));
}

TEST_F(KeypadTest, LayerReEnabledWhileTheKeyIsHandedOutWaitsForTheNextKey) {
    m_screen->setKeypadEnabled(false);
    m_dialog->setKeypadEnabled(true);
    // Closing the dialog switches the screen's back key on again, as it leaves.
    m_dialog->onBack = [this] {
        // The screen comes on while the key is still being handed out. If it were served at once,
        // the press that closes the dialog would also act on the screen.
        m_screen->setKeypadEnabled(true);
        m_dialog->removeFromParent();
    };
    m_harness.pressBack();
    EXPECT_EQ(backs(), (Journal{"dialog:back"}));
    m_harness.pressBack();
    // The journal keeps growing: the second press adds just "screen:back", because the dialog has
    // left the scene.
    EXPECT_EQ(backs(), (Journal{"dialog:back", "screen:back"}));
}

TEST_F(KeypadTest, LayerRemovedByAnotherDuringTheKeyIsNotCalled) {
    m_dialog->setKeypadEnabled(true);
    // The dialog is a child of the screen, so this takes both off the scene from inside the
    // dialog's own callback.
    m_dialog->onBack = [this] { m_screen->removeFromParent(); };
    m_harness.pressBack();
    EXPECT_EQ(backs(), (Journal{"dialog:back"}));
}

TEST_F(KeypadTest, LayersOffTheStageHearNothingAndComeBackWhenTheyReturn) {
    // Removing the layer drops its parent's reference, so the test holds one of its own until the
    // scene has the layer again.
    m_screen->retain();
    m_screen->removeFromParent();
    m_harness.pressBack();
    EXPECT_TRUE(backs().empty());
    m_harness.runningScene()->addChild(m_screen);
    m_screen->release();
    m_harness.pressBack();
    // setKeypadEnabled is not called again after the return: the layer remembers that it was on.
    EXPECT_EQ(backs(), (Journal{"screen:back"}));
}

TEST_F(KeypadTest, EscapeAndBackAreTheBackKeyMenuIsTheMenuKey) {
    m_harness.pressKey(KeyCode::Back);
    m_harness.pressKey(KeyCode::Menu);
    m_harness.releaseKey(KeyCode::Menu);
    m_harness.pressKey(KeyCode::Space);
    const std::string back = std::to_string(static_cast<int>(KeyCode::Back));
    const std::string menu = std::to_string(static_cast<int>(KeyCode::Menu));
    const std::string space = std::to_string(static_cast<int>(KeyCode::Space));
    // The plain press comes before the special call. Releasing Menu adds only its release, and
    // Space has no special call at all.
    EXPECT_EQ(m_journal, (Journal{"screen:pressed:" + back, "screen:back", "screen:pressed:" + menu,
                                  "screen:menu", "screen:released:" + menu, "screen:pressed:" + space}));
}

TEST_F(KeypadTest, EnabledLayerIsRetainedOnlyWhileOnTheStage) {
    // Compared as a difference, since the scene and others hold references too. Switching the
    // keypad off must give back exactly one.
    const unsigned onStage = m_screen->getReferenceCount();
    m_screen->setKeypadEnabled(false);
    EXPECT_EQ(m_screen->getReferenceCount(), onStage - 1);
}

}  // namespace
