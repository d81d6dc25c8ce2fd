#pragma once

#include <initializer_list>
#include <vector>

#include "engine/scene/MenuItem.h"

namespace engine {

class Array;

// An item that cycles through sub-items (its states), showing the selected one. Activating
// moves to the next state first, then runs the callback, so the callback reads the new index.
class MenuItemToggle : public MenuItem {
public:
    // Sub-items up to a terminating null (converted to MenuItem* here, as for Menu::create).
    template <class... Items>
    static MenuItemToggle* createWithTarget(Ref* target, SEL_MenuHandler selector, MenuItem* first,
                                            Items... rest) {
        return createWithItemsUpToNull(target, selector, {first, static_cast<MenuItem*>(rest)...});
    }
    static MenuItemToggle* createWithItemsUpToNull(Ref* target, SEL_MenuHandler selector,
                                                   std::initializer_list<MenuItem*> items);
    static MenuItemToggle* createWithTarget(Ref* target, SEL_MenuHandler selector, Array* items);
    static MenuItemToggle* createWithCallback(const Callback& callback, const std::vector<MenuItem*>& items);
    static MenuItemToggle* create(MenuItem* item);
    ~MenuItemToggle() override;

    using MenuItem::initWithTarget;
    virtual bool initWithTarget(Ref* target, SEL_MenuHandler selector, const std::vector<MenuItem*>& items);

    void addSubItem(MenuItem* item);
    const std::vector<MenuItem*>& getSubItems() const { return m_subItems; }
    // Shows sub-item `index`; the toggle takes its size. Out of range is refused.
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return m_selectedIndex; }
    MenuItem* getSelectedItem() const;

    void selected() override;
    void unselected() override;
    void activate() override;
    void setEnabled(bool enabled) override;

    const char* typeName() const override { return "MenuItemToggle"; }

protected:
    MenuItemToggle() = default;
    void showSelected();

    std::vector<MenuItem*> m_subItems;  // retained
    unsigned m_selectedIndex = 0;
    MenuItem* m_shownItem = nullptr;
};

}  // namespace engine
