// The radio menu: one item stays selected, the item touched first is the one that acts.
#include <string>
#include <vector>

#include "FyRadioMenu.h"
#include "UiTestSupport.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

namespace uitest {
namespace {

using engine::MenuItem;
using engine::Vec2;

// Three items, numbered from 1, append their number to m_calls when they act. Comparing that list
// with selected() keeps the two effects of a touch apart: being selected and being activated.
class FyRadioMenuTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            MenuItem* item = MenuItem::create([this, i](engine::Ref*) { m_calls.push_back(i + 1); });
            item->setContentSize(engine::Size(100, 50));
            // Centres at x = 200, 350 and 500. Items 100 wide leave gaps of 50, so no point
            // belongs to two of them.
            item->setPosition(200.0f + 150.0f * static_cast<float>(i), 300.0f);
            m_items.push_back(item);
        }
        // The null pointer closes the list of items.
        m_menu = FyRadioMenu::create(m_items[0], m_items[1], m_items[2], nullptr);
        scene()->addChild(m_menu);
    }

    // Takes the item's number from 1, like the menu's own index, and shifts it to the vector's
    // count from 0.
    Vec2 at(int n) const { return centreOf(m_items[static_cast<size_t>(n - 1)]); }
    // Which items (from 1) look selected.
    std::vector<int> selected() const {
        std::vector<int> result;
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i]->isSelected()) result.push_back(static_cast<int>(i + 1));
        }
        return result;
    }

    // Inside the window but clear of the three items, which end near x = 550.
    static constexpr Vec2 kEmpty{900.0f, 600.0f};

    // Plain pointers that own nothing. Once an item has left the menu its entry may dangle, so
    // selected() must not be called after that.
    std::vector<MenuItem*> m_items;
    FyRadioMenu* m_menu = nullptr;
    std::vector<int> m_calls;
};

TEST_F(FyRadioMenuTest, FirstItemIsSelectedAtCreation) {
    EXPECT_EQ(selected(), std::vector<int>{1});
    EXPECT_EQ(m_menu->getSelectedIndex(), 1);
    // Items count from 1, which leaves 0 free to mean that nothing is selected.
    EXPECT_EQ(FyRadioMenu::create()->getSelectedIndex(), 0);
}

TEST_F(FyRadioMenuTest, TouchSelectsAtOnceAndTheSelectionDoesNotFollowTheFinger) {
    harness().touchDown(at(2));
    EXPECT_EQ(selected(), std::vector<int>{2});
    // Selection happens on the press, the callback not before the release.
    EXPECT_TRUE(m_calls.empty());
    harness().touchMove(at(3));
    harness().touchMove(at(1));
    EXPECT_EQ(selected(), std::vector<int>{2});
    harness().touchUp(kEmpty);
}

TEST_F(FyRadioMenuTest, ItemTouchedFirstActsEvenWhenTheFingerSlidOff) {
    harness().touchDown(at(2));
    harness().touchMove(kEmpty);
    harness().touchUp(kEmpty);
    // The item is remembered from the press, so the place of the release does not stop it from
    // acting.
    EXPECT_EQ(m_calls, std::vector<int>{2});
    EXPECT_EQ(selected(), std::vector<int>{2});
}

TEST_F(FyRadioMenuTest, ReleaseOverAnotherItemFiresTheFirstAndLeavesNoneSelected) {
    harness().touchDown(at(2));
    harness().touchMove(at(3));
    harness().touchUp(at(3));
    EXPECT_EQ(m_calls, std::vector<int>{2});
    // Differs from a release on empty ground, which leaves item 2 selected: ending over another
    // item leaves neither of the two selected.
    EXPECT_TRUE(selected().empty());
}

TEST_F(FyRadioMenuTest, TapKeepsOnlyTheTappedItemSelected) {
    harness().tap(at(3));
    // A second tap on the selected item acts again, so callbacks must cope with being called for a
    // choice already made.
    harness().tap(at(3));
    EXPECT_EQ(m_calls, (std::vector<int>{3, 3}));
    EXPECT_EQ(selected(), std::vector<int>{3});
    EXPECT_EQ(m_menu->getSelectedIndex(), 3);
}

