// The button that grows or shrinks its picture while held.
#include <vector>

#include "FyGameUtils.h"
#include "FyMenuItemScale.h"
#include "UiTestSupport.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"

namespace uitest {
namespace {

using engine::Vec2;

// Buttons in these cases go through addItem, whose callback raises m_calls, so a test can tell a
// real press from a mere change of the picture's scale.
class FyMenuItemScaleTest : public UiTest {
protected:
    // Registers a 120 by 60 frame, then lets the factory build the item and hang it on a fresh
    // menu. The target and selector are null because a lambda is set as the callback right after.
    FyMenuItemScale* addItem(bool shrink, float scale = 1.0f) {
        addFrame("btn_test.png", 120, 60);
        engine::Menu* menu = engine::Menu::create();
        scene()->addChild(menu);
        FyMenuItemScale* item =
            FyGameUtils::createMenuItemScale("btn_test.png", nullptr, nullptr, menu, scale, shrink);
        item->setCallback([this](engine::Ref*) { ++m_calls; });
        item->setPosition(400, 300);
        return item;
    }
    int m_calls = 0;
};

TEST_F(FyMenuItemScaleTest, PictureTakesThePressedScaleOnlyWhileHeld) {
    struct Case {
        bool shrink;
        float pressed;
    };
    for (const Case c : {Case{true, 0.9f}, Case{false, 1.1f}}) {
        // Both rounds put the button at the same place, so the first one has to go before the
        // second is touched. The counter lives in the fixture and would also carry over.
        scene()->removeAllChildren();
        m_calls = 0;
        FyMenuItemScale* item = addItem(c.shrink);
        EXPECT_FLOAT_EQ(item->getPressedScale(), c.pressed);
        EXPECT_FLOAT_EQ(item->getSprite()->getScale(), 1.0f);

        // The picture must change on the press itself, while the callback waits for the release.
        harness().touchDown(centreOf(item));
        EXPECT_FLOAT_EQ(item->getSprite()->getScale(), c.pressed) << c.shrink;
        EXPECT_EQ(m_calls, 0);
        harness().touchUp(centreOf(item));
        EXPECT_FLOAT_EQ(item->getSprite()->getScale(), 1.0f) << c.shrink;
        EXPECT_EQ(m_calls, 1);

        // Sliding off lets go of the picture and does not press the button.
        harness().touchDown(centreOf(item));
        // Far outside a 120 by 60 item placed at (400, 300), so the finger has clearly left it.
        harness().touchMove(Vec2(1000, 600));
        EXPECT_FLOAT_EQ(item->getSprite()->getScale(), 1.0f);
        harness().touchUp(Vec2(1000, 600));
        EXPECT_EQ(m_calls, 1);
    }
}

TEST_F(FyMenuItemScaleTest, ItemTakesThePictureSizeWithThePictureCentred) {
    FyMenuItemScale* item = addItem(true, 0.5f);
    EXPECT_EQ(item->getContentSize().width, 120.0f);
    EXPECT_EQ(item->getContentSize().height, 60.0f);
    EXPECT_FLOAT_EQ(item->getScale(), 0.5f);  // the factory's scale is the item's, not the picture's
    EXPECT_EQ(item->getSprite()->getParent(), item);
    // The centre is given in the item's own unscaled space: 120 / 2 = 60 and 60 / 2 = 30. The
    // item's scale of 0.5 does not enter into it.
    EXPECT_EQ(item->getSprite()->getPosition().x, 60.0f);
    EXPECT_EQ(item->getSprite()->getPosition().y, 30.0f);
    EXPECT_EQ(item->getSprite()->getAnchorPoint().x, 0.5f);
}

TEST_F(FyMenuItemScaleTest, TargetAndSelectorRunOnActivation) {
    struct Target : engine::Ref {
        int calls = 0;
        engine::Ref* sender = nullptr;
        void onClick(engine::Ref* from) {
            ++calls;
            sender = from;
        }
    } target;
    addFrame("btn_target.png");
    FyMenuItemScale* item = FyMenuItemScale::create(FyGameUtils::createSprite("btn_target.png"), &target,
                                                    menu_selector(Target::onClick), false);
    ASSERT_NE(item, nullptr);
    // Calls the item directly, without a touch, a menu or a scene, so just the target and selector
    // path is under test.
    item->activate();
    EXPECT_EQ(target.calls, 1);
    EXPECT_EQ(target.sender, item);
    ASSERT_NE(FyMenuItemScale::create(FyGameUtils::createSprite("btn_target.png"), true), nullptr);
}

TEST_F(FyMenuItemScaleTest, MissingPictureIsReportedAndGivesNoItem) {
    // The failed assertion is logged and null is returned; the process goes on, which lets the
    // following lines run.
    EXPECT_EQ(FyMenuItemScale::create(nullptr, true), nullptr);
    EXPECT_TRUE(logged("Assert failed: The MenuItem BackGround don't be null"));
    EXPECT_TRUE(logged("Classes/SDK/Cores/MenuItemScale"));

    engine::Menu* menu = engine::Menu::create();
    EXPECT_EQ(FyGameUtils::createMenuItemScale("no_such_button.png", nullptr, nullptr, menu, 1.0f, true),
              nullptr);
    // The factory must give up before it adds anything to the menu.
    EXPECT_EQ(menu->getChildrenCount(), 0u);
    EXPECT_TRUE(logged("no_such_button.png"));
}

}  // namespace
}  // namespace uitest
