#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/SdlInput.h"

struct SDL_Window;

namespace engine {

class ApplicationDelegate;
class SdlRenderer;

struct ApplicationConfig {
    // No window: one frame per loop turn, as fast as they run, no sound device. Also taken
    // when there is no display.
    bool headless = false;
    bool fullscreen = false;
    // Stop after this many frames; 0 runs until the window is closed or the director ends.
    // Headless, the turns spent stopped in the background count as frames.
    unsigned long maxFrames = 0;
    // The last frame is saved here as PNG (drawn offscreen, in either mode).
    std::string screenshotPath;
    // The window's title; the program passes its name.
    std::string title;
    // The window's first size; also the frame size of a headless run.
    Size windowSize{1136, 640};
    // Run around every frame (a recorder or a replay, a clock that moves by frames).
    std::function<void()> beforeFrame;
    std::function<void()> afterFrame;
    // False: this turn runs no frame and draws nothing new (an online match waiting for its
    // peer's input); asked before every frame.
    std::function<bool()> frameReady;
    // False while a replay plays: keys, the mouse, fingers and controllers are not heard.
    bool deviceInput = true;
};

// The desktop platform: SDL, the window and its renderer, input, and the main loop that runs
// the director in fixed frames (see FramePacer) and tells the delegate about launching and
// going to the background and back.
class Application {
public:
    Application(ApplicationDelegate& delegate, ApplicationConfig config);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application inside `run`, or null.
    static Application* getInstance();

    // Runs until quit; the exit code: 0, or 1 when launching or the screenshot failed.
    // The director is dropped at the end, with every scene.
    int run();
    // Ends the loop after the current frame; run then returns the code (a failed screenshot
    // still makes it 1).
    void quit(int exitCode = 0) {
        m_quitRequested = true;
        m_exitCode = exitCode;
    }

    bool isHeadless() const { return m_config.headless; }
    bool isInBackground() const { return m_inBackground; }
    unsigned long framesRun() const { return m_framesRun; }
    SDL_Window* window() const { return m_window; }
    bool isFullscreen() const;
    void setFullscreen(bool fullscreen);
    void toggleFullscreen() { setFullscreen(!isFullscreen()); }

    // The first window's size: `wanted`, shrunk with its aspect kept to at most `share` of the
    // display's usable area (`usable`; nothing is shrunk when it is unknown).
    static Size fitWindowToDisplay(const Size& wanted, const Size& usable, float share = 0.9f);

    // What the platform does on minimise/restore and on the system's background events.
    void enterBackground();
    void enterForeground();

private:
    bool startSdl();
    bool openWindow();
    void closeWindow();
    void switchToHeadless(const char* why);
    void pumpEvents();
    void handleEvent(const SDL_Event& event);
    void handleWindowEvent(const SDL_WindowEvent& event);
    void runFrames(int count);
    void loopHeadless();
    void loopWindowed();
    bool frameLimitReached() const;
    bool shouldStop() const;
    bool saveScreenshot();

    ApplicationDelegate& m_delegate;
    ApplicationConfig m_config;
    SDL_Window* m_window = nullptr;
    std::unique_ptr<SdlRenderer> m_renderer;
    SdlInput m_input;
    FramePacer m_pacer;
    unsigned long m_framesRun = 0;
    unsigned long m_framesStopped = 0;  // headless turns while the loop was stopped
    bool m_quitRequested = false;
    int m_exitCode = 0;
    bool m_inBackground = false;
    bool m_sdlStarted = false;
};

}  // namespace engine
