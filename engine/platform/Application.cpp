/*
 * Brings SDL, the window and its renderer up, drives the director frame by frame, and takes
 * everything down again. `run` starts SDL, tries the window and falls back to headless, tells the
 * director its frame size, lets the delegate launch, then loops until `shouldStop`. Both loops
 * pump events first and end in `runFrames`; the windowed one asks the pacer how many frames are
 * due, the headless one runs one per turn. Teardown order matters: the screenshot needs the
 * running scene, and the renderer must leave the director before it is destroyed.
 */
#include "engine/platform/Application.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/ApplicationDelegate.h"
#include "engine/platform/AudioEngine.h"
#include "engine/render/SdlRenderer.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// Set when `run` begins and cleared when it ends; the destructor clears it too, for a run that
// returned early.
Application* s_running = nullptr;

// The real clock paces the window loop only; the game itself sees fixed frames.
double monotonicNow() {
    static SystemClock clock;
    return clock.monotonicSeconds();
}

// Drivers that draw nowhere: running on them is running headless.
bool isInvisibleVideoDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL gives no driver name until video is initialised, so this is asked after that, in
    // `openWindow`.
    return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

}  // namespace

Application::Application(ApplicationDelegate& delegate, ApplicationConfig config)
    : m_delegate(delegate), m_config(std::move(config)) {}

Application::~Application() {
    closeWindow();
    // Only what this class started: the audio engine closes its own device.
    m_input.closeControllers();
    // Each quit undoes one init. The SDL_WasInit tests skip controllers or video that never
    // started, or that `switchToHeadless` has already shut down.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) && m_sdlStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (SDL_WasInit(SDL_INIT_VIDEO) && m_sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (m_sdlStarted) SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER);
    if (s_running == this) s_running = nullptr;
}

Application* Application::getInstance() {
    return s_running;
}

// --- start-up ------------------------------------------------------------------------------

bool Application::startSdl() {
    // Fingers arrive as finger events; mouse events made from them would touch twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Video is left out here: `openWindow` starts it separately, so a machine without a display
    // still gets events and timers for a headless run.
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        log("SDL: can't start (%s)", SDL_GetError());
        return false;
    }
    m_sdlStarted = true;
    return true;
}

// Reached from any failing step of `openWindow`, so it copes with a window or renderer that does
// not exist yet. The window goes before the video subsystem that owns it, and the flag set last is
// what `run` reads to choose the loop and the sound backend.
void Application::switchToHeadless(const char* why) {
    log("Video: %s, running headless", why);
    closeWindow();
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_config.headless = true;
}

// False means the application has already been switched to headless, so the caller has nothing to
// undo.
bool Application::openWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::string why = std::string("no display (") + SDL_GetError() + ")";
        switchToHeadless(why.c_str());
        return false;
    }
    if (isInvisibleVideoDriver()) {
        switchToHeadless("no display (video driver is dummy)");
        return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | (m_config.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // A centred window opens on the first display; it must fit there, corners and all.
    Size usable;
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(0, &bounds) == 0) {
        usable = Size(static_cast<float>(bounds.w), static_cast<float>(bounds.h));
    } else {
        log("Video: display size unknown (%s)", SDL_GetError());
    }
    // If the display query failed, `usable` keeps its default and the configured size is meant to
    // be used as it is.
    const Size size = fitWindowToDisplay(m_config.windowSize, usable);
    m_window = SDL_CreateWindow(m_config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                static_cast<int>(size.width), static_cast<int>(size.height), flags);
    if (!m_window) {
        std::string why = std::string("can't open a window (") + SDL_GetError() + ")";
        switchToHeadless(why.c_str());
        return false;
    }
    m_renderer = std::make_unique<SdlRenderer>(m_window);
    if (!m_renderer->isValid()) {
        switchToHeadless("can't draw into the window");
        return false;
    }
    // The director gets the renderer only once it has proved valid; until then a failure can drop
    // it without the director having seen it.
    Director::getInstance()->setRenderer(m_renderer.get());
    // Controllers only with a window: a headless run hears nothing but its own input.
    // Each controller already plugged in arrives as an added event.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) log("Controller: none (%s)", SDL_GetError());
    return true;
}

// The smallest of three factors wins, and the 1.0 among them keeps a small window from being
// enlarged. With 1136x640 wanted on a usable 1024x728 and a share of 0.9, the width allows 921.6 /
// 1136 = 0.811 and the height 655.2 / 640 = 1.02, so the result is 921x519. Rounding down keeps
// both sides inside the limit.
Size Application::fitWindowToDisplay(const Size& wanted, const Size& usable, float share) {
    if (wanted.width <= 0 || wanted.height <= 0 || usable.width <= 0 || usable.height <= 0) return wanted;
    const float scale =
        std::min({1.0f, usable.width * share / wanted.width, usable.height * share / wanted.height});
    if (scale >= 1.0f) return wanted;
    return Size(std::floor(wanted.width * scale), std::floor(wanted.height * scale));
}

