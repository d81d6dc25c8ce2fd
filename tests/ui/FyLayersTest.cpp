// The two touch-taking bases: the plain layer (registered while on the stage) and the modal
// layer every dialog derives from (registered from its initialiser, asked before menus).
#include <string>
#include <vector>

#include "FyBasicLayer.h"
#include "FyModalLayer.h"
#include "UiTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"

namespace uitest {
namespace {

using engine::Menu;
using engine::MenuItem;
using engine::Vec2;
using Journal = std::vector<std::string>;

// Whatever reaches the bottom of the screen.
class Floor : public engine::Layer {
public:
    static Floor* create(Journal* journal) {
        auto* layer = new Floor(journal);
        layer->init();
        // Mode and priority are set before touches are switched on, so the layer registers with
        // both already in place.
        layer->setTouchMode(engine::TouchMode::OneByOne);
        layer->setTouchPriority(0);
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    bool onTouchBegan(engine::Touch*) override {
        // An entry here means that nothing above took the touch.
        m_journal->push_back("floor");
        return true;
    }

private:
    explicit Floor(Journal* journal) : m_journal(journal) {}
    Journal* m_journal;
};

class TestBasicLayer : public FyBasicLayer {
public:
    static TestBasicLayer* create(int priority) {
        auto* layer = new TestBasicLayer(priority);
        layer->init();
        layer->autorelease();
        return layer;
    }

private:
    explicit TestBasicLayer(int priority) : FyBasicLayer(priority) {}
};

// A dialog as the game builds them: a modal layer at -129 with its own menu at -129 holding
// one button.
class TestDialog : public FyModalLayer {
public:
    static TestDialog* create(Journal* journal, const std::string& name, const Vec2& buttonAt) {
        auto* dialog = new TestDialog();
        // A failed dialog is deleted directly, because it has not been handed to the autorelease
        // pool yet. Doing both would free it twice.
        if (!dialog->initDialog(journal, name, buttonAt)) {
            delete dialog;
            return nullptr;
        }
        dialog->autorelease();
        return dialog;
    }
    MenuItem* button() const { return m_button; }

private:
    bool initDialog(Journal* journal, const std::string& name, const Vec2& buttonAt) {
        if (!initWithColor(engine::Color4B(0, 0, 0, 200))) return false;
        Menu* menu = Menu::createWithPriority(kDialogPriority);
        // The name is captured by value because the callback runs long after initDialog has
        // returned. The journal is captured as a pointer, so it must outlive the dialog.
        m_button = MenuItem::create([journal, name](engine::Ref*) { journal->push_back(name + ":button"); });
        // The item has no picture to take a size from, so the touch area is set by hand.
        m_button->setContentSize(engine::Size(100, 60));
        m_button->setPosition(buttonAt);
        menu->addChild(m_button);
        addChild(menu);
        return true;
    }
    // Borrowed: the menu holds the item, so the pointer is good for as long as the dialog and its
    // menu live.
    MenuItem* m_button = nullptr;
};

class FyLayersTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The floor lies at the bottom, at order -10, and writes into the same journal as the
        // buttons. The order of entries therefore tells who got each touch.
        scene()->addChild(Floor::create(&m_journal), -10);
        // An ordinary screen button under every dialog.
        Menu* screenMenu = Menu::create();
        m_screenButton = MenuItem::create([this](engine::Ref*) { m_journal.push_back("screen:button"); });
        m_screenButton->setContentSize(engine::Size(100, 60));
        m_screenButton->setPosition(100, 100);
        screenMenu->addChild(m_screenButton);
        scene()->addChild(screenMenu);
    }

