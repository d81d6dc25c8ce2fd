#pragma once

#include <string>

#include "engine/runtime/KeyCode.h"

namespace engine {

// Stable text names of the key codes ("Left", "GamepadA"), for files that store keys.
const char* keyName(KeyCode key);
// False for a name that is no key.
bool keyFromName(const std::string& name, KeyCode* key);

}  // namespace engine