// Can be called repeatedly: after the first call both pointers are null and the director is not
// even asked for. The renderer draws into the window, so it is destroyed first.
void Application::closeWindow() {
    if (m_renderer && Director::getInstance()->getRenderer() == m_renderer.get()) {
        Director::getInstance()->setRenderer(nullptr);
    }
    m_renderer.reset();
    if (m_window) SDL_DestroyWindow(m_window);
    m_window = nullptr;
}

// --- the loop ------------------------------------------------------------------------------

int Application::run() {
    s_running = this;
    if (!startSdl()) return 1;
    Director* director = Director::getInstance();
    Size frame = m_config.windowSize;
    // A failed `openWindow` leaves `frame` at the configured size and sets the headless flag,
    // which is why the flag is tested again below.
    if (!m_config.headless && openWindow()) {
        int width = 0;
        int height = 0;
        // The real size can differ from the configured one: the window may have been shrunk to fit
        // or opened full screen.
        SDL_GetWindowSize(m_window, &width, &height);
        frame = Size(static_cast<float>(width), static_cast<float>(height));
    }
    if (m_config.headless) {
        // Chosen before the delegate launches, so that no sound played during launch opens a
        // device.
        AudioEngine::getInstance()->useSilentBackend("headless run");
    } else {
        // Open the device now, so the first sound does not wait for it.
        AudioEngine::getInstance()->backendName();
    }
    // The delegate builds its first scene for this size, so it must be set before launching.
    director->setFrameSize(frame);
    // SDL starts with text input on; it is only wanted while a text field is edited.
    if (m_window) SDL_StopTextInput();
    // Both callbacks check the window when they are called, so in a headless run text input does
    // nothing and the clipboard reads as empty.
    director->setTextInputPlatform({[this](bool active) {
                                        if (!m_window) return;
                                        if (active) {
                                            SDL_StartTextInput();
                                        } else {
                                            SDL_StopTextInput();
                                        }
                                    },
                                    [this]() -> std::string {
                                        if (!m_window || !SDL_HasClipboardText()) return {};
                                        // SDL hands over a buffer that the caller must free, so
                                        // the text is copied out first.
                                        char* text = SDL_GetClipboardText();
                                        std::string copy = text ? text : "";
                                        SDL_free(text);
                                        return copy;
                                    }});

    if (!m_delegate.applicationDidFinishLaunching()) {
        log("Application: launching failed");
        Director::destroyInstance();
        return 1;
    }
    if (m_config.headless) {
        loopHeadless();
    } else {
        loopWindowed();
    }
    // Taken while the director still has its running scene. With no path set nothing is drawn and
    // the result counts as good.
    bool screenshotOk = m_config.screenshotPath.empty() || saveScreenshot();
    closeWindow();
    Director::destroyInstance();
    s_running = nullptr;
    // A failed screenshot overrides the code given to `quit`.
    return screenshotOk ? m_exitCode : 1;
}

// With `maxFrames` 100, 90 frames run and 10 stopped turns reach the limit. Zero means no limit.
bool Application::frameLimitReached() const {
    return m_config.maxFrames != 0 && m_framesRun + m_framesStopped >= m_config.maxFrames;
}

bool Application::shouldStop() const {
    return m_quitRequested || Director::getInstance()->isEnded() || frameLimitReached();
}

// Deterministic: one frame per turn, no waiting, whatever the machine's speed. A turn while
// the loop is stopped (background) still counts towards the frame limit, so a run always ends.
void Application::loopHeadless() {
    while (!shouldStop()) {
        pumpEvents();
        // Tested again because an event just handled may have asked to quit; otherwise one more
        // frame would run.
        if (shouldStop()) break;
        if (m_config.frameReady && !m_config.frameReady()) {
            // Waiting for readiness counts towards neither total; the short sleep keeps the wait
            // from spinning.
            SDL_Delay(1);
        } else if (Director::getInstance()->isAnimating()) {
            runFrames(1);
        } else {
            ++m_framesStopped;
        }
    }
}

