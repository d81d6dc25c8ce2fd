#pragma once

namespace engine {

// Keys the game reacts to, independent of the window library.
enum class KeyCode {
    Unknown,
    Left,
    Right,
    Up,
    Down,
    A,
    D,
    W,
    S,
    J,
    K,
    P,
    Space,
    Enter,
    Shift,
    Escape,
    Back,
    Menu,
    F11,
    // A game controller's d-pad (and left stick) and buttons, by their place on the pad.
    GamepadLeft,
    GamepadRight,
    GamepadUp,
    GamepadDown,
    GamepadA,
    GamepadB,
    GamepadX,
    GamepadY,
    GamepadStart,
};

// Whether the key is a game controller's.
constexpr bool isGamepadKey(KeyCode key) {
    return key >= KeyCode::GamepadLeft && key <= KeyCode::GamepadStart;
}

}  // namespace engine
