#pragma once

#include "engine/scene/MenuItem.h"

namespace engine {
class Sprite;
}

// A menu item showing one picture that grows while pressed, or shrinks when made as
// shrinking, so a button answers the finger without a second picture.
class FyMenuItemScale : public engine::MenuItem {
public:
    static FyMenuItemScale* create(engine::Sprite* sprite, engine::Ref* target,
                                   engine::SEL_MenuHandler selector, bool shrink);
    static FyMenuItemScale* create(engine::Sprite* sprite, bool shrink);

    virtual bool initWithSprite(engine::Sprite* sprite, engine::Ref* target, engine::SEL_MenuHandler selector,
                                bool shrink);

    void selected() override;
    void unselected() override;

    engine::Sprite* getSprite() const { return m_pSprite; }
    float getPressedScale() const { return m_fPressedScale; }

    const char* typeName() const override { return "FyMenuItemScale"; }

    static constexpr float kShrinkScale = 0.9f;
    static constexpr float kGrowScale = 1.1f;

protected:
    FyMenuItemScale() = default;

    engine::Sprite* m_pSprite = nullptr;  // a child of the item
    float m_fPressedScale = kGrowScale;
};
