/*
 * Declares an instant action that outside code gets through create(), as its constructor is
 * private.
 */
#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

// Makes the node invisible.
class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float time) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;

private:
    Hide() = default;
};

}  // namespace engine
