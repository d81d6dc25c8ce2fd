#pragma once

#include "engine/scene/Layer.h"

// Shown over a match that won a new character: the character on black, its lock shaking off,
// then the player set-up screen (no result screen after an unlock).
class FyUnlockLayer : public engine::Layer {
public:
    static FyUnlockLayer* create();

    bool init() override;
    void unlockAnimate(int character);
    void removeSelf();

    const char* typeName() const override { return "FyUnlockLayer"; }

    static constexpr int kShakes = 5;

private:
    FyUnlockLayer() = default;
};
