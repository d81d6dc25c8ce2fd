#pragma once

#include "match/FyButtonType.h"

// Hears the pad's presses and releases by button kind: directions and actions apart.
class FyGameButtonPadDelegate {
public:
    virtual ~FyGameButtonPadDelegate() = default;
    virtual void onPressedLR(ButtonType type) = 0;
    virtual void onReleasedLR(ButtonType type) = 0;
    virtual void onPressedAB(ButtonType type) = 0;
    virtual void onReleasedAB(ButtonType type) = 0;
};
