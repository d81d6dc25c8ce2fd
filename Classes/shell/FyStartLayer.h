#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}

// The splash: the logo and the legal notices for one second after launch, then the resource
// loader that opens the main menu.
class FyStartLayer : public engine::Layer {
public:
    static engine::Scene* createScene();
    static FyStartLayer* create();

    bool init() override;
    void onEnterTransitionDidFinish() override;

    const char* typeName() const override { return "FyStartLayer"; }

    static constexpr float kSplashSeconds = 1.0f;

private:
    void addNotices();
    void startGame(float dt);
};
