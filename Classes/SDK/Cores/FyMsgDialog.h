#pragma once

#include <string>

#include "FyBasicLayer.h"

namespace engine {
class Menu;
class MenuItemSprite;
class LabelTTF;
class Sprite;
}  // namespace engine

// A message over a dimmed window with one button that closes it ("no money", "locked").
// It takes every touch at its priority; its button sits one step ahead of it.
class FyMsgDialog : public FyBasicLayer {
public:
    // The button is buttonImage + ".png", pressed buttonImage + "_clicked.png".
    static FyMsgDialog* create(const std::string& buttonImage, const std::string& message, int priority);

    virtual bool initWithMessage(const std::string& buttonImage, const std::string& message, int priority);

    engine::Sprite* getBackground() const { return m_pBackground; }
    engine::LabelTTF* getLabel() const { return m_pLabel; }
    engine::Menu* getMenu() const { return m_pMenu; }
    engine::MenuItemSprite* getButton() const { return m_pButton; }

    const char* typeName() const override { return "FyMsgDialog"; }

protected:
    FyMsgDialog();
    void onClickButton(engine::Ref* sender);

    engine::Sprite* m_pBackground = nullptr;
    engine::LabelTTF* m_pLabel = nullptr;
    engine::Menu* m_pMenu = nullptr;
    engine::MenuItemSprite* m_pButton = nullptr;
};
