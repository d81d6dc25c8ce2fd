/*
 * A stateless many-to-one lookup from engine key codes to match controls, so a key's press and its
 * release resolve to the same control.
 */
#include "match/FyKeyBindings.h"

using engine::KeyCode;

// Read `*control` only after a true result: the default case returns without writing it, so the
// caller's old value stays. The pointer must not be null. Space, for example, writes Jump and
// returns true, while Escape writes nothing and returns false.
bool matchControlForKey(KeyCode key, FyMatchControl* control) {
    switch (key) {
        case KeyCode::Left:
        case KeyCode::A:
        case KeyCode::GamepadLeft:
            *control = FyMatchControl::Left;
            return true;
        case KeyCode::Right:
        case KeyCode::D:
        case KeyCode::GamepadRight:
            *control = FyMatchControl::Right;
            return true;
        case KeyCode::Up:
        case KeyCode::W:
        case KeyCode::Space:
        case KeyCode::GamepadA:
            *control = FyMatchControl::Jump;
            return true;
        case KeyCode::J:
        case KeyCode::Enter:
        case KeyCode::GamepadX:
            *control = FyMatchControl::Swing;
            return true;
        case KeyCode::K:
        case KeyCode::Shift:
        case KeyCode::GamepadY:
            *control = FyMatchControl::Skill;
            return true;
        case KeyCode::P:
        case KeyCode::GamepadStart:
            *control = FyMatchControl::Pause;
            return true;
        default:
            // Escape, Back and the controller's B reach the match as the back key.
            return false;
    }
}
