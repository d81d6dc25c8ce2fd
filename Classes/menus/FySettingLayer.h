#pragma once

#include "FyModalLayer.h"

namespace engine {
class LabelTTF;
class Menu;
class MenuItemSprite;
class MenuItemToggle;
class ProgressTimer;
}  // namespace engine

class FyControlsLayer;

// The settings dialog: music and sound switches, and under each a volume (0 to 100 in steps
// of 10, with a minus and a plus button). Each switch and volume applies and stores itself at
// once; the close button also tells the opener, which restarts or pauses its music. Under
// them, Controls opens the controls screen (FyControlsLayer).
class FySettingLayer : public FyModalLayer {
public:
    static FySettingLayer* create();
    bool init() override;

    // Called with the dialog when the close button is pressed.
    void setCallBack(engine::Ref* target, engine::SEL_CallFuncO callback);

    engine::MenuItemToggle* getMusicToggle() const { return m_pMusicToggle; }
    engine::MenuItemToggle* getSoundToggle() const { return m_pSoundToggle; }
    engine::MenuItemSprite* getCloseItem() const { return m_pCloseItem; }
    engine::MenuItemSprite* getMusicDownItem() const { return m_pMusicDown; }
    engine::MenuItemSprite* getMusicUpItem() const { return m_pMusicUp; }
    engine::MenuItemSprite* getEffectDownItem() const { return m_pEffectDown; }
    engine::MenuItemSprite* getEffectUpItem() const { return m_pEffectUp; }
    engine::Menu* getMenu() const { return m_pMenu; }
    engine::MenuItemSprite* getControlsItem() const { return m_pControlsItem; }
    // The controls screen while it is open over the dialog.
    FyControlsLayer* getControlsLayer() const;
    void openControls();
    // The back key while the dialog is shown: true when the controls screen took it (ended
    // its wait for a key or closed); false when the dialog itself should close.
    bool handleBackKey();
    // The volumes as shown, 0 to 100.
    int getMusicVolumeShown() const { return m_nMusicVolume; }
    int getEffectVolumeShown() const { return m_nEffectVolume; }

    static constexpr int kVolumeStep = 10;

    const char* typeName() const override { return "FySettingLayer"; }

protected:
    FySettingLayer() = default;
    void onClickMusic(engine::Ref* sender);
    void onClickSound(engine::Ref* sender);
    void onClickClose(engine::Ref* sender);
    void onClickControls(engine::Ref* sender);
    void onClickMusicDown(engine::Ref* sender);
    void onClickMusicUp(engine::Ref* sender);
    void onClickEffectDown(engine::Ref* sender);
    void onClickEffectUp(engine::Ref* sender);
    // A minus button, a bar with the value under it and a plus button, from `left` along `y`.
    bool addVolumeRow(engine::Node* bg, float left, float y, bool music);
    void changeVolume(bool music, int delta);
    void showVolume(bool music);

    engine::Ref* m_pTarget = nullptr;
    engine::SEL_CallFuncO m_pCallback = nullptr;
    engine::Menu* m_pMenu = nullptr;
    engine::MenuItemSprite* m_pCloseItem = nullptr;
    engine::MenuItemSprite* m_pControlsItem = nullptr;
    engine::MenuItemToggle* m_pMusicToggle = nullptr;
    engine::MenuItemToggle* m_pSoundToggle = nullptr;
    engine::MenuItemSprite* m_pMusicDown = nullptr;
    engine::MenuItemSprite* m_pMusicUp = nullptr;
    engine::MenuItemSprite* m_pEffectDown = nullptr;
    engine::MenuItemSprite* m_pEffectUp = nullptr;
    engine::ProgressTimer* m_pMusicBar = nullptr;
    engine::ProgressTimer* m_pEffectBar = nullptr;
    engine::LabelTTF* m_pMusicValue = nullptr;
    engine::LabelTTF* m_pEffectValue = nullptr;
    int m_nMusicVolume = 50;
    int m_nEffectVolume = 50;
};
