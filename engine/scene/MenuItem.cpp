/*
 * Base behaviour of a pressable item: it keeps the pressed and enabled flags and runs one action
 * when activated. The factories hand back an autoreleased item, or null when init fails. The
 * action is either a function or a target with a selector; setting one kind clears the other, so
 * the last setter called decides what runs.
 */
#include "engine/scene/MenuItem.h"

namespace engine {

MenuItem::MenuItem() {
    m_anchorPoint = Vec2(0.5f, 0.5f);
}

MenuItem::~MenuItem() = default;

MenuItem* MenuItem::create() {
    auto* item = new MenuItem();
    if (item->init()) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

MenuItem* MenuItem::create(Ref* target, SEL_MenuHandler selector) {
    auto* item = new MenuItem();
    if (item->initWithTarget(target, selector)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

MenuItem* MenuItem::create(const Callback& callback) {
    auto* item = new MenuItem();
    if (item->initWithCallback(callback)) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItem::init() {
    return initWithTarget(nullptr, nullptr);
}

bool MenuItem::initWithTarget(Ref* target, SEL_MenuHandler selector) {
    if (!Node::init()) return false;
    setTarget(target, selector);
    return true;
}

bool MenuItem::initWithCallback(const Callback& callback) {
    if (!Node::init()) return false;
    setCallback(callback);
    return true;
}

void MenuItem::selected() {
    m_selected = true;
}

void MenuItem::unselected() {
    m_selected = false;
}

void MenuItem::activate() {
    if (!m_enabled) return;
    // The callback may remove this item (or the whole dialog) from the stage.
    retain();
    if (m_callback) {
        // Runs a local copy, so the callback may call setCallback on this item without destroying
        // the function that is still running.
        Callback callback = m_callback;
        callback(this);
    } else if (m_target && m_selector) {
        (m_target->*m_selector)(this);
    }
    // This may drop the last reference, so nothing may touch a member after it.
    release();
}

void MenuItem::setEnabled(bool enabled) {
    m_enabled = enabled;
}

// Position (100, 50), size 40 x 20 and a centred anchor give an origin of (80, 40).
Rect MenuItem::rect() const {
    return Rect(m_position.x - m_contentSize.width * m_anchorPoint.x,
                m_position.y - m_contentSize.height * m_anchorPoint.y, m_contentSize.width,
                m_contentSize.height);
}

void MenuItem::setTarget(Ref* target, SEL_MenuHandler selector) {
    m_target = target;
    m_selector = selector;
    m_callback = nullptr;
}

void MenuItem::setCallback(const Callback& callback) {
    m_callback = callback;
    m_target = nullptr;
    m_selector = nullptr;
}

}  // namespace engine
