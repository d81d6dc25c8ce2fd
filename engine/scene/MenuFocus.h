#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/runtime/KeypadDispatcher.h"

namespace engine {

class DrawNode;
class Menu;
class MenuItem;
class Scene;
class TouchDelegate;

// Menus by keys alone. The arrows and a controller's d-pad move a focus over the buttons a
// finger could press now, Enter or the controller's A activates the focused one. Which buttons
// those are comes from the touch dispatcher: the menus that a touch reaches before the first
// modal layer (a dialog swallows every touch below it), so a dialog's buttons take the focus
// from the screen under it without any screen saying so. The game only chooses the order
// (MenuItem::setFocusOrder: the lowest comes first) and leaves out menus whose keys mean
// something else (Menu::setKeyboardFocusable(false), the match's own buttons).
//
// A ring around the focused button shows it while keys are in use; a touch or the mouse hides
// it, and the next key shows it again where it was. The director owns one and hears every key
// after the screens' own handlers.
class MenuFocus : public KeypadDelegate {
public:
    MenuFocus();
    ~MenuFocus() override;
    MenuFocus(const MenuFocus&) = delete;
    MenuFocus& operator=(const MenuFocus&) = delete;

    void onKeyPressed(KeyCode key) override;

    // A touch began or the mouse moved: the ring hides until the next key.
    void pointerUsed();
    // Once a frame, before drawing: keeps the focus on a button that can still be pressed and
    // the ring around it, in the running scene.
    void update(Scene* running);

    // The buttons keys reach now, in focus order (the first one takes the focus).
    std::vector<MenuItem*> reachableItems() const;
    // The focused button, or null; it is only shown while keys are in use.
    MenuItem* focusedItem() const { return m_focused; }
    bool isShown() const { return m_keysInUse && m_focused; }

private:
    enum class Direction { Left, Right, Up, Down };
    static bool directionForKey(KeyCode key, Direction* direction);
    static bool isActivateKey(KeyCode key);
    static void collect(std::vector<MenuItem*>& items, std::vector<TouchDelegate*>& handlers);

    void setFocus(MenuItem* item);
    // The focus on a reachable button: kept, else the last one focused that still is, else the
    // first in order. Null when no button can be reached.
    MenuItem* settleFocus(const std::vector<MenuItem*>& items);
    MenuItem* neighbour(const std::vector<MenuItem*>& items, Direction direction) const;
    void activate(MenuItem* item);
    void placeRing(Scene* running);
    void hideRing();

    MenuItem* m_focused = nullptr;     // retained
    std::vector<MenuItem*> m_earlier;  // retained, the most recent last
    bool m_keysInUse = false;
    DrawNode* m_ring = nullptr;  // retained; a child of the running scene while shown
    Rect m_ringBox;
    unsigned long m_frames = 0;
    std::vector<MenuItem*> m_items;          // scratch, kept between frames
    std::vector<TouchDelegate*> m_handlers;  // scratch
};

}  // namespace engine