void Application::loopWindowed() {
    // Time spent launching must not be owed as frames, so pacing starts from here.
    m_pacer.reset(monotonicNow());
    while (!shouldStop()) {
        pumpEvents();
        if (shouldStop()) break;
        Director* director = Director::getInstance();
        double interval = director->getAnimationInterval();
        if (!director->isAnimating()) {
            // Background: nothing runs, and the time away is not owed afterwards.
            SDL_WaitEventTimeout(nullptr, 100);
            // The wait above is given no event to fill, so what woke it stays queued for
            // `pumpEvents` on the next turn.
            m_pacer.reset(monotonicNow());
            continue;
        }
        int due = m_pacer.framesDue(monotonicNow(), interval);
        if (due == 0) {
            // Rounded down to whole milliseconds so the sleep aims to end early, not late: with
            // 0.0069 s left it asks for 6 ms and the next turn checks again.
            SDL_Delay(static_cast<Uint32>(std::floor(m_pacer.secondsUntilNextFrame(interval) * 1000.0)));
            continue;
        }
        runFrames(due);
    }
}

// Runs `count` frames and draws only the last: catching up must not cost a drawing each.
void Application::runFrames(int count) {
    Director* director = Director::getInstance();
    Renderer* renderer = director->getRenderer();
    for (int i = 0; i < count && !shouldStop(); ++i) {
        if (m_config.frameReady && !m_config.frameReady()) {
            // Not owed afterwards: the frames come when the peer's inputs do.
            m_pacer.reset(monotonicNow());
            break;
        }
        // The frame limit can cut a batch short. With `maxFrames` 10, 8 frames run and 3 due, the
        // second is the last one run, so it has to be the one drawn.
        bool last = i == count - 1 || (m_config.maxFrames != 0 && m_framesRun + 1 >= m_config.maxFrames);
        director->setRenderer(last ? renderer : nullptr);
        if (m_config.beforeFrame) m_config.beforeFrame();
        director->mainLoopStep();
        if (m_config.afterFrame) m_config.afterFrame();
        ++m_framesRun;
    }
    // Put back after an early break too; otherwise the director would stay without a renderer.
    director->setRenderer(renderer);
}

// --- events --------------------------------------------------------------------------------

void Application::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
}

// Cases that return keep their event from the input code. Those that break pass it on if device
// input is on, so F11 still switches full screen while a replay plays, and the key is also
// forwarded when input is heard.
void Application::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            m_quitRequested = true;
            return;
        case SDL_APP_WILLENTERBACKGROUND:
            enterBackground();
            return;
        case SDL_APP_DIDENTERFOREGROUND:
            enterForeground();
            return;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event.window);
            return;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) toggleFullscreen();
            break;
        default:
            break;
    }
    if (m_config.deviceInput) m_input.handleEvent(event);
}

void Application::handleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // SDL sends this for changes made by the program as well as by the user, so a switch
            // to full screen updates the frame size here too.
            Director::getInstance()->setFrameSize(
                Size(static_cast<float>(event.data1), static_cast<float>(event.data2)));
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            enterForeground();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A button released outside the window never arrives.
            m_input.cancelAllTouches();
            break;
        default:
            break;
    }
}

// Minimising, hiding and the system's own event can all report the same change; the flag lets the
// delegate hear of it once. Touches are cancelled first, since their releases may never arrive.
void Application::enterBackground() {
    if (m_inBackground) return;
    m_inBackground = true;
    m_input.cancelAllTouches();
    m_delegate.applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (!m_inBackground) return;
    m_inBackground = false;
    m_delegate.applicationWillEnterForeground();
    // Reset after the delegate returns, so neither the time away nor the time it took to resume is
    // owed as frames.
    m_pacer.reset(monotonicNow());
}

bool Application::isFullscreen() const {
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// The wish is stored even without a window, and `openWindow` reads it, so a call before `run`
// decides how the window opens.
void Application::setFullscreen(bool fullscreen) {
    m_config.fullscreen = fullscreen;
    if (!m_window) return;
    if (SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log("Video: can't switch full screen (%s)", SDL_GetError());
    }
}

// --- the last frame as PNG ------------------------------------------------------------------

bool Application::saveScreenshot() {
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    const Size& frame = director->getFrameSize();
    // The scene is drawn afresh into a renderer of its own, which is why this works headless and
    // does not depend on what the window shows.
    std::unique_ptr<SdlRenderer> offscreen = SdlRenderer::createOffscreen(
        static_cast<int>(std::lround(frame.width)), static_cast<int>(std::lround(frame.height)));
    if (!offscreen) return false;
    if (scene) offscreen->drawScene(scene);
    if (!offscreen->saveToPNG(m_config.screenshotPath)) return false;
    log("Screenshot saved to %s", m_config.screenshotPath.c_str());
    return true;
}

}  // namespace engine
