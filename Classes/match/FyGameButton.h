#pragma once

#include "engine/scene/MenuItem.h"
#include "match/FyButtonType.h"

namespace engine {
class Sprite;
}

// One button of the pad: a picture, and optionally a second one shown while held. Without the
// second picture the first shrinks a little while held.
class FyGameButton : public engine::MenuItem {
public:
    static FyGameButton* create(engine::Sprite* normal, engine::Sprite* pressed);
    static FyGameButton* create(engine::Sprite* normal) { return create(normal, nullptr); }
    bool initButton(engine::Sprite* normal, engine::Sprite* pressed);

    void setButtonType(ButtonType type) { m_nButtonType = type; }
    ButtonType getButtonType() const { return m_nButtonType; }

    void selected() override;
    void unselected() override;

    // A button of the side another program plays online is kept (its state is the rules') but
    // not drawn.
    void setDrawn(bool drawn) { m_bDrawn = drawn; }
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform,
               uint8_t parentOpacity, const engine::Color3B& parentColor) override;

    engine::Sprite* getNormalSprite() const { return m_pNormalSprite; }
    engine::Sprite* getPressedSprite() const { return m_pPressedSprite; }
    const char* typeName() const override { return "FyGameButton"; }

    static constexpr float kPressedScale = 0.9f;

protected:
    FyGameButton() = default;

private:
    engine::Sprite* m_pNormalSprite = nullptr;   // a child
    engine::Sprite* m_pPressedSprite = nullptr;  // a child, or null
    ButtonType m_nButtonType = BTN_DIR1;
    bool m_bDrawn = true;
};
