#pragma once

#include <string>

#include "FyModalLayer.h"
#include "engine/scene/armature/ArmatureAnimation.h"

namespace engine {
class Armature;
class Menu;
class MenuItemSprite;
class Sprite;
}  // namespace engine

// A surprise gift offered in a match: a closed box and an Open button that nudges every few
// seconds. Opening plays the box's animation and then shows the prize: coins, the first locked
// item of a type, or a point in the running match (the win ball). The layer only draws and
// reports the prize; the opener pays it from its callback, which runs when the layer closes.
// While it is shown the back key goes to it and does nothing.
class FyGiftBoxLayer : public FyModalLayer {
public:
    enum GiftKind {
        kGiftNothing = 0,
        kGiftWinBall = 1,
        kGiftCoinsSmall = 2,  // 1-10 coins
        kGiftCoins10 = 3,     // 10-19
        kGiftCoins20 = 4,     // 20-39
        kGiftCoins25 = 5,     // 25-49
        kGiftShoes = 6,
        kGiftPants = 7,
        kGiftClothes = 8,
        kGiftHat = 9,
        kGiftRacket = 10,
    };

    // What a draw gives, and the picture that shows it.
    struct Prize {
        int kind = kGiftNothing;
        int itemId = 0;  // items: the item's ID (index + 1); coins: the kind; win ball: 1
        int count = 0;   // coins: the amount; otherwise 1
        std::string picture;
    };

    static FyGiftBoxLayer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void keyBackClicked() override {}

    // Called with the layer when it closes (opened or not).
    void setCallBack(engine::Ref* target, engine::SEL_CallFuncO callback);
    void createMenu();
    void onClickOpen(engine::Ref* sender);
    // The play button and the close button.
    void onClickPlay(engine::Ref* sender);
    void openGiftBoxAnimation(engine::Armature* armature, engine::MovementEventType movementType,
                              const std::string& movementName);
    void showGift(float dt);

    // The prize row of a draw d (0-99); coin rows take their amount from lrand48.
    static Prize drawPrize(int d);
    // The equipment type of an item kind (6-10), or -1.
    static int itemTypeOfKind(int kind);
    // Pays a drawn coin or item prize through the ledger (showGift does, before it shows it);
    // false when it could not be stored. A win ball pays nothing here.
    bool payPrize(const Prize& prize);

    // Read by the opener; all 0 until a prize is shown.
    int m_nGiftKind = kGiftNothing;
    int m_nGiftItemId = 0;
    int m_nGiftCount = 0;
    // Coins and items are paid through the ledger when the prize is drawn, before it is
    // shown; set once the database stored it. A prize it could not store is not shown and
    // reports kind 0. The win ball is the opener's to give.
    bool m_bPrizeStored = false;

    engine::Sprite* getBackground() const { return m_pBackground; }
    engine::Armature* getArmature() const { return m_pArmature; }
    engine::MenuItemSprite* getOpenButton() const { return m_pOpenButton; }
    engine::MenuItemSprite* getPlayButton() const { return m_pPlayButton; }
    engine::MenuItemSprite* getCloseButton() const { return m_pCloseButton; }
    // The prize's picture (the coin icon for coins); null before it is shown.
    engine::Sprite* getPrizePicture() const { return m_pPrizePicture; }

    const char* typeName() const override { return "FyGiftBoxLayer"; }

private:
    FyGiftBoxLayer() = default;
    void showPrize(const Prize& prize);

    engine::Ref* m_pTarget = nullptr;
    engine::SEL_CallFuncO m_pCallback = nullptr;
    bool m_bClosed = false;
    bool m_bShown = false;

    engine::Sprite* m_pBackground = nullptr;
    engine::Armature* m_pArmature = nullptr;
    engine::MenuItemSprite* m_pCloseButton = nullptr;
    engine::MenuItemSprite* m_pPlayButton = nullptr;
    engine::MenuItemSprite* m_pOpenButton = nullptr;
    engine::Sprite* m_pPrizePicture = nullptr;
};
