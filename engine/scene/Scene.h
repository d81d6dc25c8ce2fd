#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of what the director runs: a node as large as the window, positioned by its
// bottom-left corner so that its children use window coordinates directly.
class Scene : public Node {
public:
    static Scene* create();

    bool init() override;
    const char* typeName() const override { return "Scene"; }
    // The fade between two scenes, if this is one: the director asks every frame, which a
    // virtual call answers more cheaply than a cast.
    virtual class TransitionFade* asTransitionFade() { return nullptr; }

protected:
    Scene();
};

}  // namespace engine
