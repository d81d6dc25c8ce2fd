#pragma once

#include <string>

#include "FyModalLayer.h"
#include "data/FyControlBindings.h"

namespace engine {
class LabelTTF;
class Menu;
class MenuItemSprite;
}  // namespace engine

// The controls screen, over the settings: for both players every action with its two keys and
// its controller button. A cell pressed (tap, Enter or A) waits for the new key or button; one
// held by another action is refused with a message naming its holder, Esc (or B) keeps the old
// one. "Defaults" restores every binding. Changes are saved at once; the back key or the close
// button closes the screen.
class FyControlsLayer : public FyModalLayer {
public:
    static FyControlsLayer* create();
    bool init() override;

    void onKeyPressed(engine::KeyCode key) override;
    void keyBackClicked() override;
    void onExit() override;

    // The back key: ends a wait for a key, else closes the screen.
    void back();
    bool isWaitingForKey() const { return m_capturing; }
    bool isClosed() const { return m_bClosed; }

    // --- for tests ---------------------------------------------------------------------------
    // The cell of `slot` (0, 1 the keys, FyControlBindings::kKeySlots the button).
    engine::MenuItemSprite* getCell(int player, FyMatchControl action, int slot) const;
    std::string getCellText(int player, FyMatchControl action, int slot) const;
    engine::MenuItemSprite* getDefaultsItem() const { return m_pDefaults; }
    engine::MenuItemSprite* getCloseItem() const { return m_pClose; }
    std::string getMessage() const;
    std::string getPrompt() const;

    static constexpr int kCellCount =
        FyControlBindings::kPlayers * FyControlBindings::kActions * (FyControlBindings::kKeySlots + 1);

    const char* typeName() const override { return "FyControlsLayer"; }

protected:
    FyControlsLayer() = default;
    void onClickCell(engine::Ref* sender);
    void onClickDefaults(engine::Ref* sender);
    void onClickClose(engine::Ref* sender);
    void startCapture(int cell);
    void endCapture(float);
    void showBindings();
    void setMessage(const std::string& text);
    static int cellIndex(int player, int action, int slot);
    std::string actionName(int player, int action) const;

    engine::Menu* m_pMenu = nullptr;
    engine::MenuItemSprite* m_pCells[kCellCount] = {};
    engine::LabelTTF* m_pCellTexts[kCellCount] = {};
    engine::MenuItemSprite* m_pDefaults = nullptr;
    engine::MenuItemSprite* m_pClose = nullptr;
    engine::LabelTTF* m_pMessage = nullptr;
    FyModalLayer* m_pPrompt = nullptr;
    engine::LabelTTF* m_pPromptText = nullptr;
    bool m_capturing = false;
    bool m_bClosed = false;
    int m_nCaptureCell = -1;
};
