#pragma once

#include "FyModalLayer.h"

namespace engine {
class DrawNode;
class LabelTTF;
}  // namespace engine

// The tutorial's overlay: dims the whole screen but an open circle round one button, with a
// hint above the circle. Touches inside the circle reach the button below; every other touch
// stops here, and while the dimming is hidden every touch does.
class FyMaskLayer : public FyModalLayer {
public:
    static FyMaskLayer* create();

    bool init() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void setVisible(bool visible) override;

    void drawCircle(float radius, const engine::Vec2& centre);
    void setString(const std::string& text);
    // A box (world units) the hint keeps clear of, player 1 standing over the move buttons:
    // where the hint would cross it, it rises above it. An empty box for none.
    void setLabelClearOf(const engine::Rect& box);

    float getRadius() const { return m_fRadius; }
    const engine::Vec2& getCenter() const { return m_center; }
    engine::LabelTTF* getLabel() const { return m_pLabel; }
    bool isDimmed() const;

    const char* typeName() const override { return "FyMaskLayer"; }

    static constexpr int kCirclePoints = 1000;
    static constexpr float kLabelGap = 30.0f;
    static constexpr float kLabelMargin = 10.0f;  // between the hint and the screen's edge

private:
    FyMaskLayer();
    void placeLabel();

    float m_fRadius = 0.0f;
    engine::Vec2 m_center;
    engine::LayerColor* m_pDimLayer = nullptr;
    engine::DrawNode* m_pStencil = nullptr;
    engine::LabelTTF* m_pLabel = nullptr;
    engine::Rect m_clearOf;
};
