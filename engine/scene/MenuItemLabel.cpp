/*
 * A menu item that wraps one label node and shows presses by scaling itself and the disabled state
 * by recolouring the label. A press records the resting scale and zooms up from it, a release
 * zooms back, and activation snaps to the resting scale before the callback runs. While the item
 * is disabled, the three press methods do nothing.
 */
#include "engine/scene/MenuItemLabel.h"

#include "engine/actions/ScaleTo.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
// Tag of the press animation, so that a release stops the press before it zooms back.
constexpr int kZoomActionTag = 0x0c0c5002;
}  // namespace

MenuItemLabel* MenuItemLabel::create(Node* label) {
    return create(label, nullptr, nullptr);
}

MenuItemLabel* MenuItemLabel::create(Node* label, Ref* target, SEL_MenuHandler selector) {
    auto* item = new MenuItemLabel();
    if (item->initWithLabel(label, target, selector)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

MenuItemLabel* MenuItemLabel::create(Node* label, const Callback& callback) {
    MenuItemLabel* item = create(label, nullptr, nullptr);
    if (item) item->setCallback(callback);
    return item;
}

bool MenuItemLabel::initWithLabel(Node* label, Ref* target, SEL_MenuHandler selector) {
    ENGINE_ASSERT(label != nullptr, "MenuItemLabel: the label should not be null");
    if (!label || !MenuItem::initWithTarget(target, selector)) return false;
    m_originalScale = 1.0f;
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    // Setting the same label again must stop here, or the label would be removed and its current
    // colour taken as the enabled one.
    if (label == m_label) return;
    if (m_label) removeChild(m_label, true);
    m_label = label;
    if (!label) return;
    label->setAnchorPoint(Vec2(0, 0));
    m_enabledColor = label->getColor();
    addChild(label);
    setContentSize(label->getContentSize());
}

void MenuItemLabel::setDisabledColor(const Color3B& color) {
    m_disabledColor = color;
    if (!m_enabled && m_label) m_label->setColor(color);
}

void MenuItemLabel::zoomTo(float scale) {
    // Only one zoom may run at a time, or two would pull the scale towards different sizes.
    stopActionByTag(kZoomActionTag);
    Action* zoom = ScaleTo::create(kZoomDuration, scale);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void MenuItemLabel::selected() {
    if (!m_enabled) return;
    MenuItem::selected();
    // A new press may come while the item is still zooming back. With a resting scale of 1,
    // reading 1.1 halfway would make the next press aim at 1.32 and the item would grow with each
    // quick tap, so the scale is read only when not zoomed.
    if (!m_zoomed) m_originalScale = getScale();
    m_zoomed = true;
    zoomTo(m_originalScale * kPressedZoom);
}

void MenuItemLabel::unselected() {
    if (!m_enabled) return;
    MenuItem::unselected();
    // Still counted as zoomed until activation or the next press: the zoom back takes a moment.
    if (m_zoomed) zoomTo(m_originalScale);
}

void MenuItemLabel::activate() {
    if (!m_enabled) return;
    // The press ends here: back to the resting size at once, then the callback.
    stopActionByTag(kZoomActionTag);
    if (m_zoomed) setScale(m_originalScale);
    m_zoomed = false;
    // Comes last because the callback may free this item.
    MenuItem::activate();
}

void MenuItemLabel::setEnabled(bool enabled) {
    // A second disable must not get past here: it would save the disabled colour as the enabled
    // one.
    if (enabled == m_enabled) return;
    if (m_label) {
        if (!enabled) m_enabledColor = m_label->getColor();
        m_label->setColor(enabled ? m_enabledColor : m_disabledColor);
    }
    MenuItem::setEnabled(enabled);
}

}  // namespace engine
