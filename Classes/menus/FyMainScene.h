#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class LabelAtlas;
class Menu;
class MenuItemSprite;
class Scene;
class Sprite;
}  // namespace engine

// The home screen: start, settings, help, tasks, ad tasks and rating. It owns the back key
// and the exit flow of the program, shows the host's interstitials when asked, counts ad
// clicks for the ad tasks and starts those afresh once a day. Its dialogs are children with
// tag kDialogTag, one at a time.
class FyMainScene : public engine::Layer {
public:
    static constexpr int kDialogTag = 10000;

    static engine::Scene* createScene();
    static FyMainScene* create();
    bool initLayer();
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void keyBackClicked() override;

    // Buttons.
    void onClickStart(engine::Ref* sender);
    void onClickSetting(engine::Ref* sender);
    void onClickHelp(engine::Ref* sender);
    void onClickTask(engine::Ref* sender);
    void onClickAdTask(engine::Ref* sender);
    void onClickComment(engine::Ref* sender);
    // Dialogs.
    void callbackCloseSettingLayer(engine::Ref* sender);
    void callbackGetTaskRewards(engine::Ref* sender);
    void callbackGetAdTaskRewards(engine::Ref* sender);
    void callbackYesExitLayer(engine::Ref* sender);
    // Host notifications.
    void onShowExitLayer(engine::Ref* sender);
    void onShowSwitchInAd(engine::Ref* sender);
    void onShowUnlockScreenAd(engine::Ref* sender);
    void onNotifyAdClicked(engine::Ref* sender);
    // Timed.
    void showExitLayer(float dt);
    void showSwitchInAd(float dt);
    void showUnlockScreenAd(float dt);
    void updateAdTask(float dt);
    void exitApp(float dt);

    // --- for tests ---------------------------------------------------------------------------
    bool isStartPressed() const { return m_bStartPressed; }
    engine::MenuItemSprite* getStartItem() const { return m_pStartItem; }
    engine::MenuItemSprite* getSettingItem() const { return m_pSettingItem; }
    engine::MenuItemSprite* getRateItem() const { return m_pRateItem; }
    engine::MenuItemSprite* getHelpItem() const { return m_pHelpItem; }
    engine::MenuItemSprite* getTaskItem() const { return m_pTaskItem; }
    engine::MenuItemSprite* getAdTaskItem() const { return m_pAdTaskItem; }
    engine::Sprite* getTaskBadge() const { return m_pTaskBadge; }
    engine::LabelAtlas* getTaskCountLabel() const { return m_pTaskCountLabel; }

    const char* typeName() const override { return "FyMainScene"; }

protected:
    FyMainScene() = default;
    void addDecorations();
    void addDialog(engine::Node* dialog);
    // The dialogs of the rewards screens.
    void openTaskLayer();
    void openAdTaskLayer();
    void showAdTaskReward(int coins);

    engine::Menu* m_pMenu = nullptr;
    engine::MenuItemSprite* m_pStartItem = nullptr;
    engine::MenuItemSprite* m_pSettingItem = nullptr;
    engine::MenuItemSprite* m_pRateItem = nullptr;  // absent once the player has rated
    engine::MenuItemSprite* m_pHelpItem = nullptr;
    engine::MenuItemSprite* m_pTaskItem = nullptr;
    engine::MenuItemSprite* m_pAdTaskItem = nullptr;
    engine::Sprite* m_pTaskBadge = nullptr;  // only when tasks were waiting at creation
    engine::LabelAtlas* m_pTaskCountLabel = nullptr;
    bool m_bStartPressed = false;
};
