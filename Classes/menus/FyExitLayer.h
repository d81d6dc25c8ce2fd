#pragma once

#include "FyModalLayer.h"

namespace engine {
class Menu;
class MenuItemSprite;
}  // namespace engine

// "Quit the game?" with yes, no and close. Yes only tells the opener (which ends the program a
// moment later); no and close take the dialog away.
class FyExitLayer : public FyModalLayer {
public:
    static FyExitLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Called with the dialog each time yes is pressed.
    void setCallBack(engine::Ref* target, engine::SEL_CallFuncO callback);

    engine::MenuItemSprite* getYesItem() const { return m_pYesItem; }
    engine::MenuItemSprite* getNoItem() const { return m_pNoItem; }
    engine::MenuItemSprite* getCloseItem() const { return m_pCloseItem; }

    const char* typeName() const override { return "FyExitLayer"; }

protected:
    FyExitLayer() = default;
    void onClickYes(engine::Ref* sender);
    void onClickNo(engine::Ref* sender);
    void onClickClose(engine::Ref* sender);

    engine::Ref* m_pTarget = nullptr;
    engine::SEL_CallFuncO m_pCallback = nullptr;
    engine::Menu* m_pMenu = nullptr;
    engine::MenuItemSprite* m_pCloseItem = nullptr;
    engine::MenuItemSprite* m_pYesItem = nullptr;
    engine::MenuItemSprite* m_pNoItem = nullptr;
};
