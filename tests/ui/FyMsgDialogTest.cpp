// The message dialog with one closing button, over the screen and over other dialogs.
#include <string>
#include <vector>

#include "FyModalLayer.h"
#include "FyMsgDialog.h"
#include "UiTestSupport.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/DelayTime.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"

namespace uitest {
namespace {

using engine::Vec2;

// A button as large as the window lies under the dialogs here, so a touch that a dialog lets
// through shows up in m_screenCalls.
class FyMsgDialogTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Has to follow the base SetUp, which empties the frame cache. The dialogs take their
        // pictures from these frames.
        ASSERT_TRUE(
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("common/en_common.plist"));
        engine::Menu* menu = engine::Menu::create();
        m_screenButton = engine::MenuItem::create([this](engine::Ref*) { ++m_screenCalls; });
        m_screenButton->setContentSize(engine::Size(1136, 640));  // the whole window
        // Anchored by its corner, the button extends right and up from its position instead of
        // being centred on it.
        m_screenButton->setAnchorPoint(Vec2(0, 0));
        menu->addChild(m_screenButton);
        scene()->addChild(menu);
    }

    engine::MenuItem* m_screenButton = nullptr;
    int m_screenCalls = 0;
};

TEST_F(FyMsgDialogTest, LayoutFollowsTheBackground) {
    FyMsgDialog* dialog = FyMsgDialog::create("btn_cancle", "Not enough coins", -129);
    ASSERT_NE(dialog, nullptr);
    // The second 1000 is the tag by which findByTag looks the dialog up in a later test.
    scene()->addChild(dialog, 1000, 1000);

    // Expects the dimming layer as the first child, so a change in the order in which the dialog
    // adds its children shows here.
    auto* dim = dynamic_cast<engine::LayerColor*>(dialog->getChildren().front());
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getOpacity(), 200);
    EXPECT_EQ(dim->getContentSize().width, 1136.0f);

    engine::Sprite* bg = dialog->getBackground();
    const engine::Size bgSize = bg->getContentSize();
    // The middle of the 1136 by 640 window: 568 and 320.
    EXPECT_EQ(bg->getPosition().x, 568.0f);
    EXPECT_EQ(bg->getPosition().y, 320.0f);

    engine::LabelTTF* label = dialog->getLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Not enough coins");
    EXPECT_EQ(label->getFontSize(), 27.0f);
    EXPECT_EQ(label->getDimensions().width, bgSize.width - 50);
    EXPECT_EQ(label->getDimensions().height, bgSize.height - 100);
    EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::Center);
    EXPECT_EQ(label->getVerticalAlignment(), engine::TextVAlignment::Center);
    EXPECT_EQ(label->getColor().r, 75);
    EXPECT_EQ(label->getColor().g, 21);
    EXPECT_EQ(label->getColor().b, 41);
    EXPECT_EQ(label->getPosition().x, 568.0f);
    // The text sits 50 above the centre, 320 + 50, which leaves room for the button below it.
    EXPECT_EQ(label->getPosition().y, 370.0f);

    engine::MenuItemSprite* button = dialog->getButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(dialog->getTouchPriority(), -129);
    // A lower number is served earlier. The menu must come one step before its own dialog, or the
    // dialog would swallow the touch meant for the button.
    EXPECT_EQ(dialog->getMenu()->getTouchPriority(), -130);
    EXPECT_EQ(dialog->getMenu()->getPosition().x, 0.0f);
    EXPECT_EQ(button->getScale(), 1.0f);
    EXPECT_EQ(button->getPosition().x, 568.0f);
    // The button's lower edge is 20 above the background's lower edge. With a background 300 high
    // and a button 60 high, the centre would be at 320 - 150 + 20 + 30 = 220.
    EXPECT_FLOAT_EQ(button->getPosition().y,
                    320 - bgSize.height / 2 + 20 + button->getContentSize().height / 2);
    // The pressed picture is found from the base name with "_clicked.png" added.
    auto* pressed = dynamic_cast<engine::Sprite*>(button->getSelectedImage());
    ASSERT_NE(pressed, nullptr);
    EXPECT_TRUE(pressed->isFrameDisplayed(
        engine::SpriteFrameCache::getInstance()->findSpriteFrame("btn_cancle_clicked.png")));
}

TEST_F(FyMsgDialogTest, ButtonRemovesTheDialogAndNothingBelowIsPressed) {
    FyMsgDialog* dialog = FyMsgDialog::create("btn_cancle", "Locked", -129);
    ASSERT_NE(dialog, nullptr);
    // Gives the dialog an action that outlasts the test, so that the later count of 0 proves
    // removal stopped it and not that it ran out.
    dialog->runAction(engine::DelayTime::create(10.0f));
    scene()->addChild(dialog, 1000, 1000);
    harness().step();

    harness().tap(Vec2(100, 600));  // outside the box: swallowed
    EXPECT_EQ(m_screenCalls, 0);
    ASSERT_EQ(harness().findByTag(1000), dialog);

    // Closing may drop the last other reference, and the checks after the tap still read the
    // dialog, so the test holds its own until then.
    dialog->retain();
    harness().tap(centreOf(dialog->getButton()));
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(engine::Director::getInstance()->getActionManager()->numberOfRunningActionsInTarget(dialog),
              0u);
    dialog->release();
    EXPECT_EQ(m_screenCalls, 0);
    harness().step();
    EXPECT_EQ(harness().findByTag(1000), nullptr);

    // The same point as before now reaches the screen button, which proves the earlier tap was
    // swallowed and did not simply miss.
    harness().tap(Vec2(100, 600));
    EXPECT_EQ(m_screenCalls, 1);
}

TEST_F(FyMsgDialogTest, OverAModalDialogItsButtonStillWorks) {
    // The item dialog shows its message one step ahead of its own priority.
    struct Detail : FyModalLayer {
        int taps = 0;
        bool onTouchBegan(engine::Touch*) override {
            ++taps;
            return true;
        }
    };
    // Made with plain new, so init and autorelease are called by hand; the scene then holds the
    // reference that keeps it alive.
    auto* detail = new Detail();
    detail->init();
    detail->autorelease();
    scene()->addChild(detail, 10);
    harness().step();

    FyMsgDialog* message = FyMsgDialog::create("btn_cancle", "No money", FyModalLayer::kDialogPriority - 1);
    ASSERT_NE(message, nullptr);
    detail->addChild(message, 100);
    harness().step();
    harness().tap(Vec2(100, 600));
    EXPECT_EQ(detail->taps, 0);

    harness().tap(centreOf(message->getButton()));
    harness().step();
    // Just the message is removed; the dialog under it stays in the scene and takes the next tap.
    EXPECT_EQ(detail->getChildrenCount(), 0u);
    harness().tap(Vec2(100, 600));
    EXPECT_EQ(detail->taps, 1);
    EXPECT_EQ(m_screenCalls, 0);
}

TEST_F(FyMsgDialogTest, MissingButtonPictureGivesNoDialog) {
    EXPECT_EQ(FyMsgDialog::create("btn_nothing", "text", -129), nullptr);
    EXPECT_TRUE(logged("btn_nothing.png"));
    harness().tap(Vec2(100, 600));  // nothing left behind to swallow touches
    EXPECT_EQ(m_screenCalls, 1);
}

}  // namespace
}  // namespace uitest
