#pragma once

#include "engine/runtime/KeyCode.h"
#include "match/FyMatchInput.h"

// The desktop's keys and the game controller's buttons, both already turned into engine key
// codes by the platform, in a match against the computer: every key either player has bound
// (FyControlBindings; by default A/D or Left/Right move, W/Space/Up jump, J/Right Ctrl/Enter
// swing, K/Shift/Right Shift the skill button, P pause) and player 1's controller buttons
// (d-pad and left stick, A, X, Y, Start). Escape and the controller's B stay the back key.
// False for a key the match does not use.
bool matchControlForKey(engine::KeyCode key, FyMatchControl* control);
