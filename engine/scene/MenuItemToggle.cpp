/*
 * A menu item that steps through a list of sub-items, with the current one as its child. The list
 * holds its own reference to each sub-item, so a hidden one stays alive after it stops being a
 * child. The index picks the current item and showSelected brings the child, the size and the
 * position into line with it. Presses go to the current sub-item, while activation moves the index
 * and runs the toggle's own action, not the sub-item's.
 */
#include "engine/scene/MenuItemToggle.h"

#include "engine/base/Array.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
// Takes over a newly made toggle: it is autoreleased on success and deleted when init fails.
MenuItemToggle* make(MenuItemToggle* toggle, Ref* target, SEL_MenuHandler selector,
                     const std::vector<MenuItem*>& items) {
    if (toggle->initWithTarget(target, selector, items)) {
        toggle->autorelease();
        return toggle;
    }
    delete toggle;
    return nullptr;
}
}  // namespace

MenuItemToggle* MenuItemToggle::createWithItemsUpToNull(Ref* target, SEL_MenuHandler selector,
                                                        std::initializer_list<MenuItem*> items) {
    std::vector<MenuItem*> list;
    // The first null ends the list, so {a, b, null, c} gives a and b.
    for (MenuItem* item : items) {
        if (!item) break;
        list.push_back(item);
    }
    return make(new MenuItemToggle(), target, selector, list);
}

MenuItemToggle* MenuItemToggle::createWithTarget(Ref* target, SEL_MenuHandler selector, Array* items) {
    std::vector<MenuItem*> list;
    if (items) {
        for (Ref* object : *items) {
            // Entries that are not menu items are skipped, and a null array gives an empty toggle.
            if (auto* item = dynamic_cast<MenuItem*>(object)) list.push_back(item);
        }
    }
    return make(new MenuItemToggle(), target, selector, list);
}

MenuItemToggle* MenuItemToggle::createWithCallback(const Callback& callback,
                                                   const std::vector<MenuItem*>& items) {
    MenuItemToggle* toggle = make(new MenuItemToggle(), nullptr, nullptr, items);
    if (toggle) toggle->setCallback(callback);
    return toggle;
}

MenuItemToggle* MenuItemToggle::create(MenuItem* item) {
    return make(new MenuItemToggle(), nullptr, nullptr,
                item ? std::vector<MenuItem*>{item} : std::vector<MenuItem*>{});
}

MenuItemToggle::~MenuItemToggle() {
    // Matches the one retain per entry in addSubItem, so an item listed twice is also released
    // twice.
    for (MenuItem* item : m_subItems) item->release();
}

bool MenuItemToggle::initWithTarget(Ref* target, SEL_MenuHandler selector,
                                    const std::vector<MenuItem*>& items) {
    if (!MenuItem::initWithTarget(target, selector)) return false;
    for (MenuItem* item : items) addSubItem(item);
    m_selectedIndex = 0;
    showSelected();
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    item->retain();
    m_subItems.push_back(item);
    // The first item added to an empty toggle appears at once; later ones wait for their index.
    if (!m_shownItem) showSelected();
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    return m_selectedIndex < m_subItems.size() ? m_subItems[m_selectedIndex] : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    ENGINE_ASSERT(index < m_subItems.size(), "MenuItemToggle: index out of range");
    if (index >= m_subItems.size()) return;
    m_selectedIndex = index;
    showSelected();
}

void MenuItemToggle::showSelected() {
    MenuItem* item = getSelectedItem();
    // Also covers an empty list, where both pointers are null.
    if (item == m_shownItem) return;
    // Sub-items keep their actions while hidden; they are owned by the list, not the child slot.
    if (m_shownItem) removeChild(m_shownItem, false);
    m_shownItem = item;
    if (!item) return;
    addChild(item);
    const Size size = item->getContentSize();
    setContentSize(size);
    // Puts the sub-item at the toggle's centre, (40, 15) for a size of 80 x 30, which fills the
    // toggle exactly with a menu item's default centred anchor.
    item->setPosition(size.width / 2.0f, size.height / 2.0f);
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem()) item->selected();
}

// Must be called before activate moves the index; otherwise the release reaches the next sub-item
// and the pressed one stays pressed.
void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) item->unselected();
}

void MenuItemToggle::activate() {
    if (!m_enabled) return;
    // With three items the index goes 0, 1, 2 and back to 0. The check for an empty list avoids a
    // remainder by zero.
    if (!m_subItems.empty())
        setSelectedIndex((m_selectedIndex + 1) % static_cast<unsigned>(m_subItems.size()));
    MenuItem::activate();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Hidden sub-items are set too, so each state looks right when its turn comes.
    for (MenuItem* item : m_subItems) item->setEnabled(enabled);
}

}  // namespace engine
