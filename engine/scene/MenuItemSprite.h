#pragma once

#include "engine/scene/MenuItem.h"

namespace engine {

// A menu item shown by up to three pictures (any nodes): normal, selected and disabled. The
// one matching the state is visible; a missing selected or disabled picture falls back to the
// normal one. A disabled item shows its disabled picture, or, without one, the selected
// picture while it is selected. The item's size is the normal picture's; the pictures sit at its bottom-left
// corner. Opacity and colour set on the item pass to the pictures.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected = nullptr, Node* disabled = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Ref* target, SEL_MenuHandler selector);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                  SEL_MenuHandler selector);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, const Callback& callback);

    virtual bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                                      SEL_MenuHandler selector);

    Node* getNormalImage() const { return m_normalImage; }
    Node* getSelectedImage() const { return m_selectedImage; }
    Node* getDisabledImage() const { return m_disabledImage; }
    // Replacing the normal picture also takes its size.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    void setOpacity(uint8_t opacity) override;
    void setColor(const Color3B& color) override;

    const char* typeName() const override { return "MenuItemSprite"; }

protected:
    MenuItemSprite() = default;
    // Puts `image` in place of `slot` as a child (null removes it).
    void replaceImage(Node*& slot, Node* image);
    void updateImagesVisibility();
    bool usesImage(const Node* image) const;

    Node* m_normalImage = nullptr;
    Node* m_selectedImage = nullptr;
    Node* m_disabledImage = nullptr;
};

}  // namespace engine
