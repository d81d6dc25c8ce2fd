#pragma once

#include "FyModalLayer.h"

namespace engine {
class LayerColor;
class Sprite;
}  // namespace engine

// The help picture: it grows in over a dimmed window, and the first touch anywhere shrinks it
// away and removes the dialog. Touches while it closes are taken and ignored.
class FyHelpLayer : public FyModalLayer {
public:
    static FyHelpLayer* create();
    bool init() override;

    bool onTouchBegan(engine::Touch* touch) override;
    // Removes the dialog from its parent.
    void deleteMe();

    bool isClosing() const { return m_bClosing; }
    engine::Sprite* getPicture() const { return m_pPicture; }

    const char* typeName() const override { return "FyHelpLayer"; }

protected:
    FyHelpLayer() = default;

    engine::LayerColor* m_pShade = nullptr;
    engine::Sprite* m_pPicture = nullptr;
    bool m_bClosing = false;
};
