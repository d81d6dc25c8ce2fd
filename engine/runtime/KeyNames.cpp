/*
 * Turns key codes into text names and back, through a single table that both directions scan from
 * the top. A replay's key lines are written with keyName and read back with keyFromName, so a name
 * changed here no longer matches recordings already made. The table is constant, so the two
 * functions share no changing state and need no order of calls.
 */
#include "engine/runtime/KeyNames.h"

#include <array>
#include <utility>

namespace engine {

namespace {
// The size is written by hand and must equal the number of rows. One row too many does not
// compile; one too few leaves a row with a null name, which keyFromName would then compare with a
// string. Each code and each name stands here once, so a name leads back to the code it came from.
constexpr std::array<std::pair<KeyCode, const char*>, 93> kNames{{
    {KeyCode::Unknown, "Unknown"},
    {KeyCode::Left, "Left"},
    {KeyCode::Right, "Right"},
    {KeyCode::Up, "Up"},
    {KeyCode::Down, "Down"},
    {KeyCode::A, "A"},
    {KeyCode::D, "D"},
    {KeyCode::W, "W"},
    {KeyCode::S, "S"},
    {KeyCode::J, "J"},
    {KeyCode::K, "K"},
    {KeyCode::P, "P"},
    {KeyCode::Space, "Space"},
    {KeyCode::Enter, "Enter"},
    {KeyCode::Shift, "Shift"},
    {KeyCode::Escape, "Escape"},
    {KeyCode::Back, "Back"},
    {KeyCode::Menu, "Menu"},
    {KeyCode::F11, "F11"},
    {KeyCode::GamepadLeft, "GamepadLeft"},
    {KeyCode::GamepadRight, "GamepadRight"},
    {KeyCode::GamepadUp, "GamepadUp"},
    {KeyCode::GamepadDown, "GamepadDown"},
    {KeyCode::GamepadA, "GamepadA"},
    {KeyCode::GamepadB, "GamepadB"},
    {KeyCode::GamepadX, "GamepadX"},
    {KeyCode::GamepadY, "GamepadY"},
    {KeyCode::GamepadStart, "GamepadStart"},
    {KeyCode::B, "B"},
    {KeyCode::C, "C"},
    {KeyCode::E, "E"},
    {KeyCode::F, "F"},
    {KeyCode::G, "G"},
    {KeyCode::H, "H"},
    {KeyCode::I, "I"},
    {KeyCode::L, "L"},
    {KeyCode::M, "M"},
    {KeyCode::N, "N"},
    {KeyCode::O, "O"},
    {KeyCode::Q, "Q"},
    {KeyCode::R, "R"},
    {KeyCode::T, "T"},
    {KeyCode::U, "U"},
    {KeyCode::V, "V"},
    {KeyCode::X, "X"},
    {KeyCode::Y, "Y"},
    {KeyCode::Z, "Z"},
    {KeyCode::Num0, "Num0"},
    {KeyCode::Num1, "Num1"},
    {KeyCode::Num2, "Num2"},
    {KeyCode::Num3, "Num3"},
    {KeyCode::Num4, "Num4"},
    {KeyCode::Num5, "Num5"},
    {KeyCode::Num6, "Num6"},
    {KeyCode::Num7, "Num7"},
    {KeyCode::Num8, "Num8"},
    {KeyCode::Num9, "Num9"},
    {KeyCode::RightShift, "RightShift"},
    {KeyCode::Ctrl, "Ctrl"},
    {KeyCode::RightCtrl, "RightCtrl"},
    {KeyCode::Alt, "Alt"},
    {KeyCode::RightAlt, "RightAlt"},
    {KeyCode::Tab, "Tab"},
    {KeyCode::Backspace, "Backspace"},
    {KeyCode::Delete, "Delete"},
    {KeyCode::Insert, "Insert"},
    {KeyCode::Home, "Home"},
    {KeyCode::End, "End"},
    {KeyCode::PageUp, "PageUp"},
    {KeyCode::PageDown, "PageDown"},
    {KeyCode::Comma, "Comma"},
    {KeyCode::Period, "Period"},
    {KeyCode::Slash, "Slash"},
    {KeyCode::Semicolon, "Semicolon"},
    {KeyCode::Quote, "Quote"},
    {KeyCode::LeftBracket, "LeftBracket"},
    {KeyCode::RightBracket, "RightBracket"},
    {KeyCode::Minus, "Minus"},
    {KeyCode::Equals, "Equals"},
    {KeyCode::Backslash, "Backslash"},
    {KeyCode::Keypad0, "Keypad0"},
    {KeyCode::Keypad1, "Keypad1"},
    {KeyCode::Keypad2, "Keypad2"},
    {KeyCode::Keypad3, "Keypad3"},
    {KeyCode::Keypad4, "Keypad4"},
    {KeyCode::Keypad5, "Keypad5"},
    {KeyCode::Keypad6, "Keypad6"},
    {KeyCode::Keypad7, "Keypad7"},
    {KeyCode::Keypad8, "Keypad8"},
    {KeyCode::Keypad9, "Keypad9"},
    {KeyCode::GamepadLeftShoulder, "GamepadLeftShoulder"},
    {KeyCode::GamepadRightShoulder, "GamepadRightShoulder"},
    {KeyCode::GamepadBack, "GamepadBack"},
}};
}  // namespace

// The pointer returned is to a string literal, so it stays valid and must not be freed.
const char* keyName(KeyCode key) {
    for (const auto& [code, name] : kNames) {
        if (code == key) return name;
    }
    // Reached by a code with no row; read back, this name gives KeyCode::Unknown, not the code
    // that was asked for.
    return "Unknown";
}

// The match is exact, case included: "left" is no key. On false, *key keeps what it held.
bool keyFromName(const std::string& name, KeyCode* key) {
    for (const auto& [code, text] : kNames) {
        if (name == text) {
            *key = code;
            // "Unknown" has a row of its own, so it counts as a name that was found.
            return true;
        }
    }
    return false;
}

}  // namespace engine
