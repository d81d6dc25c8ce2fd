#pragma once

#include "engine/scene/MenuItem.h"

namespace engine {

// A menu item shown by a text label (any node): the label grows a little while pressed and
// takes the disabled colour while the item is disabled. The item's size is the label's.
class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label);
    static MenuItemLabel* create(Node* label, Ref* target, SEL_MenuHandler selector);
    static MenuItemLabel* create(Node* label, const Callback& callback);

    virtual bool initWithLabel(Node* label, Ref* target, SEL_MenuHandler selector);

    Node* getLabel() const { return m_label; }
    void setLabel(Node* label);
    void setDisabledColor(const Color3B& color);
    const Color3B& getDisabledColor() const { return m_disabledColor; }

    void selected() override;
    void unselected() override;
    void activate() override;
    void setEnabled(bool enabled) override;

    const char* typeName() const override { return "MenuItemLabel"; }

    static constexpr float kPressedZoom = 1.2f;
    static constexpr float kZoomDuration = 0.1f;

protected:
    MenuItemLabel() = default;
    void zoomTo(float scale);

    Node* m_label = nullptr;
    Color3B m_disabledColor{126, 126, 126};
    Color3B m_enabledColor = Color3B::WHITE;
    float m_originalScale = 1.0f;
    bool m_zoomed = false;
};

}  // namespace engine
