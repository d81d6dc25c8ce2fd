#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}

class FyEquipLayer;
class FyRoleLayer;

// The player set-up scene: the role screen, with the equipment screen stacked over it once
// the user goes on. It owns the back key here and answers the host's advertisement requests.
class FyPlayerScene : public engine::Layer {
public:
    static engine::Scene* createScene();
    static FyPlayerScene* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void addRoleLayer();
    void addEquipLayer();
    void cbClickRoleLayerNext(engine::Ref* sender);
    void cbClickEquipLayerClose(engine::Ref* sender);

    // Closes what lies on top: a message or the tasks screen, the item dialog, the equipment
    // screen; with nothing open it goes back to the main menu.
    void keyBackClicked() override;

    void onShowSwitchInAd(engine::Ref* sender);
    void onShowUnlockScreenAd(engine::Ref* sender);
    void onNotifyAdClicked(engine::Ref* sender);
    void showSwitchInAd(float dt);
    void showUnlockScreenAd(float dt);

    FyRoleLayer* getRoleLayer() const { return m_pRoleLayer; }
    FyEquipLayer* getEquipLayer() const { return m_pEquipLayer; }

    const char* typeName() const override { return "FyPlayerScene"; }

protected:
    FyPlayerScene() = default;
    void closeEquipLayer();

    FyRoleLayer* m_pRoleLayer = nullptr;
    FyEquipLayer* m_pEquipLayer = nullptr;  // null while not shown
};
