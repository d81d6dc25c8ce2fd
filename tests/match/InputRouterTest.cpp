// Two people on one machine: keys and controllers through SDL's own events and the engine's
// input path to the side whose device each is.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/FyControlBindings.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/UserDefault.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/KeypadDispatcher.h"
#include "engine/testing/Harness.h"
#include "match/FyInputRouter.h"

namespace {

namespace fs = std::filesystem;
using engine::KeyCode;

// What reached each side, as "1+Swing" (side 1 pressed Swing) or "2-Left".
class SideRecorder : public FyRoutedInputSink {
public:
    void routedControl(int side, FyMatchControl control, bool pressed) override {
        events.push_back(std::to_string(side + 1) + (pressed ? "+" : "-") + matchControlName(control));
    }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }
    std::vector<std::string> events;
};

class InputRouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        char pattern[] = "/tmp/badminton-router-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        engine::FileUtils::getInstance()->setWritablePath(m_root + "/");
        engine::UserDefault::destroyInstance();
        m_harness = std::make_unique<engine::testing::Harness>();
        m_input = std::make_unique<engine::SdlInput>();
        m_router = std::make_unique<FyInputRouter>(FyControlBindings::getInstance(), &m_sides);
        engine::Director::getInstance()->getKeypadDispatcher()->addDelegate(m_router.get());
    }
    void TearDown() override {
        for (int device : m_devices) SDL_JoystickDetachVirtual(device);
        pump();
        engine::Director::getInstance()->getKeypadDispatcher()->removeDelegate(m_router.get());
        m_input->closeControllers();
        m_input.reset();
        m_router.reset();
        m_harness.reset();
        FyControlBindings::destroyInstance();
        engine::UserDefault::destroyInstance();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    void pump() {
        SDL_JoystickUpdate();
        SDL_Event event;
        while (SDL_PollEvent(&event)) m_input->handleEvent(event);
    }
    // A key as the window would send it, through SDL's event queue.
    void key(SDL_Keycode sym, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = sym;
        event.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        pump();
    }
    void tapKey(SDL_Keycode sym) {
        key(sym, true);
        key(sym, false);
    }
    // A virtual controller plugged in; its index among those plugged in by the test.
    int plugIn() {
        const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                                     SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        EXPECT_GE(device, 0) << SDL_GetError();
        pump();
        m_devices.push_back(device);
        m_joysticks.push_back(SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device)));
        return static_cast<int>(m_devices.size()) - 1;
    }
    void unplug(int pad) {
        ASSERT_EQ(SDL_JoystickDetachVirtual(m_devices[pad]), 0);
        m_devices[pad] = -1;
        pump();
    }
    void button(int pad, SDL_GameControllerButton which, bool down) {
        SDL_JoystickSetVirtualButton(m_joysticks[pad], which, down ? 1 : 0);
        pump();
    }
    void stick(int pad, int value) {
        SDL_JoystickSetVirtualAxis(m_joysticks[pad], SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(value));
        pump();
    }

    std::string m_root;
    std::unique_ptr<engine::testing::Harness> m_harness;
    std::unique_ptr<engine::SdlInput> m_input;
    std::unique_ptr<FyInputRouter> m_router;
    SideRecorder m_sides;
    std::vector<int> m_devices;
    std::vector<SDL_Joystick*> m_joysticks;
};

TEST_F(InputRouterTest, TheKeyboardIsSplitLettersForPlayerOneArrowsAndTheirNeighboursForPlayerTwo) {
    struct Case {
        SDL_Keycode sym;
        const char* routed;  // null: no side's
    };
    const Case cases[] = {
        {SDLK_a, "1+Left"},       {SDLK_d, "1+Right"},        {SDLK_w, "1+Jump"},
        {SDLK_SPACE, "1+Jump"},   {SDLK_j, "1+Swing"},        {SDLK_k, "1+Skill"},
        {SDLK_LSHIFT, "1+Skill"}, {SDLK_p, "1+Pause"},        {SDLK_LEFT, "2+Left"},
        {SDLK_RIGHT, "2+Right"},  {SDLK_UP, "2+Jump"},        {SDLK_RCTRL, "2+Swing"},
        {SDLK_RETURN, "2+Swing"}, {SDLK_KP_ENTER, "2+Swing"}, {SDLK_RSHIFT, "2+Skill"},
        {SDLK_ESCAPE, nullptr},   {SDLK_s, nullptr},          {SDLK_DOWN, nullptr},
        {SDLK_F11, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.sym));
        tapKey(c.sym);
        std::vector<std::string> expected;
        if (c.routed) {
            std::string released = c.routed;
            released[1] = '-';
            expected = {c.routed, released};
        }
        EXPECT_EQ(m_sides.take(), expected);
    }
}

