/*
 * Declares an instant action without settings; its reverse is typed as ActionInstant, so it may be
 * another class.
 */
#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

// Makes the node visible.
class Show : public ActionInstant {
public:
    static Show* create();
    void update(float time) override;
    Show* clone() const override;
    ActionInstant* reverse() const override;

private:
    Show() = default;
};

}  // namespace engine
