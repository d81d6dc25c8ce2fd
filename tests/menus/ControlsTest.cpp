// The controls screen: every action of both players rebound by the key or button pressed,
// refused when another action holds it, kept across a restart, restored by Defaults; a damaged
// binding in the settings file logged and replaced; the texts naming keys follow.
#include "MenusTestSupport.h"
#include "data/FyControlBindings.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/KeyNames.h"
#include "engine/scene/MenuFocus.h"
#include "match/FyKeyBindings.h"
#include "menus/FyControlsLayer.h"
#include "menus/FyMainScene.h"
#include "menus/FySettingLayer.h"

namespace menus_test {
namespace {

using engine::KeyCode;

class ControlsTest : public MenusTest {
public:
    engine::Node* dialog() const { return harness().findByTag(FyMainScene::kDialogTag); }
    FyControlsLayer* openControls() {
        run(FyMainScene::createScene());
        FyMainScene* menu = find<FyMainScene>();
        if (!menu) return nullptr;
        tap(menu->getSettingItem());
        auto* settings = dynamic_cast<FySettingLayer*>(dialog());
        if (!settings) return nullptr;
        tap(settings->getControlsItem());
        return settings->getControlsLayer();
    }
    void press(KeyCode key) {
        harness().pressKey(key);
        harness().releaseKey(key);
        step();
    }
    // Presses the cell, then the key, as a player rebinding it does.
    void rebind(FyControlsLayer* controls, int player, FyMatchControl action, int slot, KeyCode key) {
        tap(controls->getCell(player, action, slot));
        EXPECT_TRUE(controls->isWaitingForKey());
        press(key);
        EXPECT_FALSE(controls->isWaitingForKey());
    }
    static const FyControlBindings::Binding& bound(int player, FyMatchControl action) {
        return FyControlBindings::getInstance()->binding(player, action);
    }
};

TEST_F(ControlsTest, ATakenKeyIsRefusedANewOneKeptAfterARestartAndDefaultsRestoreThem) {
    FyControlsLayer* controls = openControls();
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->getCellText(0, FyMatchControl::Swing, 0), "J");
    EXPECT_EQ(controls->getCellText(1, FyMatchControl::Left, 0), "Left arrow");

    // Keys of the other player's actions and of the same player's are both refused, by name.
    struct Refusal {
        int player;
        FyMatchControl action;
        KeyCode key;
        const char* message;
    };
    const Refusal refusals[] = {
        {0, FyMatchControl::Swing, KeyCode::Left, "Left arrow is already Move left of Player 2."},
        {0, FyMatchControl::Swing, KeyCode::K, "K is already Skill of Player 1."},
        {1, FyMatchControl::Jump, KeyCode::Space, "Space is already Jump of Player 1."},
        {1, FyMatchControl::Jump, KeyCode::Enter, "Enter is already Swing of Player 2."},
        {0, FyMatchControl::Jump, KeyCode::GamepadX, "Press a key of the keyboard."},
        {0, FyMatchControl::Jump, KeyCode::F11, "F11 is the program's own key."},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(engine::keyName(r.key));
        const FyControlBindings::Binding before = bound(r.player, r.action);
        rebind(controls, r.player, r.action, 0, r.key);
        EXPECT_EQ(controls->getMessage(), r.message);
        EXPECT_EQ(bound(r.player, r.action).keys[0], before.keys[0]);
    }
    // A controller button is unique among its player's actions only.
    rebind(controls, 0, FyMatchControl::Jump, FyControlBindings::kKeySlots, KeyCode::GamepadX);
    EXPECT_EQ(controls->getMessage(), "X is already Swing of Player 1.");
    rebind(controls, 0, FyMatchControl::Jump, FyControlBindings::kKeySlots, KeyCode::L);
    EXPECT_EQ(controls->getMessage(), "Press a button of the controller.");

    rebind(controls, 0, FyMatchControl::Swing, 0, KeyCode::L);
    EXPECT_EQ(controls->getMessage(), "");
    EXPECT_EQ(controls->getCellText(0, FyMatchControl::Swing, 0), "L");
    rebind(controls, 1, FyMatchControl::Pause, 1, KeyCode::Backspace);
    rebind(controls, 1, FyMatchControl::Skill, FyControlBindings::kKeySlots, KeyCode::GamepadRightShoulder);
    EXPECT_EQ(controls->getCellText(1, FyMatchControl::Skill, 2), "RB");