// The heaviest moment of a rally: both players run, jump and swing at once; every key reaches
// its side, and each release the side that had its press.
TEST_F(InputRouterTest, BothPlayersHoldingMoveJumpAndSwingAtOnceEachKeepsTheirOwn) {
    key(SDLK_d, true);
    key(SDLK_LEFT, true);
    key(SDLK_w, true);
    key(SDLK_UP, true);
    key(SDLK_j, true);
    key(SDLK_RCTRL, true);
    key(SDLK_LSHIFT, true);
    key(SDLK_RSHIFT, true);
    EXPECT_EQ(m_sides.take(), (std::vector<std::string>{"1+Right", "2+Left", "1+Jump", "2+Jump", "1+Swing",
                                                        "2+Swing", "1+Skill", "2+Skill"}));
    // Player 2 rebinds while player 1 holds J: the release still goes where the press went.
    key(SDLK_UP, false);
    key(SDLK_d, false);
    key(SDLK_j, false);
    EXPECT_EQ(m_sides.take(), (std::vector<std::string>{"2-Jump", "1-Right", "1-Swing"}));
}

TEST_F(InputRouterTest, RemappedKeysRouteToTheirNewPlayer) {
    FyControlBindings* bindings = FyControlBindings::getInstance();
    ASSERT_EQ(bindings->bind(1, FyMatchControl::Swing, 0, KeyCode::L), FyControlBindings::Result::Bound);
    tapKey(SDLK_l);
    tapKey(SDLK_RCTRL);
    EXPECT_EQ(m_sides.take(), (std::vector<std::string>{"2+Swing", "2-Swing"}));
}

// Two controllers: the first plugged in plays for player 1, the second for player 2, each with
// its player's buttons; the keyboard stays split meanwhile.
TEST_F(InputRouterTest, TwoControllersPlayOneSideEach) {
    const int first = plugIn();
    const int second = plugIn();
    EXPECT_EQ(m_router->controllerOf(0), 0);
    EXPECT_EQ(m_router->controllerOf(1), 1);
    m_sides.take();
    button(second, SDL_CONTROLLER_BUTTON_X, true);
    button(first, SDL_CONTROLLER_BUTTON_A, true);
    stick(first, -30000);
    stick(second, 30000);
    button(second, SDL_CONTROLLER_BUTTON_Y, true);
    button(first, SDL_CONTROLLER_BUTTON_START, true);
    button(second, SDL_CONTROLLER_BUTTON_B, true);  // the back key: no side's
    key(SDLK_a, true);
    EXPECT_EQ(m_sides.take(), (std::vector<std::string>{"2+Swing", "1+Jump", "1+Left", "2+Right", "2+Skill",
                                                        "1+Pause", "1+Left"}));
    button(second, SDL_CONTROLLER_BUTTON_X, false);
    stick(first, 0);
    EXPECT_EQ(m_sides.take(), (std::vector<std::string>{"2-Swing", "1-Left"}));
    // Player 2's controller bound apart from player 1's.
    ASSERT_EQ(FyControlBindings::getInstance()->bind(1, FyMatchControl::Swing, FyControlBindings::kKeySlots,
                                                     KeyCode::GamepadRightShoulder),
              FyControlBindings::Result::Bound);
    button(second, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    button(first, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    button(first, SDL_CONTROLLER_BUTTON_X, true);
    EXPECT_EQ(m_sides.take(), (std::vector<std::string>{"2+Swing", "1+Swing"}));
}

// Mid-match: a controller plugged in joins the side that has none; one pulled out lets go of
// what it held on its side, and the next one plugged in takes that side.
TEST_F(InputRouterTest, AControllerPluggedInMidMatchJoinsTheSideThatHasNone) {
    const int first = plugIn();
    EXPECT_EQ(m_router->controllerOf(0), 0);
    EXPECT_EQ(m_router->controllerOf(1), FyInputRouter::kNoController);
    key(SDLK_LEFT, true);  // player 2 on the arrows meanwhile
    const int second = plugIn();
    EXPECT_EQ(m_router->controllerOf(1), 1);
    button(second, SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(m_sides.take(), (std::vector<std::string>{"2+Left", "2+Jump"}));

    button(first, SDL_CONTROLLER_BUTTON_X, true);
    unplug(first);
    EXPECT_EQ(m_sides.take(), (std::vector<std::string>{"1+Swing", "1-Swing"}));
    EXPECT_EQ(m_router->controllerOf(0), FyInputRouter::kNoController);
    // The free number goes to the next controller, and so does the side without one.
    const int third = plugIn();
    EXPECT_EQ(m_router->controllerOf(0), 0);
    EXPECT_EQ(m_router->controllerOf(1), 1);
    button(third, SDL_CONTROLLER_BUTTON_Y, true);
    EXPECT_EQ(m_sides.take(), (std::vector<std::string>{"1+Skill"}));
}

// Controllers already plugged in before the router was made (a match started with them) are
// handed out in order at once; the one pulled out meanwhile is not.
TEST_F(InputRouterTest, ControllersPresentWhenTheRouterIsMadeAreHandedOutInOrder) {
    engine::Director::getInstance()->getKeypadDispatcher()->removeDelegate(m_router.get());
    const int first = plugIn();
    plugIn();
    plugIn();
    unplug(first);
    FyInputRouter late(FyControlBindings::getInstance(), &m_sides);
    EXPECT_EQ(late.controllerOf(0), 1);
    EXPECT_EQ(late.controllerOf(1), 2);
    engine::Director::getInstance()->getKeypadDispatcher()->addDelegate(m_router.get());
}

}  // namespace
