#pragma once

// The pad's buttons, as bit values. Up to 15 are directions, above 15 actions.
enum ButtonType {
    BTN_DIR1 = 1,
    BTN_DIR2 = 2,
    BTN_LEFT = 4,
    BTN_RIGHT = 8,
    BTN_A = 16,  // jump
    BTN_B = 32,  // swing
};

inline bool isActionButton(int type) {
    return type > 15;
}
