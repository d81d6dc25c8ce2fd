#pragma once

#include "engine/runtime/KeypadDispatcher.h"
#include "engine/runtime/TouchDelegate.h"
#include "engine/scene/Node.h"

namespace engine {

// How a touch-enabled layer takes touches: the whole set of each phase at once (multi-touch),
// or one touch at a time with the right to claim and swallow it (targeted).
enum class TouchMode { AllAtOnce, OneByOne };

// A window-sized node that can take touches and keys. While it is on the stage and enabled it
// is registered with the director's touch dispatcher (and keypad dispatcher); switching a flag
// while on the stage registers or unregisters at once. A layer registers before its children
// enter, so a child with the same priority registers later and is asked first.
class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    static Layer* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;

    // --- touches ---------------------------------------------------------------------------
    // Registers this layer with its mode, priority and swallow flag; override to register
    // differently.
    virtual void registerWithTouchDispatcher();
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return m_touchMode; }
    // Lower numbers are asked first. Changing it keeps the layer's place among equal priorities.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return m_touchPriority; }
    // Only for the one-by-one mode: a claimed touch is hidden from every handler after this one.
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return m_swallowsTouches; }

    // --- keys ------------------------------------------------------------------------------
    // The back key (and the menu key) reach every enabled layer on the stage, the most recently
    // enabled first; a layer shown over another switches the one below off while it is shown.
    virtual void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return m_keypadEnabled; }

    const char* typeName() const override { return "Layer"; }

protected:
    Layer();
    void unregisterWithTouchDispatcher();
    // Registers again so that a change of mode or swallow flag takes effect.
    void reregisterIfNeeded();

    bool m_touchEnabled = false;
    TouchMode m_touchMode = TouchMode::AllAtOnce;
    int m_touchPriority = 0;
    bool m_swallowsTouches = true;
    bool m_keypadEnabled = false;
};

}  // namespace engine
