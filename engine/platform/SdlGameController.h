#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <map>
#include <set>

#include "engine/runtime/KeyCode.h"

namespace engine {

// Game controllers as keys: every controller plugged in (also while the program runs) is
// opened, and its d-pad, left stick and buttons become the Gamepad* key codes on the keypad
// dispatcher, pressed and released like keys, each with its controller's number (0 for the
// first plugged in, 1 for the second; a number freed by one pulled out goes to the next one).
// A controller pulled out releases what it held. Both are told to the keypad's delegates.
class SdlGameController {
public:
    SdlGameController() = default;
    ~SdlGameController();
    SdlGameController(const SdlGameController&) = delete;
    SdlGameController& operator=(const SdlGameController&) = delete;

    // Dispatches `event` when it is a controller's; false for every other event.
    bool handleEvent(const SDL_Event& event);
    // Closes every controller without releasing its keys (the program is ending).
    void closeAll();
    unsigned connectedCount() const { return static_cast<unsigned>(m_controllers.size()); }
    // The numbers of the controllers plugged in, smallest first.
    std::set<int> connectedNumbers() const;

    // The key of a controller button; Unknown for buttons the game does not use.
    static KeyCode keyForButton(int button);
    // The stick leaves the middle beyond this and comes back inside half of it.
    static constexpr int kStickPress = 16000;
    static constexpr int kStickRelease = 8000;

private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        int number = 0;  // the smallest number no other controller plugged in has
        std::set<KeyCode> held;
    };
    void added(int deviceIndex);
    void removed(SDL_JoystickID id);
    void button(SDL_JoystickID id, int button, bool down);
    void axis(SDL_JoystickID id, int axis, int value);
    void set(Pad& pad, KeyCode key, bool down);

    std::map<SDL_JoystickID, Pad> m_controllers;
};

}  // namespace engine
