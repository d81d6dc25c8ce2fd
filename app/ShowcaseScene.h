#pragma once

#include "engine/runtime/KeypadDispatcher.h"
#include "engine/runtime/TouchDelegate.h"
#include "engine/scene/Scene.h"

namespace engine {
class LabelAtlas;
class MotionStreak;
class ProgressTimer;
class LabelTTF;
class Sprite;
}  // namespace engine

// What the program shows until the game's screens exist: the engine's node kinds side by side
// (pictures from the generated art when it is there, else drawn here), the three label kinds,
// and input: taps are logged, the back key logs "back key" and a second press ends the program.
class ShowcaseScene : public engine::Scene, public engine::KeypadDelegate, public engine::TouchDelegate {
public:
    static engine::Scene* createScene();
    static ShowcaseScene* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    void keyBackClicked() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    const char* typeName() const override { return "ShowcaseScene"; }
    int backPresses() const { return m_backPresses; }

private:
    ShowcaseScene() = default;
    void addBackground();
    void addSprites();
    void addLabels();
    void addWidgets();
    void addProgressBar();
    void addStreak();
    void addSpotlight();

    engine::Sprite* m_shuttle = nullptr;
    engine::MotionStreak* m_streak = nullptr;
    engine::ProgressTimer* m_progress = nullptr;
    engine::LabelAtlas* m_frameCounter = nullptr;
    engine::LabelTTF* m_status = nullptr;
    unsigned long m_frames = 0;
    int m_backPresses = 0;
};