    // A restart reads the file again.
    restart();
    EXPECT_EQ(bound(0, FyMatchControl::Swing).keys[0], KeyCode::L);
    EXPECT_EQ(bound(1, FyMatchControl::Pause).keys[1], KeyCode::Backspace);
    EXPECT_EQ(bound(1, FyMatchControl::Skill).button, KeyCode::GamepadRightShoulder);
    // The match against the computer hears the new key and no longer the old one.
    FyMatchControl control = FyMatchControl::Back;
    EXPECT_TRUE(matchControlForKey(KeyCode::L, &control));
    EXPECT_EQ(control, FyMatchControl::Swing);
    EXPECT_FALSE(matchControlForKey(KeyCode::J, &control));
    // The texts that name keys name it too.
    harness().pressKey(KeyCode::S);
    harness().releaseKey(KeyCode::S);
    EXPECT_EQ(FyInterNational::getControlsString("t_swing"), "L or Right Ctrl or Enter: swing");

    controls = openControls();
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->getCellText(0, FyMatchControl::Swing, 0), "L");
    tap(controls->getDefaultsItem());
    EXPECT_EQ(controls->getMessage(), "Every control is back to its default.");
    EXPECT_EQ(controls->getCellText(0, FyMatchControl::Swing, 0), "J");
    // The close button leaves the settings open.
    tap(controls->getCloseItem());
    step();
    ASSERT_NE(dynamic_cast<FySettingLayer*>(dialog()), nullptr);
    EXPECT_EQ(dynamic_cast<FySettingLayer*>(dialog())->getControlsLayer(), nullptr);
    restart();
    for (int p = 0; p < FyControlBindings::kPlayers; ++p) {
        for (int a = 0; a < FyControlBindings::kActions; ++a) {
            const FyMatchControl action = FyControlBindings::actionAt(a);
            const FyControlBindings::Binding& now = bound(p, action);
            const FyControlBindings::Binding& wanted = FyControlBindings::defaultBinding(p, action);
            EXPECT_EQ(now.keys[0], wanted.keys[0]);
            EXPECT_EQ(now.keys[1], wanted.keys[1]);
            EXPECT_EQ(now.button, wanted.button);
        }
    }
    EXPECT_TRUE(matchControlForKey(KeyCode::J, &control));
}

// By keys alone: Enter presses a cell, the next key binds (the same Enter presses no cell
// again), Esc ends a wait without a change, then closes the screen, then the settings.
TEST_F(ControlsTest, KeysAloneRebindAndTheBackKeyStepsOutOneLayerAtATime) {
    FyControlsLayer* controls = openControls();
    ASSERT_NE(controls, nullptr);
    press(KeyCode::Down);  // shows the focus, on the first cell
    engine::MenuFocus* focus = engine::Director::getInstance()->getMenuFocus();
    ASSERT_EQ(focus->focusedItem(), controls->getCell(0, FyMatchControl::Left, 0));
    press(KeyCode::Enter);
    EXPECT_TRUE(controls->isWaitingForKey());
    EXPECT_NE(controls->getPrompt().find("Player 1 · Move left"), std::string::npos);
    press(KeyCode::Q);
    step();
    EXPECT_FALSE(controls->isWaitingForKey());
    EXPECT_EQ(bound(0, FyMatchControl::Left).keys[0], KeyCode::Q);
    EXPECT_EQ(focus->focusedItem(), controls->getCell(0, FyMatchControl::Left, 0));

    press(KeyCode::Enter);
    ASSERT_TRUE(controls->isWaitingForKey());
    pressBack();
    EXPECT_FALSE(controls->isWaitingForKey());
    EXPECT_EQ(bound(0, FyMatchControl::Left).keys[0], KeyCode::Q);
    ASSERT_NE(dynamic_cast<FySettingLayer*>(dialog()), nullptr);
    pressBack();  // the controls screen is gone (and freed) now
    ASSERT_NE(dynamic_cast<FySettingLayer*>(dialog()), nullptr);
    EXPECT_EQ(dynamic_cast<FySettingLayer*>(dialog())->getControlsLayer(), nullptr);
    pressBack();
    EXPECT_EQ(dialog(), nullptr);
}

