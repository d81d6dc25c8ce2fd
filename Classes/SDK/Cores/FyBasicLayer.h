#pragma once

#include "engine/scene/Layer.h"

// A plain window-sized layer that takes every touch reaching it while it is on the stage, at
// its own priority, so whatever lies under it stays still. It also keeps the window's size,
// centre and scale against the 960 x 640 layout the screens were drawn for.
class FyBasicLayer : public engine::Layer {
public:
    bool onTouchBegan(engine::Touch* touch) override;
    // It claims every touch that reaches it.
    bool blocksTouchesBelow() const override { return true; }

    const engine::Size& getWinSize() const { return m_winSize; }
    const engine::Vec2& getWinCenter() const { return m_winCenter; }
    float getScaleFactorX() const { return m_fScaleFactorX; }
    float getScaleFactorY() const { return m_fScaleFactorY; }

    const char* typeName() const override { return "FyBasicLayer"; }

protected:
    // Registers when it enters the stage (targeted, swallowing) and leaves when it exits.
    explicit FyBasicLayer(int touchPriority);

    engine::Size m_winSize;
    engine::Vec2 m_winCenter;
    float m_fScaleFactorX = 1.0f;  // window width / 960
    float m_fScaleFactorY = 1.0f;  // window height / 640
};
