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
};

}  // namespace engine
