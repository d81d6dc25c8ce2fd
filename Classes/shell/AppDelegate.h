#pragma once

#include "engine/base/Geometry.h"
#include "engine/platform/ApplicationDelegate.h"
#include "engine/runtime/Director.h"

namespace engine {
class Scene;
}

// The game's side of the application's life: fixes the design resolution and the language of
// localised files at launch, runs the splash, pauses sound in the background, and releases the
// game's singletons at the end.
class AppDelegate : public engine::ApplicationDelegate {
public:
    AppDelegate() = default;
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The design size for a frame of `width` x `height` pixels: the first of 1024 x 768,
    // 960 x 640, 1066 x 640 whose aspect ratio (plus a small margin) is not exceeded, else
    // 1136 x 640.
    static engine::Size chooseDesignResolution(float width, float height);

    // How the design area fills the frame. The phone fills its screen exactly (the default);
    // a desktop window, which the user resizes, keeps the design aspect with bars.
    void setResolutionPolicy(engine::ResolutionPolicy policy) { m_policy = policy; }

protected:
    // What runs once the director is set up: by default the first scene. A program that plays
    // with no scene at all (a simulation) starts its own here; false ends the launch.
    virtual bool launch();
    // The splash; a program that starts elsewhere (straight into a match) says so here.
    virtual engine::Scene* createFirstScene();

private:
    static void resetLaunchKeys();

    engine::ResolutionPolicy m_policy = engine::ResolutionPolicy::ExactFit;
};
