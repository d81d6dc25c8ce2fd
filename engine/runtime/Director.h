#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class ActionManager;
class Clock;
class KeypadDispatcher;
class MenuFocus;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;

// How the design area fills the frame. ExactFit stretches x and y apart to cover it all;
// ShowAll scales both alike by the larger factor that still fits, centred, and leaves bars
// (letterbox or pillarbox) where the frame's aspect differs.
enum class ResolutionPolicy { ExactFit, ShowAll };

// What the player used last: a finger or the mouse, the keyboard, or a game controller. Texts
// that name controls follow it.
enum class InputDevice { Touch, Keyboard, Controller };

// The frame pixels (top-left origin) that show the design area; under ShowAll the origin and
// size are whole pixels, so the bars are crisp and mapping back is exact.
Rect designViewport(const Size& design, const Size& frame, ResolutionPolicy policy);

// Runs the scenes and the frame. One frame, in this order: input (already dispatched by the
// platform before `mainLoopStep`), scheduler (per-frame updates by priority, then timers),
// actions, a pending scene change, drawing, autorelease pool drain. What is started from input
// counts its time from this frame; what is started inside the frame counts from the next.
//
// The game advances in fixed frames of the animation interval (1/60 s by default); the frame
// time passed to updates is always that interval, so the game plays the same on any machine.
class Director : public Ref {
public:
    static Director* getInstance();
    // The director if one exists, without making one (for objects going away at shutdown).
    static Director* existingInstance();
    // Ends the running scenes and drops every service (tests start afresh with this).
    static void destroyInstance();

    // --- scenes ----------------------------------------------------------------------------
    // The first scene; it enters at once.
    void runWithScene(Scene* scene);
    // Swaps the running scene for `scene` at the end of the current frame's updates.
    void replaceScene(Scene* scene);
    // The same through a fade to `color` and back over `duration` seconds. While it runs,
    // touches reach neither scene. Replacing the scene again before it ends takes the scene
    // that was fading in off the stage too.
    void replaceSceneWithFade(Scene* scene, float duration = 1.0f, const Color3B& color = Color3B::BLACK);
    // Suspends the running scene and runs `scene` above it; `popScene` goes back.
    void pushScene(Scene* scene);
    void popScene();
    Scene* getRunningScene() const { return m_runningScene; }
    unsigned sceneStackSize() const { return static_cast<unsigned>(m_sceneStack.size()); }

    // --- the frame -------------------------------------------------------------------------
    // Runs one frame with the animation interval as the frame time.
    void mainLoopStep();
    float getAnimationInterval() const { return m_animationInterval; }
    void setAnimationInterval(float interval);
    float getDeltaTime() const { return m_animationInterval; }
    unsigned long getTotalFrames() const { return m_totalFrames; }
    void setDisplayStats(bool display) { m_displayStats = display; }
    bool isDisplayStats() const { return m_displayStats; }

    // The platform loop asks these: a stopped loop runs no frames (background), an ended one
    // quits.
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }
    void end() { m_ended = true; }
    bool isEnded() const { return m_ended; }
    void restart();

    // --- sizes -----------------------------------------------------------------------------
    void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return m_frameSize; }
    void setDesignResolutionSize(float width, float height,
                                 ResolutionPolicy policy = ResolutionPolicy::ExactFit);
    const Size& getDesignResolutionSize() const { return m_designSize; }
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    // The window in design units: the whole design area under either policy.
    Size getWinSize() const { return m_designSize; }
    Size getVisibleSize() const { return m_designSize; }
    Vec2 getVisibleOrigin() const { return Vec2(); }
    // The frame pixels that show the design area (all of them under exact fit).
    Rect getViewport() const { return designViewport(m_designSize, m_frameSize, m_policy); }
    // Window pixel (top-left origin) to design point (bottom-left origin), through the
    // viewport; a pixel in a bar gives a point outside the design area.
    Vec2 convertWindowToDesign(const Vec2& pixel) const;

    // --- services --------------------------------------------------------------------------
    Scheduler* getScheduler() const { return m_scheduler; }
    ActionManager* getActionManager() const { return m_actionManager; }
    TouchDispatcher* getTouchDispatcher() const { return m_touchDispatcher; }
    KeypadDispatcher* getKeypadDispatcher() const { return m_keypadDispatcher; }
    // The keys' focus over the menus; it hears every key after the screens.
    MenuFocus* getMenuFocus() const { return m_menuFocus.get(); }
    // The device of the last touch or key press (touch until one of them is heard).
    InputDevice getLastInputDevice() const { return m_lastInputDevice; }

    // Drawing happens only when a renderer is set (none in plain headless runs).
    void setRenderer(Renderer* renderer) { m_renderer = renderer; }
    // When set, the frame that replaces the scene ends by dropping the cached pictures nothing
    // shows any more (but those the texture cache was told to keep): a screen's own pictures go
    // with it instead of staying decoded after it.
    void setDropsUnusedPicturesOnSceneChange(bool drops) { m_dropsUnusedPictures = drops; }
    Renderer* getRenderer() const { return m_renderer; }

    // Time of day; a manual clock makes runs repeatable. The director does not own it.
    void setClock(Clock* clock);
    const Clock& getClock() const;
    // The clock set with setClock, or null while the system's keeps the time.
    Clock* getClockOverride() const { return m_clock; }

    // The platform's text input: on while a text field is being edited (an input method may
    // then show), and its clipboard. Without one (headless, tests) text still arrives through
    // the keypad dispatcher, and the clipboard is empty.
    struct TextInputPlatform {
        std::function<void(bool active)> setActive;
        std::function<std::string()> clipboard;
    };
    void setTextInputPlatform(TextInputPlatform platform) { m_textInput = std::move(platform); }
    void setTextInputActive(bool active);
    bool isTextInputActive() const { return m_textInputActive; }
    std::string clipboardText() const {
        return m_textInput.clipboard ? m_textInput.clipboard() : std::string();
    }

private:
    Director();
    ~Director() override;
    void applyPendingScene();
    void setRunningScene(Scene* scene);

    Scheduler* m_scheduler = nullptr;
    ActionManager* m_actionManager = nullptr;
    TouchDispatcher* m_touchDispatcher = nullptr;
    KeypadDispatcher* m_keypadDispatcher = nullptr;
    Renderer* m_renderer = nullptr;
    Clock* m_clock = nullptr;
    std::unique_ptr<Clock> m_systemClock;
    std::unique_ptr<MenuFocus> m_menuFocus;
    InputDevice m_lastInputDevice = InputDevice::Touch;
    TextInputPlatform m_textInput;
    bool m_textInputActive = false;

    Scene* m_runningScene = nullptr;
    Scene* m_nextScene = nullptr;
    bool m_popPending = false;
    bool m_dropsUnusedPictures = false;
    bool m_sceneChanged = false;
    std::vector<Scene*> m_sceneStack;

    float m_animationInterval = 1.0f / 60.0f;
    unsigned long m_totalFrames = 0;
    bool m_displayStats = false;
    bool m_animating = true;
    bool m_ended = false;
    Size m_frameSize{1136, 640};
    Size m_designSize{1136, 640};
    ResolutionPolicy m_policy = ResolutionPolicy::ExactFit;
};

}  // namespace engine