// A damaged entry in the settings file is logged and its action takes its default; a default
// whose key a valid entry took goes without it.
TEST_F(ControlsTest, ADamagedBindingInTheFileIsLoggedAndReplacedByItsDefault) {
    struct Case {
        const char* entry;
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"Bind1Swing", "Zorro,|GamepadX", "\"Zorro\" is no key"},
        {"Bind1Swing", "J", "not \"key,key|button\""},
        {"Bind1Swing", "GamepadA,|GamepadX", "\"GamepadA\" is no keyboard key"},
        {"Bind1Swing", "J,|K", "\"K\" is no controller button"},
        {"Bind1Swing", "Escape,|GamepadX", "\"Escape\" is the program's own"},
        {"Bind1Swing", ",A|GamepadX", "\"A\" is also Bind1Left's"},
        // Entries are read player by player in the actions' order: Right comes before Jump.
        {"Bind2Jump", "Right,|GamepadA", "\"Right\" is also Bind2Right's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        restart();
        engine::UserDefault* store = engine::UserDefault::getInstance();
        store->setStringForKey("Bind1Left", "A,|GamepadLeft");
        store->setStringForKey("Bind2Right", "Right,|GamepadRight");
        store->setStringForKey(c.entry, c.text);
        ASSERT_TRUE(store->flush());
        restart();
        const int p = c.entry[4] == '1' ? 0 : 1;
        FyMatchControl action = FyMatchControl::Back;
        ASSERT_TRUE(matchControlFromName(c.entry + 5, &action));
        const FyControlBindings::Binding& now = bound(p, action);
        const FyControlBindings::Binding& wanted = FyControlBindings::defaultBinding(p, action);
        EXPECT_EQ(now.keys[0], wanted.keys[0]);
        EXPECT_EQ(now.keys[1], wanted.keys[1]);
        EXPECT_EQ(now.button, wanted.button);
        EXPECT_TRUE(logged(std::string("Controls: ") + c.entry + " = \"" + c.text + "\" is damaged (" +
                           c.why + "); it takes its default"));
    }
    // A valid entry keeps a key that is another action's default; that default goes without it.
    restart();
    engine::UserDefault::getInstance()->setStringForKey("Bind1Jump", "W,Left|GamepadA");
    ASSERT_TRUE(engine::UserDefault::getInstance()->flush());
    restart();
    EXPECT_EQ(bound(0, FyMatchControl::Jump).keys[1], KeyCode::Left);
    EXPECT_EQ(bound(1, FyMatchControl::Left).keys[0], KeyCode::Unknown);
    EXPECT_EQ(bound(1, FyMatchControl::Left).button, KeyCode::GamepadLeft);
    EXPECT_TRUE(logged("Controls: Bind2Left's default Left is taken by Bind1Jump; left out"));
}

// The controls screen in both languages and at every design size: every cell and button on
// the panel, none over another.
TEST_F(ControlsTest, CellsAndButtonsStayInsideThePanelAndApartAtEverySize) {
    for (bool chinese : {false, true}) {
        for (engine::Size size : {engine::Size(960, 640), engine::Size(1024, 768), engine::Size(1066, 640),
                                  engine::Size(1136, 640)}) {
            SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << (chinese ? " zh" : " en"));
            restart(size, chinese);
            FyControlsLayer* controls = openControls();
            ASSERT_NE(controls, nullptr);
            std::vector<engine::Rect> boxes;
            auto box = [](const engine::Node* node) {
                const engine::Size& s = node->getContentSize();
                const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2(0, 0));
                const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(s.width, s.height));
                return engine::Rect(a.x, a.y, b.x - a.x, b.y - a.y);
            };
            for (int p = 0; p < FyControlBindings::kPlayers; ++p) {
                for (int a = 0; a < FyControlBindings::kActions; ++a) {
                    for (int s = 0; s <= FyControlBindings::kKeySlots; ++s) {
                        boxes.push_back(box(controls->getCell(p, FyControlBindings::actionAt(a), s)));
                    }
                }
            }
            boxes.push_back(box(controls->getDefaultsItem()));
            boxes.push_back(box(controls->getCloseItem()));
            for (size_t i = 0; i < boxes.size(); ++i) {
                EXPECT_GE(boxes[i].getMinX(), 0.0f);
                EXPECT_GE(boxes[i].getMinY(), 0.0f);
                EXPECT_LE(boxes[i].getMaxX(), size.width);
                EXPECT_LE(boxes[i].getMaxY(), size.height);
                for (size_t j = i + 1; j < boxes.size(); ++j) {
                    EXPECT_FALSE(boxes[i].intersectsRect(boxes[j])) << i << " and " << j;
                }
            }
        }
    }
}

}  // namespace
}  // namespace menus_test
