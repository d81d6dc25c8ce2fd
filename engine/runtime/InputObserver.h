#pragma once

#include <vector>

#include "engine/runtime/KeyCode.h"

namespace engine {

class Touch;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Hears every touch set and key the dispatchers hand out, before any handler sees it: the
// point where all input sources (window, harness, replay) meet, so a recording made here
// holds everything the game received, whichever screen it was on.
class InputObserver {
public:
    virtual ~InputObserver() = default;
    virtual void touchesDispatched(TouchPhase phase, const std::vector<Touch*>& touches) = 0;
    // A controller's keys also name their controller: the dispatcher's keyController() while told.
    virtual void keyDispatched(KeyCode key, bool pressed) = 0;
    virtual void controllerConnected(int /*controller*/, bool /*connected*/) {}
};

}  // namespace engine
