#pragma once

#include <string>

#include "FyModalLayer.h"
#include "FyNumber.h"
#include "data/FyEquipType.h"
#include "engine/scene/ScrollView.h"

namespace engine {
class LabelAtlas;
class Menu;
class MenuItemSprite;
class Sprite;
}  // namespace engine

class FyPlayerView;
class FyRadioMenu;

// The equipment screen: the chosen character dressed in what it wears, the bars of its power,
// speed and handling, and a two-page list of the items of one type (hat, clothes, pants,
// shoes, racket) where a locked item is bought with coins and an unlocked one is worn. It
// acts on the item dialog's "checked" (wear) and "paySuccessd" (buy) notifications.
class FyEquipLayer : public FyModalLayer, public engine::ScrollViewDelegate {
public:
    static FyEquipLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // Called with the layer when its back button is pressed.
    void setCallBack(engine::Ref* target, engine::SEL_CallFuncO callback);

    // The item's picture in the list ("hat0003.png"); empty for a type without items.
    static std::string getPropsFileName(int type, int index);

    void showEquipment(FyEquipType type);
    engine::Node* createContainer(int count, const std::string& typeWord);
    // Wears item `index` of the type shown.
    void updateEquipment(int index);
    void updateAttrBar();
    // Coins and task badge afresh: after a purchase, and from the tasks screen.
    void callbackGetTaskRewards(engine::Ref* sender);

    // Notifications from the item dialog; the object is the item's list button.
    void checked(engine::Ref* object);
    void paySuccessd(engine::Ref* object);

    // --- for the screens around it and for tests -----------------------------------------------
    int getCurrentType() const { return m_nCurrentType; }
    FyNumber& getCoinCounter() { return m_coinNumber; }
    engine::LabelAtlas* getCoinLabel() const { return m_pCoinLabel; }
    engine::LabelAtlas* getPageLabel() const { return m_pPageLabel; }
    engine::ScrollView* getScrollView() const { return m_pScrollView; }
    engine::Menu* getListMenu() const { return m_pListMenu; }
    engine::MenuItemSprite* getItemButton(int index) const;
    engine::Node* getWornMarker() const { return m_pWornMarker; }
    engine::MenuItemSprite* getTypeButton(int type) const { return m_pTypeButtons[type]; }
    engine::Sprite* getTypeIcon(int type) const { return m_pTypeIcons[type]; }
    engine::Sprite* getBarFill(int row) const { return m_pBarFills[row]; }
    engine::MenuItemSprite* getPageLeft() const { return m_pPageL; }
    engine::MenuItemSprite* getPageRight() const { return m_pPageR; }
    engine::MenuItemSprite* getBackItem() const { return m_pBackItem; }
    engine::MenuItemSprite* getTaskItem() const { return m_pTaskItem; }
    engine::MenuItemSprite* getPlayItem() const { return m_pPlayItem; }
    engine::Sprite* getTaskBadge() const { return m_pTaskBadge; }
    engine::LabelAtlas* getTaskCountLabel() const { return m_pTaskCountLabel; }
    FyPlayerView* getPlayerView() const { return m_pPlayerView; }

    // Rows of the bars, top to bottom.
    enum BarRow { kBarPower = 0, kBarSpeed = 1, kBarHanding = 2 };

    const char* typeName() const override { return "FyEquipLayer"; }

protected:
    FyEquipLayer() = default;
    void addMenu();
    void addAttrBar();
    void addEquipMenu();
    void addEquipIcon();
    void addTaskBadge();

    void onClickBack(engine::Ref* sender);
    void onClickPlay(engine::Ref* sender);
    void onClickTask(engine::Ref* sender);
    void onClickPageL(engine::Ref* sender);
    void onClickPageR(engine::Ref* sender);
    void onClickProps(engine::Ref* sender);
    void onClickEquip(engine::Ref* sender);

    // The tasks screen, over this one (tag 1000).
    void openTaskLayer();
    // Play: the loader that prepares and opens the match.
    void startMatch();
    // The item's list button when `object` is one of ours, else null.
    engine::MenuItemSprite* listButtonOf(engine::Ref* object) const;

    engine::Ref* m_pTarget = nullptr;
    engine::SEL_CallFuncO m_pCallback = nullptr;
    FyNumber m_coinNumber;
    int m_nCurrentType = FyEquipTypeRacket;
    engine::Size m_itemSize;
    FyPlayerView* m_pPlayerView = nullptr;
    engine::Sprite* m_pRolePanel = nullptr;
    engine::Sprite* m_pListPanel = nullptr;
    engine::Node* m_pWornMarker = nullptr;
    engine::Sprite* m_pTypeIcons[kFyEquipItemKinds] = {};
    engine::MenuItemSprite* m_pTypeButtons[kFyEquipItemKinds] = {};
    FyRadioMenu* m_pTypeMenu = nullptr;
    engine::Sprite* m_pBarFills[3] = {};
    engine::LabelAtlas* m_pPageLabel = nullptr;
    engine::LabelAtlas* m_pCoinLabel = nullptr;
    float m_fCoinRoom = 0.0f;  // width the coin box leaves its label; a longer balance is drawn smaller
    void showCoins(int coins);
    engine::ScrollView* m_pScrollView = nullptr;
    engine::Menu* m_pListMenu = nullptr;
    engine::MenuItemSprite* m_pPageL = nullptr;
    engine::MenuItemSprite* m_pPageR = nullptr;
    engine::Menu* m_pMenu = nullptr;
    engine::MenuItemSprite* m_pBackItem = nullptr;
    engine::MenuItemSprite* m_pTaskItem = nullptr;
    engine::MenuItemSprite* m_pPlayItem = nullptr;
    engine::Sprite* m_pTaskBadge = nullptr;
    engine::LabelAtlas* m_pTaskCountLabel = nullptr;
    bool m_bMatchStarting = false;
};
