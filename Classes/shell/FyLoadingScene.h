#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}

// The short screen between two matches: releases the last opponent's skill animations, loads
// the next opponent's, and opens the match about a second later.
class FyLoadingScene : public engine::Layer {
public:
    static engine::Scene* createScene();
    static FyLoadingScene* create();

    bool init() override;
    void update(float dt) override;

    int getFrameCounter() const { return m_nFrameCounter; }

    const char* typeName() const override { return "FyLoadingScene"; }

    // The frame on which the counter reaches this opens the match.
    static constexpr int kOpenAtCount = 60;

private:
    FyLoadingScene() = default;
    void releaseOpponentSkill();
    void loadOpponentSkill();

    int m_nFrameCounter = 0;
};
