// Game controllers through a virtual controller of SDL's own: plugged in, buttons and stick
// become key presses and releases, unplugged releases what it held.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/SdlInput.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/KeypadDispatcher.h"
#include "engine/testing/Harness.h"

namespace {

using engine::KeyCode;

// Keeps presses, releases and back in one list, so a test compares their order as well as their
// content.
class KeyRecorder : public engine::KeypadDelegate {
public:
    void onKeyPressed(KeyCode key) override { events.push_back("+" + std::to_string(static_cast<int>(key))); }
    void onKeyReleased(KeyCode key) override {
        events.push_back("-" + std::to_string(static_cast<int>(key)));
    }
    void keyBackClicked() override { events.push_back("back"); }
    std::vector<std::string> events;
};

// Builds the same text that KeyRecorder stores, so the two formats have to change together.
std::string pressed(KeyCode key) {
    return "+" + std::to_string(static_cast<int>(key));
}
std::string released(KeyCode key) {
    return "-" + std::to_string(static_cast<int>(key));
}

class GameControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        m_harness = std::make_unique<engine::testing::Harness>();
        // The recorder is registered by address, so TearDown has to remove it before the fixture
        // is destroyed.
        engine::Director::getInstance()->getKeypadDispatcher()->addDelegate(&m_keys);
        m_input = std::make_unique<engine::SdlInput>();
    }
    void TearDown() override {
        // A negative index means that nothing was plugged in, or that the test has already
        // detached the device itself.
        if (m_device >= 0) SDL_JoystickDetachVirtual(m_device);
        // Lets m_input handle the unplug event while it still exists; it is destroyed two steps
        // later.
        pump();
        m_input->closeControllers();
        m_input.reset();
        engine::Director::getInstance()->getKeypadDispatcher()->removeDelegate(&m_keys);
        m_harness.reset();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // Setting a virtual button or axis only stores a value; the update has SDL read it and post
    // events. The loop then empties the queue, so a check made after this sees everything the step
    // caused.
    void pump() {
        SDL_JoystickUpdate();
        SDL_Event event;
        while (SDL_PollEvent(&event)) m_input->handleEvent(event);
    }
    void plugIn() {
        // The device gets as many axes and buttons as SDL's controller enums have, and no hats, so
        // the helpers below can pass those enumerators as raw button and axis numbers.
        m_device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                             SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(m_device, 0) << SDL_GetError();
        pump();
        // SDL finds a joystick by instance id only once it is open, and here that happens while
        // m_input handles the pumped events. The lookup therefore comes after pump(), and a null
        // result means the input did not open the device.
        m_joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(m_device));
        ASSERT_NE(m_joystick, nullptr);
        // Drops whatever plugging in recorded, so each test starts from an empty list.
        m_keys.events.clear();
    }
    void button(SDL_GameControllerButton which, bool down) {
        SDL_JoystickSetVirtualButton(m_joystick, which, down ? 1 : 0);
        pump();
    }
    // The value has to fit a Sint16, -32768 to 32767, with negative to the left. Only the
    // horizontal axis of the left stick moves.
    void stick(int value) {
        SDL_JoystickSetVirtualAxis(m_joystick, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(value));
        pump();
    }

    std::unique_ptr<engine::testing::Harness> m_harness;
    std::unique_ptr<engine::SdlInput> m_input;
    KeyRecorder m_keys;
    int m_device = -1;
    // Borrowed from SDL and valid only while the device is open; the fixture never closes it.
    SDL_Joystick* m_joystick = nullptr;
};

TEST_F(GameControllerTest, PluggedInWhileRunningItsButtonsAreKeys) {
    EXPECT_EQ(m_input->controllers().connectedCount(), 0u);
    plugIn();
    EXPECT_EQ(m_input->controllers().connectedCount(), 1u);
    struct Case {
        SDL_GameControllerButton button;
        KeyCode key;
    };
    // B is left out because it records a third entry, "back"; the next test covers it.
    for (const Case& c :
         {Case{SDL_CONTROLLER_BUTTON_A, KeyCode::GamepadA}, Case{SDL_CONTROLLER_BUTTON_X, KeyCode::GamepadX},
          Case{SDL_CONTROLLER_BUTTON_Y, KeyCode::GamepadY},
          Case{SDL_CONTROLLER_BUTTON_START, KeyCode::GamepadStart},
          Case{SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::GamepadLeft},
          Case{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::GamepadRight}}) {
        m_keys.events.clear();
        button(c.button, true);
        button(c.button, false);
        EXPECT_EQ(m_keys.events, (std::vector<std::string>{pressed(c.key), released(c.key)}));
    }
}

TEST_F(GameControllerTest, BIsTheBackKey) {
    plugIn();
    button(SDL_CONTROLLER_BUTTON_B, true);
    // No release is expected because the button is still down when the list is compared.
    EXPECT_EQ(m_keys.events, (std::vector<std::string>{pressed(KeyCode::GamepadB), "back"}));
}

