#pragma once

#include <functional>

#include "FyModalLayer.h"

namespace engine {
class LabelTTF;
class MenuItemSprite;
}  // namespace engine

// The end of a match between two people: which player won, the versus record so far, and
// Rematch or Back. It pays nothing and offers nothing; the match records the win
// (FyVersusRecord::addWin) before it shows this. Back, without a handler of its own, goes to
// the main menu and makes the next match one against the computer again.
class FyVersusResultLayer : public FyModalLayer {
public:
    // `winner`: 0 player 1, 1 player 2.
    static FyVersusResultLayer* create(int winner);
    // The end of a versus match in one call, in place of the match's paying end: the win goes
    // into the versus record, and the result is shown over `match` at `z`. Null (and the win
    // still recorded) when the layer's pictures are missing.
    static FyVersusResultLayer* endMatch(engine::Node* match, int winner, int z);
    bool init() override;

    void setRematchHandler(std::function<void()> handler) { m_rematch = std::move(handler); }
    void setBackHandler(std::function<void()> handler) { m_back = std::move(handler); }
    void keyBackClicked() override;

    // --- for tests ---------------------------------------------------------------------------
    int getWinner() const { return m_nWinner; }
    engine::LabelTTF* getWinnerLabel() const { return m_pWinner; }
    engine::LabelTTF* getRecordLabel() const { return m_pRecord; }
    engine::MenuItemSprite* getRematchItem() const { return m_pRematch; }
    engine::MenuItemSprite* getBackItem() const { return m_pBack; }
    bool hasChosen() const { return m_bChosen; }

    const char* typeName() const override { return "FyVersusResultLayer"; }

protected:
    explicit FyVersusResultLayer(int winner) : m_nWinner(winner) {}
    void onClickRematch(engine::Ref* sender);
    void onClickBack(engine::Ref* sender);

    int m_nWinner;
    bool m_bChosen = false;
    std::function<void()> m_rematch;
    std::function<void()> m_back;
    engine::LabelTTF* m_pWinner = nullptr;
    engine::LabelTTF* m_pRecord = nullptr;
    engine::MenuItemSprite* m_pRematch = nullptr;
    engine::MenuItemSprite* m_pBack = nullptr;
};
