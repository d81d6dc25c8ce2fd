#pragma once

#include <cstdint>

#include "engine/runtime/TouchDelegate.h"
#include "engine/scene/LayerColor.h"

namespace engine {
class TouchDispatcher;
}

// The base of every dialog: a colour layer (transparent unless told) that takes every touch
// at its priority from the moment it is initialised, so nothing under it reacts while it is
// shown. Dialogs use -129, one step ahead of ordinary menus; their own menus register later
// (when they enter the stage) and so are asked before the dialog at an equal priority.
// Leaving the stage unregisters it for good: entering again does not register again.
class FyModalLayer : public engine::LayerColor {
public:
    static constexpr int kDialogPriority = -129;
    static constexpr uint8_t kDialogDimOpacity = 200;

    ~FyModalLayer() override;

    using engine::LayerColor::initWithColor;
    // Initialises the colour layer and registers the swallowing touch handler.
    bool initWithColor(const engine::Color4B& color, float width, float height) override;
    // The dialogs' look: the whole window under black at opacity 200.
    bool initDimmed();
    void onExit() override;

    // Claims every touch; dialogs that react to touches override it.
    bool onTouchBegan(engine::Touch* touch) override;
    // Takes every wheel turn while shown, so the screen under the dialog keeps still; a dialog
    // that turns its own pages with it overrides this.
    bool onMouseWheel(const engine::Vec2& location, const engine::Vec2& notches) override;

    bool isTouchRegistered() const { return m_bTouchRegistered; }
    int getModalPriority() const { return m_nModalPriority; }

    const char* typeName() const override { return "FyModalLayer"; }

protected:
    explicit FyModalLayer(int touchPriority = kDialogPriority);
    void unregisterTouches();

private:
    // Stands in for the layer at the dispatcher. The dispatcher holds no reference to it, so
    // a dialog that is never shown, or whose initialiser fails, is freed as usual and takes
    // its registration with it.
    class TouchGate : public engine::TouchDelegate {
    public:
        explicit TouchGate(FyModalLayer* owner) : m_owner(owner) {}
        bool onTouchBegan(engine::Touch* touch) override;
        void onTouchMoved(engine::Touch* touch) override;
        void onTouchEnded(engine::Touch* touch) override;
        void onTouchCancelled(engine::Touch* touch) override;
        bool blocksTouchesBelow() const override { return true; }
        bool onMouseWheel(const engine::Vec2& location, const engine::Vec2& notches) override;

    private:
        FyModalLayer* m_owner;
    };

    int m_nModalPriority;
    bool m_bTouchRegistered = false;
    engine::TouchDispatcher* m_pDispatcher = nullptr;  // retained while registered
    TouchGate m_touchGate{this};
};
