#pragma once

#include "FyModalLayer.h"

namespace engine {
class LabelAtlas;
class Menu;
class MenuItem;
class MenuItemSprite;
class MenuItemToggle;
class Sprite;
}  // namespace engine

// The role screen: the player's character on the left, the opponent on the right, arrows to
// browse the ten of each, star ratings, lock badges, and Next, which lets the user on only
// within the unlock ladder ("Unlock1" for the character, "Unlock2" for the opponent). Every
// arrow stores the choice at once: the character in the database, the opponent in memory.
// The rival switch under the panels makes the rival side a second person (FyVersusSetup): its
// panel then says so, and each side may take any unlocked character ("Unlock1"; the opponents'
// ladder is the computer's).
class FyRoleLayer : public FyModalLayer {
public:
    static FyRoleLayer* create();
    bool init() override;

    // Called with the layer when Next lets the user on.
    void setCallBack(engine::Ref* target, engine::SEL_CallFuncO callback);

    void addRole();
    void addMenu();
    void updateStar();
    // Stores changed selections, refreshes the pictures and applies the lock rule.
    void updateView();
    // Coins and task badge afresh.
    void callbackGetTaskRewards(engine::Ref* sender);

    // Replaces the scene by the main menu with a fade; only the first call does, so a second
    // tap or key during the fade starts no second change.
    void goBackToMainMenu();
    bool isLeaving() const { return m_bLeaving; }

    // --- for tests ---------------------------------------------------------------------------
    int getCharacter() const { return m_nCharacter; }
    int getOpponent() const { return m_nOpponent; }
    engine::Sprite* getPanel(bool player) const { return player ? m_pPlayerPanel : m_pAiPanel; }
    engine::Sprite* getBody(bool player) const { return player ? m_pPlayerBody : m_pAiBody; }
    engine::Sprite* getSkillIcon(bool player) const { return player ? m_pPlayerSkill : m_pAiSkill; }
    engine::Sprite* getLockBadge(bool player) const { return player ? m_pPlayerLock : m_pAiLock; }
    engine::LabelAtlas* getCoinLabel() const { return m_pCoinLabel; }
    engine::Sprite* getTaskBadge() const { return m_pTaskBadge; }
    engine::LabelAtlas* getTaskCountLabel() const { return m_pTaskCountLabel; }
    engine::MenuItemSprite* getBackItem() const { return m_pBackItem; }
    engine::MenuItemSprite* getTaskItem() const { return m_pTaskItem; }
    engine::MenuItemSprite* getNextItem() const { return m_pNextItem; }
    engine::MenuItemToggle* getRivalToggle() const { return m_pRivalToggle; }
    engine::MenuItemSprite* getHostItem() const { return m_pHostItem; }
    engine::MenuItemSprite* getJoinItem() const { return m_pJoinItem; }
    engine::Sprite* getRivalTitle() const { return m_pRivalTitle; }
    engine::Sprite* getPlayerTitle() const { return m_pPlayerTitle; }
    bool isVersus() const;
    // 0 character back, 1 character forward, 2 opponent back, 3 opponent forward.
    engine::MenuItem* getArrow(int which) const { return m_pArrows[which]; }

    const char* typeName() const override { return "FyRoleLayer"; }

protected:
    FyRoleLayer() = default;
    void onClickArrowL1(engine::Ref* sender);
    void onClickArrowR1(engine::Ref* sender);
    void onClickArrowL2(engine::Ref* sender);
    void onClickArrowR2(engine::Ref* sender);
    void onClickNext(engine::Ref* sender);
    void onClickTask(engine::Ref* sender);
    void onClickBack(engine::Ref* sender);
    void onClickRival(engine::Ref* sender);
    // Online versus, beside the rival switch: this machine's character against the other's.
    void onClickHost(engine::Ref* sender);
    void onClickJoin(engine::Ref* sender);
    void addOnlineButtons(float y);
    void showRival();

    // The tasks screen, over this one (tag 1000).
    void openTaskLayer();
    void showLockMessage(const char* key);
    void addTaskBadge();
    // Stars of one panel for index k: k + 1 half stars.
    void drawStars(engine::Sprite* panel, int index);
    void applyLockRule();

    int m_nCharacter = 0;
    int m_nOpponent = 0;
    int m_nUnlock1 = 0;
    int m_nUnlock2 = 0;
    bool m_bLeaving = false;
    engine::Ref* m_pTarget = nullptr;
    engine::SEL_CallFuncO m_pCallback = nullptr;
    engine::Sprite* m_pPlayerPanel = nullptr;
    engine::Sprite* m_pAiPanel = nullptr;
    engine::Sprite* m_pPlayerBody = nullptr;
    engine::Sprite* m_pAiBody = nullptr;
    engine::Sprite* m_pPlayerSkill = nullptr;
    engine::Sprite* m_pAiSkill = nullptr;
    engine::Sprite* m_pPlayerLock = nullptr;
    engine::Sprite* m_pAiLock = nullptr;
    engine::LabelAtlas* m_pCoinLabel = nullptr;
    float m_fCoinRoom = 0.0f;  // width the coin box leaves its label; a longer balance is drawn smaller
    void showCoins(int coins);
    engine::Sprite* m_pTaskBadge = nullptr;
    engine::LabelAtlas* m_pTaskCountLabel = nullptr;
    engine::Menu* m_pMenu = nullptr;
    engine::MenuItemSprite* m_pBackItem = nullptr;
    engine::MenuItemSprite* m_pTaskItem = nullptr;
    engine::MenuItemSprite* m_pNextItem = nullptr;
    engine::MenuItem* m_pArrows[4] = {};
    engine::MenuItemToggle* m_pRivalToggle = nullptr;
    engine::MenuItemSprite* m_pHostItem = nullptr;
    engine::MenuItemSprite* m_pJoinItem = nullptr;
    engine::Sprite* m_pRivalTitle = nullptr;
    engine::Sprite* m_pPlayerTitle = nullptr;
};
