#pragma once

#include "engine/platform/ApplicationDelegate.h"

// Starts the engine showcase: the program's first scene until the game's own start-up exists.
class ShowcaseApp : public engine::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
