#pragma once

#include <string>

#include "FyModalLayer.h"

namespace engine {
class Menu;
class MenuItemSprite;
class Sprite;
}  // namespace engine

// The detail dialog of one item: picture, name, power, speed and handling, and either its
// price with a buy button (locked) or an equip button. It changes no data: it posts "checked"
// (equip) or "paySuccessd" (buy with enough coins, the price riding on the list button) with
// the item's list button, and the equipment screen acts on that.
class FyPropsDescLayer : public FyModalLayer {
public:
    static FyPropsDescLayer* create(bool locked, engine::Node* item);
    virtual bool initWithItem(bool locked, engine::Node* item);
    ~FyPropsDescLayer() override;

    void setData(const std::string& pictureName, const std::string& name, float power, float speed,
                 float handing, unsigned price);

    bool isBuyMode() const { return m_bBuyMode; }
    unsigned getPrice() const { return m_nPrice; }
    // Buy or equip, whichever the mode shows.
    engine::MenuItemSprite* getActionItem() const { return m_pActionItem; }
    engine::MenuItemSprite* getCloseItem() const { return m_pCloseItem; }

    const char* typeName() const override { return "FyPropsDescLayer"; }

protected:
    FyPropsDescLayer() = default;
    void onClickBuy(engine::Ref* sender);
    void onClickOk(engine::Ref* sender);
    void onClickClose(engine::Ref* sender);

    bool m_bBuyMode = false;
    engine::Node* m_pItem = nullptr;  // retained: the notification must carry a live button
    unsigned m_nPrice = 0;
    engine::Sprite* m_pBackground = nullptr;
    engine::Menu* m_pMenu = nullptr;
    engine::MenuItemSprite* m_pActionItem = nullptr;
    engine::MenuItemSprite* m_pCloseItem = nullptr;
};
