/*
 * Runs a menu whose items behave like tabs: touching one deselects the others and selects it, and
 * lifting the finger runs its callback. The creators all gather their items into a vector and end
 * in createWithArray. Between touch start and touch end the menu is in the TrackingTouch state and
 * holds a reference to the touched item; touch end, cancelling and leaving the stage each drop
 * that reference and return to Waiting. The selection is not stored here but read from the items
 * themselves.
 */
#include "FyRadioMenu.h"

#include "FyGameUtils.h"
#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/scene/MenuItem.h"

FyRadioMenu* FyRadioMenu::create() {
    return createWithArray(std::vector<engine::MenuItem*>{});
}

FyRadioMenu* FyRadioMenu::create(engine::MenuItem* item, ...) {
    va_list args;
    va_start(args, item);
    FyRadioMenu* menu = createWithItems(item, args);
    va_end(args);
    return menu;
}

FyRadioMenu* FyRadioMenu::createWithItem(engine::MenuItem* item) {
    return createWithArray(std::vector<engine::MenuItem*>{item});
}

// The list must end with a null, as nothing else stops the reading. A null first item gives an
// empty menu without touching the variable arguments.
FyRadioMenu* FyRadioMenu::createWithItems(engine::MenuItem* first, va_list items) {
    std::vector<engine::MenuItem*> list;
    for (engine::MenuItem* item = first; item; item = va_arg(items, engine::MenuItem*)) list.push_back(item);
    return createWithArray(list);
}

// A null array gives an empty menu, and objects that are not menu items are skipped.
FyRadioMenu* FyRadioMenu::createWithArray(engine::Array* items) {
    std::vector<engine::MenuItem*> list;
    if (items) {
        for (engine::Ref* object : *items) {
            if (auto* item = dynamic_cast<engine::MenuItem*>(object)) list.push_back(item);
        }
    }
    return createWithArray(list);
}

FyRadioMenu* FyRadioMenu::createWithArray(const std::vector<engine::MenuItem*>& items) {
    auto* menu = new FyRadioMenu();
    if (menu->initWithArray(items)) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

FyRadioMenu::~FyRadioMenu() {
    forgetTouchedItem();
}

bool FyRadioMenu::initWithArray(const std::vector<engine::MenuItem*>& items) {
    if (!engine::Menu::initWithArray(items)) return false;
    // The base class has added the items by now, so index 1 exists unless the menu is empty;
    // without the check an empty menu would report an assert.
    if (!this->items().empty()) setSelectedByIndex(1);
    return true;
}

void FyRadioMenu::forgetTouchedItem() {
    if (m_pTouchedItem) m_pTouchedItem->release();
    m_pTouchedItem = nullptr;
}

void FyRadioMenu::onExit() {
    // A finger still down is forgotten; the selection itself stays.
    forgetTouchedItem();
    // Left in TrackingTouch, the menu would refuse every touch after coming back to the stage.
    m_state = engine::MenuState::Waiting;
    engine::Menu::onExit();
}

// Built anew from the children at each call, so indices follow items added or removed later;
// children of other kinds take no number.
std::vector<engine::MenuItem*> FyRadioMenu::items() const {
    std::vector<engine::MenuItem*> list;
    for (engine::Node* child : getChildren()) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(child)) list.push_back(item);
    }
    return list;
}

void FyRadioMenu::unselectAllBut(const engine::MenuItem* keep) {
    for (engine::MenuItem* item : items()) {
        if (item != keep) item->unselected();
    }
}

void FyRadioMenu::setSelectedByIndex(int n) {
    const std::vector<engine::MenuItem*> list = items();
    // Index 0, which getSelectedIndex returns for no selection, is refused here and leaves the
    // selection as it was.
    if (n < 1 || n > static_cast<int>(list.size())) {
        FyGameUtils::reportAssert("index > =0 and index <count", "Classes/SDK/Cores/RadioMenu");
        return;
    }
    // No item equals null, so this deselects them all, including item n if it was already
    // selected.
    unselectAllBut(nullptr);
    // Indices start at 1 and the vector at 0: n = 3 selects list[2].
    list[static_cast<size_t>(n - 1)]->selected();
}

int FyRadioMenu::getSelectedIndex() const {
    const std::vector<engine::MenuItem*> list = items();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->isSelected()) return static_cast<int>(i + 1);
    }
    return 0;
}

bool FyRadioMenu::onTouchBegan(engine::Touch* touch) {
    // A second finger is refused while the first is tracked, so there is one touched item at a
    // time.
    if (m_state != engine::MenuState::Waiting || !m_enabled || !isShown()) return false;
    engine::MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    m_state = engine::MenuState::TrackingTouch;
    forgetTouchedItem();
    m_pTouchedItem = item;
    m_pTouchedItem->retain();
    unselectAllBut(item);
    item->selected();
    return true;
}

void FyRadioMenu::onTouchMoved(engine::Touch*) {
    // The selection made at touch start stands while the finger moves.
}

void FyRadioMenu::onTouchEnded(engine::Touch* touch) {
    ENGINE_ASSERT(m_state == engine::MenuState::TrackingTouch, "[FyRadioMenu onTouchEnded] -- invalid state");
    if (m_state != engine::MenuState::TrackingTouch) return;
    // Our reference to the item keeps it alive through its callback.
    engine::MenuItem* touched = m_pTouchedItem;
    // Both fields are reset before the callback runs. If it takes the menu off the stage, onExit
    // finds no touched item and cannot release it a second time.
    m_pTouchedItem = nullptr;
    m_state = engine::MenuState::Waiting;
    // The callback may take the menu off the stage.
    retain();
    if (touched) {
        // An item taken out of the menu while the finger was down no longer acts.
        if (touched->getParent() == this) touched->activate();
        touched->release();
    }
    if (engine::MenuItem* under = itemForTouch(touch)) unselectAllBut(under);
    release();
}

void FyRadioMenu::activateByKey(engine::MenuItem* item) {
    // An item that cannot be pressed leaves the selection unchanged.
    if (!canPress(item)) return;
    // The callback may remove the menu or the item, so both are held until it returns.
    retain();
    item->retain();
    unselectAllBut(item);
    item->selected();
    item->activate();
    item->release();
    release();
}

void FyRadioMenu::onTouchCancelled(engine::Touch*) {
    ENGINE_ASSERT(m_state == engine::MenuState::TrackingTouch,
                  "[FyRadioMenu onTouchCancelled] -- invalid state");
    // The item's callback does not run, but the selection made at touch start is not taken back.
    forgetTouchedItem();
    m_state = engine::MenuState::Waiting;
}
