/*
 * Turns key codes into names and back by walking one table in order, so both directions always use
 * the same pairs.
 */
#include "engine/runtime/KeyNames.h"

#include <array>
#include <utility>

namespace engine {

namespace {
// The size must match the number of rows: a spare slot would hold a null name, which keyFromName
// would then compare with a string.
constexpr std::array<std::pair<KeyCode, const char*>, 28> kNames{{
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
}};
}  // namespace

const char* keyName(KeyCode key) {
    for (const auto& [code, name] : kNames) {
        if (code == key) return name;
    }
    return "Unknown";
}

// The match is exact and case-sensitive, so "left" is refused and leaves `*key` as it was.
// "Unknown" is in the table and counts as a name.
bool keyFromName(const std::string& name, KeyCode* key) {
    for (const auto& [code, text] : kNames) {
        if (name == text) {
            *key = code;
            return true;
        }
    }
    return false;
}

}  // namespace engine