    Journal m_journal;
    MenuItem* m_screenButton = nullptr;
};

TEST_F(FyLayersTest, BasicLayerSwallowsOnlyWhileOnTheStage) {
    TestBasicLayer* layer = TestBasicLayer::create(-200);
    // Keeps the layer alive while it is outside the scene, both before it is added and after it is
    // removed. The release at the end balances it.
    layer->retain();
    harness().tap(Vec2(500, 500));
    EXPECT_EQ(m_journal, Journal{"floor"});

    scene()->addChild(layer);
    // Neither tap adds an entry: on the stage the layer takes touches on empty ground and on the
    // button alike.
    harness().tap(Vec2(500, 500));
    harness().tap(centreOf(m_screenButton));
    EXPECT_EQ(m_journal, Journal{"floor"});

    layer->removeFromParent();
    harness().tap(centreOf(m_screenButton));
    EXPECT_EQ(m_journal, (Journal{"floor", "screen:button"}));

    scene()->addChild(layer);  // entering again registers again
    harness().tap(centreOf(m_screenButton));
    // Still the two entries from before, so the button was covered again.
    EXPECT_EQ(m_journal.size(), 2u);
    layer->release();
}

TEST_F(FyLayersTest, BasicLayerKeepsTheWindowLayout) {
    TestBasicLayer* layer = TestBasicLayer::create(-128);
    EXPECT_EQ(layer->getWinSize().width, 1136.0f);
    EXPECT_EQ(layer->getWinSize().height, 640.0f);
    EXPECT_EQ(layer->getWinCenter().x, 568.0f);
    EXPECT_EQ(layer->getWinCenter().y, 320.0f);
    // The width factor is 1136 / 960, about 1.18, while the height needs no scaling. The centre
    // above is half the window: 568 and 320.
    EXPECT_FLOAT_EQ(layer->getScaleFactorX(), 1136.0f / 960.0f);
    EXPECT_FLOAT_EQ(layer->getScaleFactorY(), 1.0f);
    EXPECT_EQ(layer->getTouchPriority(), -128);
}

TEST_F(FyLayersTest, ModalLayerSwallowsFromItsInitialiserUntilItLeaves) {
    TestDialog* dialog = TestDialog::create(&m_journal, "dialog", Vec2(600, 300));
    // Without this reference, removing the dialog from the scene could free it before the checks
    // that follow.
    dialog->retain();
    EXPECT_TRUE(dialog->isTouchRegistered());
    harness().tap(centreOf(m_screenButton));  // not shown yet, but already in the way
    EXPECT_TRUE(m_journal.empty());

    scene()->addChild(dialog);
    harness().tap(centreOf(m_screenButton));
    harness().tap(Vec2(900, 500));
    EXPECT_TRUE(m_journal.empty());

    dialog->removeFromParent();
    EXPECT_FALSE(dialog->isTouchRegistered());
    harness().tap(centreOf(m_screenButton));
    EXPECT_EQ(m_journal, Journal{"screen:button"});

    // Shown again it no longer swallows; only its menu registers again.
    scene()->addChild(dialog);
    // This tap now reaches the button under the dialog, which gives the second "screen:button"
    // entry. Leaving the stage ended the layer's registration, and entering again does not renew
    // it.
    harness().tap(centreOf(m_screenButton));
    harness().tap(centreOf(dialog->button()));
    EXPECT_EQ(m_journal, (Journal{"screen:button", "screen:button", "dialog:button"}));
    dialog->release();
}

TEST_F(FyLayersTest, StackedDialogsServeOnlyTheUpperOne) {
    TestDialog* lower = TestDialog::create(&m_journal, "lower", Vec2(300, 300));
    // Both dialogs use the same priority, so that number cannot decide between them. The upper one
    // is created later and also lies higher, at 20 against 10.
    scene()->addChild(lower, 10);
    harness().step();
    TestDialog* upper = TestDialog::create(&m_journal, "upper", Vec2(800, 300));
    scene()->addChild(upper, 20);
    harness().step();

    harness().tap(centreOf(upper->button()));
    harness().tap(centreOf(lower->button()));
    harness().tap(centreOf(m_screenButton));
    harness().tap(Vec2(1000, 600));
    // Four taps, one entry. The lower dialog's button, the screen button and the empty corner are
    // all covered by the upper dialog.
    EXPECT_EQ(m_journal, Journal{"upper:button"});

    upper->removeFromParent();
    harness().step();
    harness().tap(centreOf(lower->button()));
    harness().tap(centreOf(m_screenButton));
    // With the upper dialog gone the lower one serves its button again and still covers the screen
    // button.
    EXPECT_EQ(m_journal, (Journal{"upper:button", "lower:button"}));
}

TEST_F(FyLayersTest, DialogOpenedFromAButtonTakesOverAtOnce) {
    TestDialog* dialog = nullptr;
    // The dialog is created while the first tap is still being handled. The second tap at the same
    // place must find it in the way, or "screen:button" would appear twice.
    m_screenButton->setCallback([&](engine::Ref*) {
        m_journal.push_back("screen:button");
        dialog = TestDialog::create(&m_journal, "dialog", Vec2(600, 300));
        scene()->addChild(dialog);
    });
    harness().tap(centreOf(m_screenButton));
    harness().tap(centreOf(m_screenButton));
    ASSERT_NE(dialog, nullptr);
    harness().tap(centreOf(dialog->button()));
    EXPECT_EQ(m_journal, (Journal{"screen:button", "dialog:button"}));
}

TEST_F(FyLayersTest, DialogThatIsNeverShownStopsSwallowingWhenFreed) {
    // The result is dropped on purpose. The autorelease pool holds the remaining reference, so the
    // dialog lives, and takes touches, until the pool is cleared.
    TestDialog::create(&m_journal, "dialog", Vec2(600, 300));
    harness().tap(centreOf(m_screenButton));
    EXPECT_TRUE(m_journal.empty());
    engine::AutoreleasePool::getInstance()->clear();
    harness().tap(centreOf(m_screenButton));
    EXPECT_EQ(m_journal, Journal{"screen:button"});
}

// A dialog that closes on the first touch, as the help picture does.
class CloseOnTouch : public FyModalLayer {
public:
    static CloseOnTouch* create() {
        auto* layer = new CloseOnTouch();
        layer->init();
        layer->autorelease();
        return layer;
    }
    bool onTouchBegan(engine::Touch*) override {
        // This can drop the last reference to the layer, so no member may be used after it.
        // Returning true still claims the touch.
        removeFromParent();
        return true;
    }
};

TEST_F(FyLayersTest, DialogMayCloseItselfFromItsTouchHandler) {
    scene()->addChild(CloseOnTouch::create());
    harness().step();  // only the scene holds it now
    harness().tap(centreOf(m_screenButton));
    harness().step();
    // The tap that closed the dialog must not go on to the button below; only the next tap reaches
    // it.
    EXPECT_TRUE(m_journal.empty());
    harness().tap(centreOf(m_screenButton));
    EXPECT_EQ(m_journal, Journal{"screen:button"});
}

}  // namespace
}  // namespace uitest
