/*
 * Drives menus, their items and the keyboard focus with simulated touches and keys, and checks
 * which items react and in what order. Probe items and a catching layer append strings to one
 * shared journal, so comparing the whole journal pins both the order of calls and the absence of
 * extra ones. The fixture puts a running scene with a two-item menu on the director, and its
 * harness sends touches in window coordinates and steps frames. Tests of single item kinds build
 * their own harness first, then the nodes, and check pictures, sizes and callbacks directly or
 * through a small menu.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"

#include <string>
#include <vector>

#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDelegate.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuFocus.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/MenuItemLabel.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScrollView.h"
#include "engine/testing/Harness.h"

using engine::Director;
using engine::Layer;
using engine::Menu;
using engine::MenuItem;
using engine::MenuItemSprite;
using engine::MenuItemToggle;
using engine::Node;
using engine::Rect;
using engine::Ref;
using engine::Scene;
using engine::Size;
using engine::Touch;
using engine::Vec2;

namespace {

using Journal = std::vector<std::string>;

// An item that writes the menu's calls into a journal, the way a game item overrides them.
class ProbeItem : public MenuItem {
public:
    // Hands its own reference to the autorelease pool, so the item lives on only if a menu or
    // another node takes it before the pool drains.
    static ProbeItem* create(Journal* journal, const std::string& name, const Vec2& at) {
        auto* item = new ProbeItem(journal, name);
        item->init();
        item->setContentSize(Size(80, 40));
        item->setPosition(at);
        // The name is captured by copy and the journal by pointer, so the callback needs nothing
        // from the item itself.
        item->setCallback([journal, name](Ref*) { journal->push_back(name + ":callback"); });
        item->autorelease();
        return item;
    }
    void selected() override {
        // The base goes first, so the item's own state has already changed when the entry is
        // written.
        MenuItem::selected();
        m_journal->push_back(m_name + ":selected");
    }
    void unselected() override {
        MenuItem::unselected();
        m_journal->push_back(m_name + ":unselected");
    }

private:
    ProbeItem(Journal* journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    // Borrowed from the test and shared by the probes and the catcher, which is what makes their
    // entries one ordered sequence.
    Journal* m_journal;
    std::string m_name;
};

// A full-window layer under the menu that claims whatever reaches it.
class Catcher : public Layer {
public:
    // A lower priority number is asked first: at 0 the layer gets what a menu at the default of
    // -128 declines, at -129 it is asked before that menu.
    static Catcher* create(Journal* journal, int priority) {
        auto* layer = new Catcher(journal);
        layer->init();
        layer->setTouchMode(engine::TouchMode::OneByOne);
        layer->setTouchPriority(priority);
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    // Returning true claims the touch. Only the start is journaled, so each touch that gets here
    // leaves exactly one entry.
    bool onTouchBegan(Touch*) override {
        m_journal->push_back("catcher:began");
        return true;
    }

private:
    explicit Catcher(Journal* journal) : m_journal(journal) {}
    Journal* m_journal;
};

// Items A at (100, 100) and B at (300, 100), each 80 × 40 around its position.
class MenuTest : public ::testing::Test {
protected:
    // The harness is a member, so it is already built when this body uses the director. The null
    // after the items ends the argument list of Menu::create.
    MenuTest() {
        m_scene = Scene::create();
        Director::getInstance()->runWithScene(m_scene);
        m_a = ProbeItem::create(&m_journal, "A", Vec2(100, 100));
        m_b = ProbeItem::create(&m_journal, "B", Vec2(300, 100));
        m_menu = Menu::create(m_a, m_b, nullptr);
        m_scene->addChild(m_menu);
    }

    Journal m_journal;  // outlives the harness, which ends the scene
    engine::testing::Harness m_harness;
    // These pointers own nothing: the scene holds the menu and the menu holds the items. A test
    // that takes the menu out and still needs it must retain it first.
    Scene* m_scene = nullptr;
    Menu* m_menu = nullptr;
    ProbeItem* m_a = nullptr;
    ProbeItem* m_b = nullptr;
};

// The point is 10 right of and 5 above A's centre, inside its 60..140 × 80..120. Unselecting comes
// before the callback, so the callback finds the item at rest.
TEST_F(MenuTest, TapSelectsOnDownThenUnselectsAndActivatesOnUp) {
    m_harness.touchDown(Vec2(110, 105));
    EXPECT_EQ(m_journal, (Journal{"A:selected"}));
    EXPECT_TRUE(m_a->isSelected());
    EXPECT_EQ(m_menu->getState(), engine::MenuState::TrackingTouch);
    m_harness.touchUp(Vec2(110, 105));
    EXPECT_EQ(m_journal, (Journal{"A:selected", "A:unselected", "A:callback"}));
    EXPECT_FALSE(m_a->isSelected());
    EXPECT_EQ(m_menu->getState(), engine::MenuState::Waiting);
}

// A ends at x = 140 and B begins at x = 260, so at x = 200 nothing is selected, yet the menu keeps
// the touch and can still select B afterwards.
TEST_F(MenuTest, SelectionFollowsTheFingerAndTheItemUnderItOnLiftIsActivated) {
    m_harness.touchDown(Vec2(100, 100));
    m_harness.touchMove(Vec2(200, 100));  // between the items
    m_harness.touchMove(Vec2(300, 100));  // onto B
    m_harness.touchUp(Vec2(300, 100));
    EXPECT_EQ(m_journal, (Journal{"A:selected", "A:unselected", "B:selected", "B:unselected", "B:callback"}));
}

// At y = 300 the finger is well above both items, which end at y = 120, so the lift finds nothing
// to activate.
TEST_F(MenuTest, FingerSlidingOffEveryItemActivatesNothing) {
    m_harness.touchDown(Vec2(100, 100));
    m_harness.touchMove(Vec2(100, 300));
    m_harness.touchUp(Vec2(100, 300));
    EXPECT_EQ(m_journal, (Journal{"A:selected", "A:unselected"}));
}

TEST_F(MenuTest, FingerComingBackOntoTheItemStillActivatesIt) {
    // A whole press that ends where it began runs first and its entries are dropped, so the rest
    // is checked on a menu that has already served a touch.
    m_harness.drag(Vec2(100, 100), Vec2(100, 100), 1);
    m_journal.clear();
    m_harness.touchDown(Vec2(100, 100));
    m_harness.touchMove(Vec2(100, 300));
    m_harness.touchMove(Vec2(105, 100));
    m_harness.touchUp(Vec2(105, 100));
    EXPECT_EQ(m_journal, (Journal{"A:selected", "A:unselected", "A:selected", "A:unselected", "A:callback"}));
}

// The finger is still over A when the touch is cancelled, so the missing callback is due to the
// cancel and not to the position.
TEST_F(MenuTest, CancelUnselectsWithoutActivating) {
    m_harness.touchDown(Vec2(100, 100));
    m_harness.touchCancel();
    EXPECT_EQ(m_journal, (Journal{"A:selected", "A:unselected"}));
    EXPECT_EQ(m_menu->getState(), engine::MenuState::Waiting);
}

TEST_F(MenuTest, DisabledOrHiddenItemsAndHiddenMenusLetTheTouchThrough) {
    // At priority 0 the catcher is asked after the menu, so each of its entries shows that the
    // menu declined that touch.
    m_scene->addChild(Catcher::create(&m_journal, 0), -1);
    m_a->setEnabled(false);
    m_b->setVisible(false);
    m_harness.tap(Vec2(100, 100));
    m_harness.tap(Vec2(300, 100));
    // A is made pressable again so that only the hidden ancestor can explain why the third tap
    // passes through.
    m_a->setEnabled(true);
    Node* holder = Node::create();
    // Taking the menu out drops the scene's reference. This one keeps it alive until the holder
    // has its own, after which it is given back.
    m_menu->retain();
    m_menu->removeFromParentAndCleanup(false);
    holder->addChild(m_menu);
    m_menu->release();
    m_scene->addChild(holder);
    holder->setVisible(false);  // an invisible ancestor hides the menu too
    m_harness.tap(Vec2(100, 100));
    EXPECT_EQ(m_journal, (Journal{"catcher:began", "catcher:began", "catcher:began"}));
}

// The menu already has the touch when A is disabled. The item still gets its unselected call, so
// it is not left looking pressed, but no callback follows.
TEST_F(MenuTest, ItemDisabledWhileHeldIsNotActivated) {
    m_harness.touchDown(Vec2(100, 100));
    m_a->setEnabled(false);
    m_harness.touchUp(Vec2(100, 100));
    EXPECT_EQ(m_journal, (Journal{"A:selected", "A:unselected"}));
}

// The first tap lands on A and leaves no catcher entry; the second, at (700, 500), is off both
// items and does.
TEST_F(MenuTest, MenuSwallowsWhatItTakesAndPassesTheRest) {
    m_scene->addChild(Catcher::create(&m_journal, 0), -1);
    m_harness.tap(Vec2(100, 100));
    m_harness.tap(Vec2(700, 500));
    EXPECT_EQ(m_journal, (Journal{"A:selected", "A:unselected", "A:callback", "catcher:began"}));
}

TEST_F(MenuTest, ModalDialogAboveBlocksTheMenuBelowButItsOwnMenuWorks) {
    // The dialog claims every touch at -129, one below the menu default; its own menu at
    // -129 registers after it and so is asked first.
    Catcher* dialog = Catcher::create(&m_journal, -129);
    ProbeItem* ok = ProbeItem::create(&m_journal, "OK", Vec2(500, 300));
    Menu* dialogMenu = Menu::createWithItem(ok);
    // At the default priority this menu would be asked after the dialog, which claims every touch,
    // and its button could never be pressed.
    dialogMenu->setHandlerPriority(-129);
    dialog->addChild(dialogMenu);
    m_scene->addChild(dialog, 10);

    m_harness.tap(Vec2(100, 100));  // on A, below the dialog
    m_harness.tap(Vec2(500, 300));  // on the dialog's button
    EXPECT_EQ(m_journal, (Journal{"catcher:began", "OK:selected", "OK:unselected", "OK:callback"}));
}

// The callback runs while the menu is still handling the lift, and removes that very menu. The
// second tap then adds no entry, since the menu is off the stage.
TEST_F(MenuTest, CallbackThatClosesTheMenuIsSafe) {
    m_a->setCallback([this](Ref*) {
        m_journal.push_back("A:closing");
        m_menu->removeFromParent();
    });
    m_harness.tap(Vec2(100, 100));
    m_harness.tap(Vec2(100, 100));
    EXPECT_EQ(m_journal, (Journal{"A:selected", "A:unselected", "A:closing"}));
}

// Once removed, the menu no longer takes part in the lift, so the unselected entry has to come
// from its leaving the stage. Without it the item would stay pressed.
TEST_F(MenuTest, MenuLeavingTheStageMidTouchReleasesTheItem) {
    m_harness.touchDown(Vec2(100, 100));
    m_menu->removeFromParent();
    m_harness.touchUp(Vec2(100, 100));
    EXPECT_EQ(m_journal, (Journal{"A:selected", "A:unselected"}));
}

TEST_F(MenuTest, HitTestFollowsTheItemsTransformIncludingMirroring) {
    // Mirrored about its anchor the item still covers 60..140 × 80..120.
    m_a->setScaleX(-1.0f);
    m_b->setScale(2.0f);  // now 220..380 × 60..140
    // This point is 5 inside A's left and bottom edges. With the x axis mirrored it falls at 75 of
    // 80 in the item's own space, so the hit test must go through the inverse transform.
    m_harness.tap(Vec2(65, 85));
    // Unscaled, B covers only 260..340 × 80..120, so this tap hits it only if the scale is taken
    // into account.
    m_harness.tap(Vec2(225, 135));
    EXPECT_EQ(m_journal, (Journal{"A:selected", "A:unselected", "A:callback", "B:selected", "B:unselected",
                                  "B:callback"}));
}

TEST_F(MenuTest, TargetAndSelectorCallbackGetsTheItem) {
    // The handler is a member function taking a Ref*, called on an object that is itself a Ref,
    // which is why the target derives from it.
    struct Target : Ref {
        Ref* sender = nullptr;
        void clicked(Ref* s) { sender = s; }
    } target;
    m_a->setTarget(&target, menu_selector(Target::clicked));
    m_harness.tap(Vec2(100, 100));
    EXPECT_EQ(target.sender, m_a);
}

// Swallowing one touch at a time is what lets a menu keep a press from the layers beneath it. A
// menu at -1001 is asked even before a dialog at -129.
TEST_F(MenuTest, MenuIsATargetedSwallowingHandlerAtTheMenuPriority) {
    EXPECT_EQ(m_menu->getHandlerPriority(), engine::kMenuHandlerPriority);
    EXPECT_EQ(m_menu->getTouchMode(), engine::TouchMode::OneByOne);
    EXPECT_TRUE(m_menu->isSwallowsTouches());
    EXPECT_EQ(Menu::createWithPriority(-1001)->getHandlerPriority(), -1001);
}

TEST_F(MenuTest, ItemRectIsInParentSpace) {
    // With the anchor in the corner the rectangle starts at the position itself. With the centred
    // one it would start at (100 - 40, 100 - 20) = (60, 80).
    m_a->setAnchorPoint(Vec2(0, 0));
    const engine::Rect r = m_a->rect();
    EXPECT_EQ(r.origin, Vec2(100, 100));
    EXPECT_EQ(r.size, Size(80, 40));
}

TEST_F(MenuTest, AlignVerticallyStacksItemsAroundTheOrigin) {
    // The stack is 40 + 10 + 40 = 90 high and centred on 0, so it runs from 45 down to -45. The
    // first item is on top, its centre at 45 - 20 = 25.
    m_menu->alignItemsVerticallyWithPadding(10);
    EXPECT_EQ(m_a->getPosition(), Vec2(0, 25));
    EXPECT_EQ(m_b->getPosition(), Vec2(0, -25));
    // The row is 80 + 20 + 80 = 180 wide, from -90 to 90. The first item is leftmost, its centre
    // at -90 + 40 = -50.
    m_menu->alignItemsHorizontallyWithPadding(20);
    EXPECT_EQ(m_a->getPosition(), Vec2(-50, 0));
    EXPECT_EQ(m_b->getPosition(), Vec2(50, 0));
}

// --- item kinds ------------------------------------------------------------------------------

Node* picture(const Size& size) {
    // A bare node is enough in place of a picture: the items under test use its size, visibility,
    // colour and place in the tree, and nothing is drawn.
    Node* node = Node::create();
    node->setContentSize(size);
    return node;
}

TEST(MenuItemSprite, ShowsThePictureMatchingItsState) {
    engine::testing::Harness harness;
    Node* normal = picture(Size(60, 30));
    Node* pressed = picture(Size(60, 30));
    Node* disabled = picture(Size(60, 30));
    MenuItemSprite* item = MenuItemSprite::create(normal, pressed, disabled);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(60, 30));
    // Reads the three flags in the order normal, pressed, disabled, so one comparison also proves
    // that the other two pictures are hidden.
    auto shown = [&] {
        return std::vector<bool>{normal->isVisible(), pressed->isVisible(), disabled->isVisible()};
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    item->selected();
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    item->unselected();
    item->setEnabled(false);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
}

// With neither a pressed nor a disabled picture, the normal one has to stay visible in both
// states, or the button would vanish.
TEST(MenuItemSprite, MissingPicturesFallBackToTheNormalOne) {
    engine::testing::Harness harness;
    Node* normal = picture(Size(60, 30));
    MenuItemSprite* item = MenuItemSprite::create(normal);
    item->selected();
    EXPECT_TRUE(normal->isVisible());
    item->setEnabled(false);
    EXPECT_TRUE(normal->isVisible());
}

// The turntable's Go button: pressed, then disabled and held in its pressed look while the
// wheel spins; it has no disabled picture.
TEST(MenuItemSprite, DisabledItemWithoutADisabledPictureCanBeHeldPressed) {
    engine::testing::Harness harness;
    Node* normal = picture(Size(60, 30));
    Node* pressed = picture(Size(60, 30));
    MenuItemSprite* item = MenuItemSprite::create(normal, pressed);
    item->setEnabled(false);
    item->selected();
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(normal->isVisible());
    // The item is still disabled here. Letting go brings back the normal picture because there is
    // no disabled one to show.
    item->unselected();
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());
    // With a disabled picture, disabled still wins.
    Node* disabled = picture(Size(60, 30));
    item->setDisabledImage(disabled);
    item->selected();
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(pressed->isVisible());
}

TEST(MenuItemSprite, OnePictureMayServeAsNormalAndSelected) {
    engine::testing::Harness harness;
    Node* both = picture(Size(60, 30));
    MenuItemSprite* item = MenuItemSprite::create(both, both);
    ASSERT_NE(item, nullptr);
    // The node fills two roles but may be added as a child only once, since a node has a single
    // parent.
    EXPECT_EQ(item->getChildrenCount(), 1u);
    item->selected();
    EXPECT_TRUE(both->isVisible());
    // Dropping the pressed role must not detach the node, because it still serves as the normal
    // picture.
    item->setSelectedImage(nullptr);
    EXPECT_EQ(both->getParent(), item);
}

TEST(MenuItemSprite, NullNormalPictureGivesNoItem) {
    engine::testing::Harness harness;
    EXPECT_EQ(MenuItemSprite::create(nullptr), nullptr);
}

class MenuItemImageTest : public picture_test::PictureTest {};

// quad.png is 4 × 2 and digits.png 20 × 12, so the item's size shows which of the two it was taken
// from.
TEST_F(MenuItemImageTest, PicturesComeFromTheirFilesAndTheNormalOneGivesTheSize) {
    engine::testing::Harness harness;
    engine::MenuItemImage* item = engine::MenuItemImage::create("quad.png", "digits.png");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(4, 2));
    ASSERT_NE(item->getSelectedImage(), nullptr);
    EXPECT_EQ(item->getSelectedImage()->getContentSize(), Size(20, 12));
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    item->selected();
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
}

// The normal picture is required, so without its file there is no item at all and the failure is
// logged. The pressed one is optional, and pressing then keeps the normal picture in view.
TEST_F(MenuItemImageTest, MissingNormalFileGivesNoItemAndMissingPressedFileFallsBack) {
    engine::testing::Harness harness;
    EXPECT_EQ(engine::MenuItemImage::create("no_such_picture.png", "quad.png"), nullptr);
    EXPECT_GE(logsMentioning("no_such_picture.png"), 1);
    engine::MenuItemImage* item = engine::MenuItemImage::create("quad.png", "no_such_pressed.png");
    ASSERT_NE(item, nullptr);
    item->selected();
    EXPECT_TRUE(item->getNormalImage()->isVisible());
}

MenuItemToggle* threeStateToggle(Journal* journal) {
    auto state = [](const std::string& name) {
        // The width is ten per letter, giving 20, 30 and 40 for "on", "off" and "auto", so the
        // toggle's size tells which state is shown.
        return MenuItemSprite::create(picture(Size(name.size() * 10.0f, 20)));
    };
    MenuItemToggle* toggle =
        MenuItemToggle::createWithTarget(nullptr, nullptr, state("on"), state("off"), state("auto"), nullptr);
    // The index is read inside the callback, so the journal holds what a listener sees at that
    // moment and not what the toggle settles on later.
    toggle->setCallback([journal](Ref* sender) {
        journal->push_back(std::to_string(static_cast<MenuItemToggle*>(sender)->getSelectedIndex()));
    });
    return toggle;
}

// The toggle starts at index 0 and steps before it calls, so the first entry is 1. With three
// states, the step from 2 goes back to 0.
TEST(MenuItemToggle, ActivationAdvancesTheIndexBeforeTheCallbackAndWrapsAround) {
    engine::testing::Harness harness;
    Journal journal;
    MenuItemToggle* toggle = threeStateToggle(&journal);
    for (int i = 0; i < 4; ++i) toggle->activate();
    EXPECT_EQ(journal, (Journal{"1", "2", "0", "1"}));
}

TEST(MenuItemToggle, ShowsOnlyTheSelectedStateAndTakesItsSize) {
    engine::testing::Harness harness;
    Journal journal;
    MenuItemToggle* toggle = threeStateToggle(&journal);
    toggle->setSelectedIndex(2);
    // Only the shown state is a child. The others are kept in the list of sub-items until they are
    // chosen.
    ASSERT_EQ(toggle->getChildrenCount(), 1u);
    EXPECT_EQ(toggle->getChildren().front(), toggle->getSubItems()[2]);
    EXPECT_EQ(toggle->getContentSize(), Size(40, 20));
    // The shown state is centred in the toggle, at half its size: 40 / 2 and 20 / 2.
    EXPECT_EQ(toggle->getSubItems()[2]->getPosition(), Vec2(20, 10));
    EXPECT_TRUE(journal.empty());  // choosing a state is not a press
    toggle->setSelectedIndex(7);   // refused
    EXPECT_EQ(toggle->getSelectedIndex(), 2u);
}

TEST(MenuItemToggle, PressStateAndEnablingPassToTheShownState) {
    engine::testing::Harness harness;
    Journal journal;
    MenuItemToggle* toggle = threeStateToggle(&journal);
    toggle->selected();
    EXPECT_TRUE(toggle->getSubItems()[0]->isSelected());
    toggle->unselected();
    toggle->setEnabled(false);
    // A disabled toggle ignores activation: there is no callback, hence no journal entry.
    toggle->activate();
    EXPECT_TRUE(journal.empty());
    // State 1 is not the one on view, so disabling reaches the hidden states too and a later
    // change of index would not bring up an enabled one.
    EXPECT_FALSE(toggle->getSubItems()[1]->isEnabled());
}

TEST(MenuItemToggle, TappedInAMenuCyclesItsStates) {
    engine::testing::Harness harness;
    Journal journal;
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    MenuItemToggle* toggle = threeStateToggle(&journal);
    toggle->setPosition(Vec2(200, 200));
    scene->addChild(Menu::create(toggle, nullptr));
    harness.tap(Vec2(200, 200));
    harness.tap(Vec2(200, 200));
    EXPECT_EQ(journal, (Journal{"1", "2"}));
}

}  // namespace

namespace {

// The frames stepped between touches let the zoom run to its end, since the scale changes over
// time and not at once. The click is counted right at the lift, before any further frame.
TEST(MenuItemLabel, GrowsWhilePressedAndReturnsToItsSizeWhenActivated) {
    engine::testing::Harness harness;
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    int clicks = 0;
    engine::MenuItemLabel* item =
        engine::MenuItemLabel::create(picture(Size(100, 30)), [&](Ref*) { ++clicks; });
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(100, 30));
    item->setPosition(Vec2(300, 300));
    scene->addChild(Menu::create(item, nullptr));

    harness.touchDown(Vec2(300, 300));
    harness.step(10);
    EXPECT_NEAR(item->getScale(), engine::MenuItemLabel::kPressedZoom, 1e-4f);
    harness.touchUp(Vec2(300, 300));
    EXPECT_EQ(clicks, 1);
    harness.step(10);
    EXPECT_NEAR(item->getScale(), 1.0f, 1e-4f);

    // Sliding off shrinks it back over the zoom time, without a click.
    harness.touchDown(Vec2(300, 300));
    harness.step(10);
    // The finger leaves the label while it is still down, so the shrinking starts from the move
    // and is finished before the lift.
    harness.touchMove(Vec2(600, 600));
    harness.step(10);
    harness.touchUp(Vec2(600, 600));
    EXPECT_NEAR(item->getScale(), 1.0f, 1e-4f);
    EXPECT_EQ(clicks, 1);
}

TEST(MenuItemLabel, DisabledLabelTakesTheDisabledColourAndGetsItsOwnBack) {
    engine::testing::Harness harness;
    Node* label = picture(Size(100, 30));
    // A distinctive colour set before the item is made, so that a reset to some default would not
    // pass for getting the label's own colour back.
    label->setColor(engine::Color3B(200, 10, 10));
    engine::MenuItemLabel* item = engine::MenuItemLabel::create(label);
    item->setEnabled(false);
    EXPECT_EQ(label->getColor(), item->getDisabledColor());
    item->setEnabled(true);
    EXPECT_EQ(label->getColor(), engine::Color3B(200, 10, 10));
}

}  // namespace

namespace {

// A node that shows only the window's lower half, like a scroll view's visible area.
class LowerHalfClip : public Node, public engine::TouchClipRegion {
public:
    static LowerHalfClip* create() {
        auto* node = new LowerHalfClip();
        node->init();
        node->autorelease();
        return node;
    }
    // World coordinates with y counted upwards from the bottom, so (300, 100) is inside and (100,
    // 500) outside.
    engine::Rect touchClipRectInWorld() const override { return engine::Rect(0, 0, 1136, 320); }
};

TEST_F(MenuTest, ItemsScrolledOutOfAClipRegionCannotBePressed) {
    m_menu->retain();
    m_menu->removeFromParent();
    LowerHalfClip* clip = LowerHalfClip::create();
    clip->addChild(m_menu);
    m_menu->release();
    m_scene->addChild(clip);
    // The tap below is exactly on A's new centre, so the item's own hit test would accept it. Only
    // the clipping ancestor can rule it out.
    m_a->setPosition(Vec2(100, 500));  // outside the part shown
    m_harness.tap(Vec2(100, 500));
    m_harness.tap(Vec2(300, 100));
    EXPECT_EQ(m_journal, (Journal{"B:selected", "B:unselected", "B:callback"}));
}

}  // namespace

namespace {

// An item whose class has another base first, so its MenuItem part is not at its address.
struct Listener {
    virtual ~Listener() = default;
    virtual void heard() {}
    int calls = 0;
};
// With Listener first, converting to MenuItem* shifts the address. Menu::create must therefore
// convert each argument while its real type is known: the same raw address read back as a
// MenuItem* would point at the Listener part.
class ListeningItem : public Listener, public MenuItem {
public:
    static ListeningItem* create() {
        auto* item = new ListeningItem();
        item->init();
        item->setContentSize(Size(50, 50));
        item->autorelease();
        return item;
    }
    // Only counts and does not call the base, so a call that arrives through a wrongly converted
    // pointer cannot pass for a press.
    void activate() override { ++calls; }
};

TEST(MenuCreate, ItemsWithSeveralBasesArriveIntactInMenusAndToggles) {
    engine::testing::Harness harness;
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    ListeningItem* item = ListeningItem::create();
    item->setPosition(Vec2(100, 100));
    Menu* menu = Menu::create(item, nullptr);
    scene->addChild(menu);
    // The cast adjusts the address to the Node part, so equality holds only if the menu stored a
    // properly converted pointer.
    EXPECT_EQ(menu->getChildren().front(), static_cast<Node*>(item));
    harness.tap(Vec2(100, 100));
    EXPECT_EQ(item->calls, 1);

    ListeningItem* state = ListeningItem::create();
    // The first two nulls are the target and its selector; the last one ends the list of states,
    // which leaves a single sub-item.
    MenuItemToggle* toggle = MenuItemToggle::createWithTarget(nullptr, nullptr, state, nullptr);
    ASSERT_EQ(toggle->getSubItems().size(), 1u);
    EXPECT_EQ(toggle->getSubItems().front(), static_cast<MenuItem*>(state));
}

}  // namespace

namespace {

// The way screens wire their buttons: the screen layer is the target of its own items.
class ScreenLayer : public Layer {
public:
    static ScreenLayer* create() {
        auto* layer = new ScreenLayer();
        layer->init();
        layer->autorelease();
        return layer;
    }
    // Keeps the sender, so the test can tell that the button passed itself and not the menu or the
    // layer.
    void onClickPlay(Ref* sender) { clickedBy = sender; }
    Ref* clickedBy = nullptr;
};

TEST(MenuItemSprite, ScreenLayerAsTargetReceivesItsButtonsClicks) {
    engine::testing::Harness harness;
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    ScreenLayer* screen = ScreenLayer::create();
    scene->addChild(screen);
    MenuItemSprite* play = MenuItemSprite::create(picture(Size(100, 40)), picture(Size(100, 40)), screen,
                                                  menu_selector(ScreenLayer::onClickPlay));
    play->setPosition(Vec2(500, 300));
    Menu* menu = Menu::create(play, nullptr);
    screen->addChild(menu);
    // The button covers 450..550 × 280..320 around its position, so the tap is off centre but
    // inside.
    harness.tap(Vec2(520, 310));
    EXPECT_EQ(screen->clickedBy, play);
}

}  // namespace

namespace {

// Takes every touch at its priority, as a modal dialog does.
class ModalGate : public engine::TouchDelegate {
public:
    bool onTouchBegan(Touch*) override { return true; }
    // Answers without a touch that nothing further down gets one, which onTouchBegan can only tell
    // for a touch actually sent. That suits keys, which send none.
    bool blocksTouchesBelow() const override { return true; }
};

}  // namespace

// Keys reach what a finger could: the menus before the first modal handler, their shown and
// enabled items, never a menu kept out of the focus; when the dialog goes, the focus goes back
// to where it was.
TEST_F(MenuTest, KeysReachOnlyTheButtonsAFingerCouldPressAndComeBackWhenADialogCloses) {
    using engine::KeyCode;
    engine::MenuFocus* focus = Director::getInstance()->getMenuFocus();
    auto key = [this](KeyCode code) {
        m_harness.pressKey(code);
        m_harness.releaseKey(code);
        m_harness.step();
    };
    key(KeyCode::Right);  // shows the focus on A
    key(KeyCode::Right);
    EXPECT_EQ(focus->focusedItem(), m_b);

    ModalGate gate;
    // At -129 the gate comes before the fixture's menu at -128, so A and B drop out of the keys'
    // reach while it is registered.
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(&gate, -129, true);
    ProbeItem* c = ProbeItem::create(&m_journal, "C", Vec2(200, 300));
    ProbeItem* hidden = ProbeItem::create(&m_journal, "hidden", Vec2(400, 300));
    ProbeItem* disabled = ProbeItem::create(&m_journal, "disabled", Vec2(600, 300));
    hidden->setVisible(false);
    disabled->setEnabled(false);
    Menu* dialog = Menu::create(c, hidden, disabled, nullptr);
    // Same priority as the gate but registered after it, so the dialog's menu is asked first and
    // stays reachable.
    dialog->setHandlerPriority(-129);
    m_scene->addChild(dialog);
    ProbeItem* keysOwn = ProbeItem::create(&m_journal, "own", Vec2(800, 300));
    Menu* ownKeys = Menu::create(keysOwn, nullptr);
    ownKeys->setHandlerPriority(-130);
    // At -130 this menu precedes the gate and its item is shown and enabled, so this flag alone
    // keeps it out of the focus.
    ownKeys->setKeyboardFocusable(false);
    m_scene->addChild(ownKeys);
    m_harness.step();
    EXPECT_EQ(focus->reachableItems(), (std::vector<MenuItem*>{c}));
    // No key was pressed since the dialog opened: the focus moves by itself in the stepped frame,
    // because B can no longer be reached.
    EXPECT_EQ(focus->focusedItem(), c);
    key(KeyCode::GamepadLeft);  // nowhere else to go
    EXPECT_EQ(focus->focusedItem(), c);
    m_journal.clear();
    key(KeyCode::Enter);
    // A key press activates the item without the selected and unselected calls that a finger
    // causes.
    EXPECT_EQ(m_journal, (Journal{"C:callback"}));

    dialog->removeFromParentAndCleanup(true);
    // The gate is a local that the dispatcher knows by address, so it has to be taken off before
    // the test's end destroys it.
    Director::getInstance()->getTouchDispatcher()->removeDelegate(&gate);
    m_harness.step();
    EXPECT_EQ(focus->focusedItem(), m_b);
    m_journal.clear();
    key(KeyCode::GamepadA);
    EXPECT_EQ(m_journal, (Journal{"B:callback"}));
}

// A list longer than its view: Down walks the rows a finger would scroll to, and the view
// scrolls each one into sight as it takes the focus; Enter presses it there.
TEST_F(MenuTest, KeysWalkARowScrolledOutOfItsListAndTheListScrollsToIt) {
    using engine::KeyCode;
    // Takes A and B out, so the eight rows are the only items the focus can count.
    m_menu->removeFromParentAndCleanup(true);
    Node* container = Node::create();
    container->setContentSize(Size(200, 400));
    Menu* rows = Menu::create();
    rows->setPosition(0, 0);
    std::vector<ProbeItem*> items;
    for (int i = 0; i < 8; ++i) {  // 50 apart, the first at the top
        // Centres run from 375 down to 25 in steps of 50, filling the container's height of 400
        // exactly.
        items.push_back(ProbeItem::create(&m_journal, "row" + std::to_string(i), Vec2(100, 375 - 50.0f * i)));
        rows->addChild(items.back());
    }
    container->addChild(rows);
    engine::ScrollView* view = engine::ScrollView::create(Size(200, 150), container);
    view->setDirection(engine::ScrollView::Direction::Vertical);
    view->setPosition(100, 100);
    // The offset of -250 pulls the container down, so the view shows its y from 250 to 400: the
    // rows at 375, 325 and 275.
    view->setContentOffset(Vec2(0, 150 - 400));  // the top three rows shown
    m_scene->addChild(view);
    m_harness.step();
    engine::MenuFocus* focus = Director::getInstance()->getMenuFocus();
    // All eight rows count, though only three are in view: being scrolled out of a list does not
    // put an item out of the keys' reach.
    EXPECT_EQ(focus->reachableItems().size(), 8u);
    auto key = [this](KeyCode code) {
        m_harness.pressKey(code);
        m_harness.releaseKey(code);
        m_harness.step();
    };
    key(KeyCode::Down);  // shows the focus on the first row
    // Five more presses lead from row 0 to row 5, whose centre at y = 125 was below the part first
    // shown.
    for (int i = 1; i < 6; ++i) key(KeyCode::GamepadDown);
    EXPECT_EQ(focus->focusedItem(), items[5]);
    const Rect shown = view->touchClipRectInWorld();
    // The position is in the space of the row's parent, so it is the parent that converts it. The
    // result includes the scrolling done so far.
    const Vec2 centre = items[5]->getParent()->convertToWorldSpace(items[5]->getPosition());
    EXPECT_TRUE(shown.containsPoint(centre)) << centre.y;
    m_journal.clear();
    key(KeyCode::Enter);
    EXPECT_EQ(m_journal, (Journal{"row5:callback"}));
    // A finger finds it where the keys left it.
    m_journal.clear();
    m_harness.tap(centre);
    EXPECT_EQ(m_journal, (Journal{"row5:selected", "row5:unselected", "row5:callback"}));
}
