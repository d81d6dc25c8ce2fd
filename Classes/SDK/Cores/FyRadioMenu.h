#pragma once

#include <cstdarg>
#include <vector>

#include "engine/scene/Menu.h"

// A menu that keeps one item selected, like a row of tabs. Touching an item selects it at
// once and lifting the finger runs that item's callback wherever the finger went; the
// selection stays after the touch. Items count from 1, in the order they were added.
class FyRadioMenu : public engine::Menu {
public:
    static FyRadioMenu* create();
    // Items up to a terminating null.
    static FyRadioMenu* create(engine::MenuItem* item, ...);
    static FyRadioMenu* createWithItem(engine::MenuItem* item);
    static FyRadioMenu* createWithItems(engine::MenuItem* first, va_list items);
    static FyRadioMenu* createWithArray(engine::Array* items);
    static FyRadioMenu* createWithArray(const std::vector<engine::MenuItem*>& items);

    // Selects the first item when there is one.
    bool initWithArray(const std::vector<engine::MenuItem*>& items) override;
    void onExit() override;

    // Unselects every item, then selects item n (1 to the number of items).
    void setSelectedByIndex(int n);
    // The first selected item, counted from 1; 0 when none is selected.
    int getSelectedIndex() const;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    // As a touch that begins and ends on the item: it becomes the one selected, then acts.
    void activateByKey(engine::MenuItem* item) override;

    const char* typeName() const override { return "FyRadioMenu"; }

protected:
    FyRadioMenu() = default;
    ~FyRadioMenu() override;
    std::vector<engine::MenuItem*> items() const;
    void unselectAllBut(const engine::MenuItem* keep);
    void forgetTouchedItem();

    engine::MenuItem* m_pTouchedItem = nullptr;  // hit at touch start; retained until the touch ends
};
