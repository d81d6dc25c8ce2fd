/*
 * Turns SDL controller events into engine key presses and releases, tagged with a small player
 * number per pad. handleEvent routes each event to added, removed, button or axis; the last two,
 * and unplugging, end in set, which alone changes a pad's held keys and tells the dispatcher. Pads
 * are kept by SDL instance id, so events for a pad that was not opened are ignored.
 */
#include "engine/platform/SdlGameController.h"

#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/KeypadDispatcher.h"

namespace engine {

SdlGameController::~SdlGameController() {
    closeAll();
}

// Closes the pads without sending key releases or unplugged notices, unlike removed.
void SdlGameController::closeAll() {
    for (auto& [id, pad] : m_controllers) SDL_GameControllerClose(pad.controller);
    m_controllers.clear();
}

// Buttons without a key here become Unknown, which button() drops. The D-pad gives the same left
// and right keys as the stick in axis().
KeyCode SdlGameController::keyForButton(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return KeyCode::GamepadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return KeyCode::GamepadRight;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return KeyCode::GamepadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return KeyCode::GamepadDown;
        case SDL_CONTROLLER_BUTTON_A:
            return KeyCode::GamepadA;
        case SDL_CONTROLLER_BUTTON_B:
            return KeyCode::GamepadB;
        case SDL_CONTROLLER_BUTTON_X:
            return KeyCode::GamepadX;
        case SDL_CONTROLLER_BUTTON_Y:
            return KeyCode::GamepadY;
        case SDL_CONTROLLER_BUTTON_START:
            return KeyCode::GamepadStart;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return KeyCode::GamepadLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return KeyCode::GamepadRightShoulder;
        case SDL_CONTROLLER_BUTTON_BACK:
            return KeyCode::GamepadBack;
        default:
            return KeyCode::Unknown;
    }
}

// True means the event was a controller event, even if nothing came of it, such as a button
// without a key.
bool SdlGameController::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For this event `which` is a device index, good only for opening; in the other
            // controller events it is the instance id that m_controllers is keyed by.
            added(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            removed(event.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            button(event.cbutton.which, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            axis(event.caxis.which, event.caxis.axis, event.caxis.value);
            return true;
        default:
            return false;
    }
}

void SdlGameController::added(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        log("Controller: can't open device %d (%s)", deviceIndex, SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // SDL counts the opens of a device, so the close below gives back only the extra one and the
    // stored pointer stays usable.
    if (m_controllers.count(id)) {
        // Already open (the start-up list and the added event both name it).
        SDL_GameControllerClose(controller);
        return;
    }
    // Taken before m_controllers[id] adds the new pad, whose number is not settled yet. The lowest
    // free number wins: with 0 and 2 taken the pad gets 1, so a replugged pad can get its old
    // number back.
    const std::set<int> taken = connectedNumbers();
    int number = 0;
    while (taken.count(number)) ++number;
    const char* name = SDL_GameControllerName(controller);
    log("Controller %d: %s plugged in", number, name ? name : "unnamed controller");
    Pad& pad = m_controllers[id];
    pad.controller = controller;
    pad.number = number;
    if (KeypadDispatcher* dispatcher = Director::getInstance()->getKeypadDispatcher()) {
        dispatcher->dispatchControllerConnected(number, true);
    }
}

std::set<int> SdlGameController::connectedNumbers() const {
    std::set<int> numbers;
    for (const auto& [id, pad] : m_controllers) numbers.insert(pad.number);
    return numbers;
}

void SdlGameController::removed(SDL_JoystickID id) {
    auto found = m_controllers.find(id);
    if (found == m_controllers.end()) return;
    Pad& pad = found->second;
    // A copy, because set() erases from pad.held while the loop runs.
    const std::set<KeyCode> held = pad.held;
    // Keys still down are released before the unplugged notice, or listeners would keep them
    // pressed with no release to come.
    for (KeyCode key : held) set(pad, key, false);
    // Kept aside because erasing the entry leaves `pad` dangling, and the log and the notice still
    // need the number.
    const int number = pad.number;
    SDL_GameControllerClose(pad.controller);
    m_controllers.erase(found);
    log("Controller %d: unplugged", number);
    if (KeypadDispatcher* dispatcher = Director::getInstance()->getKeypadDispatcher()) {
        dispatcher->dispatchControllerConnected(number, false);
    }
}

void SdlGameController::button(SDL_JoystickID id, int button, bool down) {
    auto found = m_controllers.find(id);
    const KeyCode key = keyForButton(button);
    if (found == m_controllers.end() || key == KeyCode::Unknown) return;
    set(found->second, key, down);
}

// Only the left stick's horizontal axis counts; negative values are left. Between the release and
// press points neither branch applies, so a stick trembling near one threshold does not send a
// burst of presses and releases.
void SdlGameController::axis(SDL_JoystickID id, int axis, int value) {
    auto found = m_controllers.find(id);
    if (found == m_controllers.end() || axis != SDL_CONTROLLER_AXIS_LEFTX) return;
    Pad& pad = found->second;
    // A stick pushed past the press point holds its side until it comes back near the middle.
    const bool holdingLeft = pad.held.count(KeyCode::GamepadLeft) > 0;
    const bool holdingRight = pad.held.count(KeyCode::GamepadRight) > 0;
    if (value <= -kStickPress && !holdingLeft) {
        // The stick can jump from one side to the other between two events without a reading near
        // the middle, so the opposite key is let go here before the new one goes down.
        if (holdingRight) set(pad, KeyCode::GamepadRight, false);
        set(pad, KeyCode::GamepadLeft, true);
    } else if (value >= kStickPress && !holdingRight) {
        if (holdingLeft) set(pad, KeyCode::GamepadLeft, false);
        set(pad, KeyCode::GamepadRight, true);
    } else if (value > -kStickRelease && value < kStickRelease) {
        if (holdingLeft) set(pad, KeyCode::GamepadLeft, false);
        if (holdingRight) set(pad, KeyCode::GamepadRight, false);
    }
}

void SdlGameController::set(Pad& pad, KeyCode key, bool down) {
    const bool isHeld = pad.held.count(key) > 0;
    // Repeats stop here: if the stick already holds left, pressing left on the D-pad sends no
    // second press.
    if (isHeld == down) return;
    if (down) {
        pad.held.insert(key);
    } else {
        pad.held.erase(key);
    }
    // The held keys are updated before this point, so they stay right when there is no dispatcher,
    // and a listener reached from the dispatch finds them current.
    KeypadDispatcher* dispatcher = Director::getInstance()->getKeypadDispatcher();
    if (!dispatcher) return;
    if (down) {
        dispatcher->dispatchKeyPressed(key, pad.number);
    } else {
        dispatcher->dispatchKeyReleased(key, pad.number);
    }
}

}  // namespace engine