TEST_F(GameControllerTest, LeftStickHoldsASideUntilItComesBackToTheMiddle) {
    plugIn();
    stick(-30000);
    EXPECT_EQ(m_keys.events, (std::vector<std::string>{pressed(KeyCode::GamepadLeft)}));
    // -12000 would not be enough to press, but the key is already down, so nothing new may be
    // recorded.
    stick(-12000);  // between the release and the press points: still held
    EXPECT_EQ(m_keys.events.size(), 1u);
    // One jump of the axis has to give two entries, the release first, so that left and right are
    // never held together.
    stick(30000);  // straight across: left lets go, right is pressed
    EXPECT_EQ(m_keys.events,
              (std::vector<std::string>{pressed(KeyCode::GamepadLeft), released(KeyCode::GamepadLeft),
                                        pressed(KeyCode::GamepadRight)}));
    stick(0);
    EXPECT_EQ(m_keys.events.back(), released(KeyCode::GamepadRight));
}

TEST_F(GameControllerTest, UnpluggedReleasesWhatItHeld) {
    plugIn();
    button(SDL_CONTROLLER_BUTTON_X, true);
    stick(-30000);
    // Forgets the two presses, so that only what the unplugging causes is compared.
    m_keys.events.clear();
    ASSERT_EQ(SDL_JoystickDetachVirtual(m_device), 0);
    // Keeps TearDown from detaching the same index a second time.
    m_device = -1;
    pump();
    EXPECT_EQ(m_input->controllers().connectedCount(), 0u);
    // Both lists are sorted because the order in which the held keys are released is left open.
    std::vector<std::string> sorted = m_keys.events;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> expected{released(KeyCode::GamepadX), released(KeyCode::GamepadLeft)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
}

}  // namespace

namespace {

// Which controller each key came from, as the dispatcher tells its delegates while it hands the
// key out, and the controllers it was told of.
class SourceRecorder : public engine::KeypadDelegate {
public:
    void onKeyPressed(KeyCode key) override {
        // Asked inside the callback, because the dispatcher's answer belongs to the key being
        // handed out at that moment. A keyboard key gives -1, recorded as "key-1".
        const int from = engine::Director::getInstance()->getKeypadDispatcher()->keyController();
        events.push_back(std::string(engine::isGamepadKey(key) ? "pad" : "key") + std::to_string(from));
    }
    void onControllerConnected(int controller, bool connected) override {
        events.push_back((connected ? "plugged" : "unplugged") + std::to_string(controller));
    }
    std::vector<std::string> events;
};

// Controllers are numbered from 0 in the order plugged in, a freed number goes to the next one,
// and each button is handed out with its controller's number (keys with none).
TEST(GameControllerNumbers, EachControllerHasTheSmallestFreeNumberAndItsButtonsCarryIt) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    {
        // The inner block destroys the input, the recorder and the harness before SDL's controller
        // subsystem is shut down below.
        engine::testing::Harness harness;
        SourceRecorder sources;
        engine::KeypadDispatcher* keys = engine::Director::getInstance()->getKeypadDispatcher();
        keys->addDelegate(&sources);
        engine::SdlInput input;
        auto pump = [&input] {
            SDL_JoystickUpdate();
            SDL_Event event;
            while (SDL_PollEvent(&event)) input.handleEvent(event);
        };
        auto attach = [&pump] {
            const int device = SDL_JoystickAttachVirtual(
                SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
            pump();
            return device;
        };
        // Looks the joystick up anew from its current device index and leaves A held down.
        // SourceRecorder does not override onKeyReleased, so releases never show in the list.
        auto press = [&pump](int device) {
            SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
            SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
            pump();
        };
        const int first = attach();
        const int second = attach();
        ASSERT_GE(first, 0);
        ASSERT_GE(second, 0);
        // The second controller is pressed first, so "pad1" before "pad0" shows that the number
        // follows the device and not the order of pressing.
        press(second);
        press(first);
        harness.pressKey(KeyCode::A);
        EXPECT_EQ(keys->connectedControllers(), (std::set<int>{0, 1}));
        // The second controller keeps number 1 although its SDL device index drops from 1 to 0.
        SDL_JoystickDetachVirtual(first);
        pump();
        EXPECT_EQ(keys->connectedControllers(), (std::set<int>{1}));
        const int third = attach();  // the device indexes moved down: the third is now index 1
        EXPECT_EQ(keys->connectedControllers(), (std::set<int>{0, 1}));
        // Device index 1 reports as "pad0": the third controller took the freed number, which is
        // independent of SDL's index.
        press(third);
        EXPECT_EQ(sources.events, (std::vector<std::string>{"plugged0", "plugged1", "pad1", "pad0", "key-1",
                                                            "unplugged0", "plugged0", "pad0"}));
        // The higher index goes first, so the other controller is still at index 0 for the next
        // call; the variable second holds its outdated index.
        SDL_JoystickDetachVirtual(third);
        SDL_JoystickDetachVirtual(0);
        pump();
        input.closeControllers();
        keys->removeDelegate(&sources);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
