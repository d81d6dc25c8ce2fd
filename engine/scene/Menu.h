#pragma once

#include <cstdarg>
#include <initializer_list>
#include <vector>

#include "engine/scene/Layer.h"

namespace engine {

class Array;
class MenuItem;

// Menus sit one step ahead of ordinary handlers, so a button is served before the layer
// it lies on.
constexpr int kMenuHandlerPriority = -128;

enum class MenuState { Waiting, TrackingTouch };

// Implemented by nodes that show only part of their children (scroll views, clipping nodes):
// a menu inside one takes no touch outside the part shown, so a button scrolled out of view
// cannot be pressed.
class TouchClipRegion {
public:
    virtual ~TouchClipRegion() = default;
    // The part shown, in world (design) space.
    virtual Rect touchClipRectInWorld() const = 0;
    // A region that scrolls brings `worldRect` into view for the keys' focus (MenuFocus), and
    // so lets keys reach what a finger would first have to scroll to.
    virtual bool scrollsToShow() const { return false; }
    virtual void scrollToShow(const Rect& /*worldRect*/) {}
};

// A layer of menu items that takes one finger at a time: a targeted, swallowing touch handler
// (priority kMenuHandlerPriority unless told otherwise). The item under a new touch is
// selected; as the finger moves the selection follows it from item to item; lifting the finger
// on an item activates it. Only enabled, visible items are pressed, and only while the menu,
// and every node above it, is visible. The touch handlers are virtual for menus that behave
// differently. Items are positioned by the caller (or by the align helpers); the menu sits at
// the origin unless moved.
class Menu : public Layer {
public:
    static Menu* create();
    // Items up to a terminating null. Each is converted to MenuItem* here, so an item whose
    // class has several bases arrives at the right address.
    template <class... Items>
    static Menu* create(MenuItem* first, Items... rest) {
        return createWithItemsUpToNull({first, static_cast<MenuItem*>(rest)...});
    }
    static Menu* createWithItemsUpToNull(std::initializer_list<MenuItem*> items);
    static Menu* createWithItem(MenuItem* item);
    static Menu* createWithItems(MenuItem* first, va_list items);
    static Menu* createWithArray(Array* items);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithPriority(int priority);

    bool init() override;
    virtual bool initWithArray(const std::vector<MenuItem*>& items);
    void onExit() override;

    void registerWithTouchDispatcher() override;
    void setHandlerPriority(int priority) { setTouchPriority(priority); }
    int getHandlerPriority() const { return getTouchPriority(); }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    // A disabled menu takes no new touch.
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    MenuState getState() const { return m_state; }
    MenuItem* getSelectedItem() const { return m_selectedItem; }

    // The enabled, visible item under the touch (the topmost where items overlap), or null.
    virtual MenuItem* itemForTouch(Touch* touch);

    // Keys move a focus over the menus a finger can reach (MenuFocus); a menu whose buttons
    // the screen drives with keys of its own (the match's) stays out of it.
    void setKeyboardFocusable(bool focusable) { m_keyboardFocusable = focusable; }
    bool isKeyboardFocusable() const { return m_keyboardFocusable; }
    // Whether a finger could press `item` now: one of this menu's items, enabled and shown,
    // inside every clipping ancestor, on an enabled menu that is shown.
    bool canPress(const MenuItem* item) const;
    // The same for keys: an item scrolled out of a view that scrolls counts, the view scrolls
    // to it when it takes the focus.
    bool canReachByKeys(const MenuItem* item) const;
    // Enter on the focused item: what lifting a finger on it does.
    virtual void activateByKey(MenuItem* item);

    // Stacks the items around the menu's origin, centred, with `padding` between them.
    void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }
    void alignItemsHorizontallyWithPadding(float padding);

    const char* typeName() const override { return "Menu"; }

protected:
    Menu() = default;
    // Whether the menu and all its ancestors are visible.
    bool isShown() const;
    // Whether the point lies inside every clipping ancestor (or, `scrolling`, inside every one
    // that cannot scroll to it).
    bool isInsideClipRegions(const Vec2& worldPoint, bool scrolling = false) const;
    // Moves the selection to `item` (null: none), unselecting the old one.
    void trackItem(MenuItem* item);

    static constexpr float kDefaultPadding = 5.0f;

    bool m_enabled = true;
    bool m_keyboardFocusable = true;
    MenuState m_state = MenuState::Waiting;
    MenuItem* m_selectedItem = nullptr;
};

}  // namespace engine
