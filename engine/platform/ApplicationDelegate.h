#pragma once

namespace engine {

// The game's side of the application's life. The platform calls these on the main loop.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    // The window (or the headless frame) exists and the director knows its frame size; set up
    // and run the first scene. False ends the program.
    virtual bool applicationDidFinishLaunching() = 0;
    // The program was minimised or sent to the background; stop the loop, pause sound.
    virtual void applicationDidEnterBackground() = 0;
    // It is back.
    virtual void applicationWillEnterForeground() = 0;
};

}  // namespace engine
