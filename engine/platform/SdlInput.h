#pragma once

#include <SDL_events.h>
#include <SDL_keycode.h>

#include <cstdint>
#include <map>

#include "engine/base/Geometry.h"
#include "engine/platform/SdlGameController.h"
#include "engine/runtime/KeyCode.h"

namespace engine {

class Touch;

// The engine's key for an SDL key; Unknown for keys the game does not use. Escape stays
// Escape and the Android back key becomes Back: the keypad dispatcher raises the back key for
// both.
KeyCode keyCodeFromSdl(SDL_Keycode key);

// Turns SDL input events into the director's touches and keys. The mouse's left button is the
// single touch with id 0; touch-screen fingers are touches with ids from 1, reused once lifted.
// Window pixels (and SDL's normalised finger positions) are mapped to design units with the
// director's frame size, so it must follow the window's size. The mouse wheel goes to the
// scroll view under the pointer.
class SdlInput {
public:
    static constexpr int kMouseTouchId = 0;

    SdlInput() = default;
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Dispatches `event` when it is input; false for every other event.
    bool handleEvent(const SDL_Event& event);
    // Cancels every touch that is down (focus lost, background).
    void cancelAllTouches();
    unsigned activeTouchCount() const { return static_cast<unsigned>(m_touches.size()); }
    const SdlGameController& controllers() const { return m_controllers; }
    // Before the controller subsystem stops.
    void closeControllers() { m_controllers.closeAll(); }

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    void mouseButton(const SDL_MouseButtonEvent& event);
    void mouseMotion(const SDL_MouseMotionEvent& event);
    void mouseWheel(const SDL_MouseWheelEvent& event);
    void finger(const SDL_TouchFingerEvent& event);
    void key(const SDL_KeyboardEvent& event);

    void begin(int id, const Vec2& pixel);
    void move(int id, const Vec2& pixel);
    void finish(int id, const Vec2& pixel, Phase phase);
    void dispatch(Phase phase, Touch* touch);
    int touchIdForFinger(SDL_FingerID finger, bool allocate);

    std::map<int, Touch*> m_touches;  // retained while down
    std::map<SDL_FingerID, int> m_fingerTouchIds;
    SdlGameController m_controllers;
};

}  // namespace engine
