#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

// Removes the node from its parent, with cleanup (which stops the node's actions, this one too).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    void update(float time) override;
    RemoveSelf* clone() const override;

private:
    RemoveSelf() = default;
};

}  // namespace engine
