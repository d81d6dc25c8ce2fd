/*
 * Declares an instant action that adds no state of its own, so clone and reverse both return a
 * plain new toggle.
 */
#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

// Flips the node's visibility.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    void update(float time) override;
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;

private:
    ToggleVisibility() = default;
};

}  // namespace engine
