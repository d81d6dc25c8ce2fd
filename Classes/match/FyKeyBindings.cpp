#include "match/FyKeyBindings.h"

#include "data/FyControlBindings.h"

using engine::KeyCode;

bool matchControlForKey(KeyCode key, FyMatchControl* control) {
    const FyControlBindings* bindings = FyControlBindings::getInstance();
    if (engine::isGamepadKey(key)) return bindings->findButton(0, key, control);
    // One person against the computer plays with the keys of both halves of the keyboard.
    FyControlBindings::Owner owner;
    if (!bindings->findKey(key, &owner)) return false;
    *control = owner.action;
    return true;
}
