/*
 * Shows a menu item through up to three child nodes, one for each state. The setters route through
 * replaceImage, which keeps the children in step with the slots, and each change of a slot or of
 * the pressed or enabled flag ends in updateImagesVisibility. That method works out the visible
 * picture afresh from the flags, so the calls may come in any order.
 */
#include "engine/scene/MenuItemSprite.h"

#include "engine/base/Log.h"

namespace engine {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
    return create(normal, selected, disabled, nullptr, nullptr);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Ref* target, SEL_MenuHandler selector) {
    return create(normal, selected, nullptr, target, selector);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                       SEL_MenuHandler selector) {
    auto* item = new MenuItemSprite();
    if (item->initWithNormalSprite(normal, selected, disabled, target, selector)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       const Callback& callback) {
    MenuItemSprite* item = create(normal, selected, disabled, nullptr, nullptr);
    if (item) item->setCallback(callback);
    return item;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                                          SEL_MenuHandler selector) {
    ENGINE_ASSERT(normal != nullptr, "MenuItemSprite: the normal image should not be null");
    if (!normal || !MenuItem::initWithTarget(target, selector)) return false;
    // The normal picture goes in first and gives the item its size; the other two may be null.
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

bool MenuItemSprite::usesImage(const Node* image) const {
    return image && (image == m_normalImage || image == m_selectedImage || image == m_disabledImage);
}

// One picture may serve in several slots (a toggle state often uses the same picture for
// normal and selected); it is a child once and leaves only when no slot uses it.
void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    if (slot == image) return;
    Node* old = slot;
    // The slot is changed before usesImage is asked, so the answer covers the new state. If A is
    // both normal and selected, setting normal to B keeps A as a child, because the selected slot
    // still holds it.
    slot = image;
    if (old && !usesImage(old)) removeChild(old, true);
    // A picture already added for another slot must not be added twice.
    if (image && !hasChild(image)) {
        image->setAnchorPoint(Vec2(0, 0));
        addChild(image);
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(m_normalImage, image);
    // The size is read again even when the same picture is set, which picks up a picture that has
    // been resized. A null picture leaves the old size.
    if (image) setContentSize(image->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(m_selectedImage, image);
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(m_disabledImage, image);
}

// The disabled picture wins even over a pressed state. A disabled, pressed item with no disabled
// picture shows the selected one, and with neither it shows the normal one.
void MenuItemSprite::updateImagesVisibility() {
    Node* shown = m_normalImage;
    // Without a disabled picture a disabled item may still be held pressed (a spinning wheel's
    // Go button).
    if (!m_enabled && m_disabledImage) {
        shown = m_disabledImage;
    } else if (m_selected && m_selectedImage) {
        shown = m_selectedImage;
    }
    // The chosen picture is among these three, so it can be turned on only after all are hidden.
    for (Node* image : {m_normalImage, m_selectedImage, m_disabledImage}) {
        if (image) image->setVisible(false);
    }
    if (shown) shown->setVisible(true);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::setOpacity(uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    // Hidden pictures are set too, so a later change of state shows the same opacity. A picture
    // used in two slots simply gets the value twice.
    for (Node* image : {m_normalImage, m_selectedImage, m_disabledImage}) {
        if (image) image->setOpacity(opacity);
    }
}

void MenuItemSprite::setColor(const Color3B& color) {
    MenuItem::setColor(color);
    for (Node* image : {m_normalImage, m_selectedImage, m_disabledImage}) {
        if (image) image->setColor(color);
    }
}

}  // namespace engine
