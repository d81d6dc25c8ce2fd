#pragma once

#include <functional>

#include "engine/scene/Node.h"

namespace engine {

// Something a Menu can press: the menu calls `selected` when a finger comes onto it,
// `unselected` when the finger leaves or lifts, and `activate` when the finger lifts on it.
// Subclasses override these to show their state; `activate` runs the callback when enabled.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create();
    // The target is not retained (it usually owns the menu).
    static MenuItem* create(Ref* target, SEL_MenuHandler selector);
    static MenuItem* create(const Callback& callback);
    ~MenuItem() override;

    bool init() override;
    virtual bool initWithTarget(Ref* target, SEL_MenuHandler selector);
    virtual bool initWithCallback(const Callback& callback);

    virtual void selected();
    virtual void unselected();
    virtual void activate();
    bool isSelected() const { return m_selected; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // The item's rectangle in its parent's space (untransformed: position, anchor and size).
    Rect rect() const;

    // Where keys put the focus first on a screen: the lowest order, then the menu's order.
    void setFocusOrder(int order) { m_focusOrder = order; }
    int getFocusOrder() const { return m_focusOrder; }

    void setTarget(Ref* target, SEL_MenuHandler selector);
    // A function callback takes the place of the target and selector.
    void setCallback(const Callback& callback);

    const char* typeName() const override { return "MenuItem"; }

protected:
    MenuItem();

    bool m_selected = false;
    bool m_enabled = true;
    int m_focusOrder = 0;
    Ref* m_target = nullptr;
    SEL_MenuHandler m_selector = nullptr;
    Callback m_callback;
};

}  // namespace engine
