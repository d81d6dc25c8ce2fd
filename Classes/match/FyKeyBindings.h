#pragma once

#include "engine/runtime/KeyCode.h"
#include "match/FyMatchInput.h"

// The desktop's keys and the game controller's buttons, both already turned into engine key
// codes by the platform: Left/Right or A/D (d-pad, left stick) move, Up/W/Space (A) jump,
// J/Enter (X) swing, K/Shift (Y) the skill button, P (Start) pause, Escape (B) back.
// False for a key the match does not use.
bool matchControlForKey(engine::KeyCode key, FyMatchControl* control);