TEST_F(FyRadioMenuTest, CancelledTouchFiresNothing) {
    harness().touchDown(at(2));
    harness().touchCancel();
    EXPECT_TRUE(m_calls.empty());
    // A cancel drops the callback but does not bring back the earlier selection of item 1.
    EXPECT_EQ(selected(), std::vector<int>{2});
    harness().tap(at(1));  // back to waiting: the next touch is served
    EXPECT_EQ(m_calls, std::vector<int>{1});
}

TEST_F(FyRadioMenuTest, TouchOnNoItemIsLeftForTheLayerBelow) {
    // Stands under the menu and claims what reaches it, so its counter tells which touches the
    // menu passed on.
    struct Below : engine::Layer {
        int touches = 0;
        bool onTouchBegan(engine::Touch*) override {
            ++touches;
            return true;
        }
    };
    auto* below = new Below();
    below->init();
    // Touches must be delivered singly for onTouchBegan to be called.
    below->setTouchMode(engine::TouchMode::OneByOne);
    below->setTouchEnabled(true);
    below->autorelease();
    scene()->addChild(below, -1);

    harness().tap(kEmpty);
    EXPECT_EQ(below->touches, 1);
    harness().tap(at(2));
    // Still 1: the menu claimed the tap on item 2.
    EXPECT_EQ(below->touches, 1);
    EXPECT_EQ(selected(), std::vector<int>{2});
}

TEST_F(FyRadioMenuTest, HiddenOrDisabledMenuTakesNoTouch) {
    m_menu->setEnabled(false);
    harness().tap(at(2));
    m_menu->setEnabled(true);
    // Hides the parent while the menu itself stays enabled, so the menu has to look at its
    // ancestors' visibility as well.
    scene()->setVisible(false);
    harness().tap(at(2));
    EXPECT_TRUE(m_calls.empty());
    EXPECT_EQ(selected(), std::vector<int>{1});
}

TEST_F(FyRadioMenuTest, SetSelectedByIndexCountsFromOne) {
    m_menu->setSelectedByIndex(3);
    EXPECT_EQ(selected(), std::vector<int>{3});
    m_items[0]->selected();  // even a stray selection is cleared
    m_menu->setSelectedByIndex(2);
    EXPECT_EQ(selected(), std::vector<int>{2});
    // Selecting by index from code changes the look without running a callback.
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(FyRadioMenuTest, IndexOutOfRangeIsReportedAndChangesNothing) {
    // 0 and 4 lie just outside the valid range of 1 to 3. The log is cleared each round so that an
    // earlier message cannot satisfy a later check.
    for (int n : {0, 4, -1}) {
        m_log.clear();
        m_menu->setSelectedByIndex(n);
        EXPECT_TRUE(logged("Assert failed: index > =0 and index <count")) << n;
        EXPECT_TRUE(logged("Classes/SDK/Cores/RadioMenu")) << n;
        EXPECT_EQ(selected(), std::vector<int>{1}) << n;
    }
}

TEST_F(FyRadioMenuTest, CallbackThatRemovesTheMenuIsSafe) {
    // The menu is still in the middle of handling the release when this callback takes it out of
    // the scene, so its code must not depend on the scene keeping it alive.
    m_items[1]->setCallback([this](engine::Ref*) { m_menu->removeFromParent(); });
    harness().tap(at(2));
    harness().step();
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

TEST_F(FyRadioMenuTest, ItemRemovedWhileTheFingerIsDownDoesNotAct) {
    harness().touchDown(at(2));
    m_menu->removeChild(m_items[1]);
    harness().step();  // nothing but the touch holds the item now
    harness().touchUp(kEmpty);
    EXPECT_TRUE(m_calls.empty());
    // The menu must also have finished with the lost item's touch, or this tap would not be
    // served.
    harness().tap(at(1));
    EXPECT_EQ(m_calls, std::vector<int>{1});
}

}  // namespace
}  // namespace uitest
