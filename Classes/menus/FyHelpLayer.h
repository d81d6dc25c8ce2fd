#pragma once

#include "FyModalLayer.h"

namespace engine {
class LabelTTF;
class LayerColor;
class MenuItemSprite;
class Sprite;
}  // namespace engine

// The help picture: it grows in over a dimmed window, with the controls of the device the
// player used last written on it and a close button in its corner. The close button, Enter on
// it, or the first touch anywhere shrinks it away and removes the dialog. Touches while it
// closes are taken and ignored.
class FyHelpLayer : public FyModalLayer {
public:
    static FyHelpLayer* create();
    bool init() override;

    bool onTouchBegan(engine::Touch* touch) override;
    // Removes the dialog from its parent.
    void deleteMe();

    bool isClosing() const { return m_bClosing; }
    engine::Sprite* getPicture() const { return m_pPicture; }
    engine::MenuItemSprite* getCloseItem() const { return m_pCloseItem; }
    engine::LabelTTF* getText() const { return m_pText; }

    const char* typeName() const override { return "FyHelpLayer"; }

protected:
    FyHelpLayer() = default;
    void onClickClose(engine::Ref* sender);
    void close();

    engine::LayerColor* m_pShade = nullptr;
    engine::Sprite* m_pPicture = nullptr;
    engine::MenuItemSprite* m_pCloseItem = nullptr;
    engine::LabelTTF* m_pText = nullptr;
    bool m_bClosing = false;
};
