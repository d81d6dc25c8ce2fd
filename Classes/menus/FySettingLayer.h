#pragma once

#include "FyModalLayer.h"

namespace engine {
class Menu;
class MenuItemSprite;
class MenuItemToggle;
}  // namespace engine

// The settings dialog: music and sound switches. Each switch applies and stores itself at
// once; the close button also tells the opener, which restarts or pauses its music.
class FySettingLayer : public FyModalLayer {
public:
    static FySettingLayer* create();
    bool init() override;

    // Called with the dialog when the close button is pressed.
    void setCallBack(engine::Ref* target, engine::SEL_CallFuncO callback);

    engine::MenuItemToggle* getMusicToggle() const { return m_pMusicToggle; }
    engine::MenuItemToggle* getSoundToggle() const { return m_pSoundToggle; }
    engine::MenuItemSprite* getCloseItem() const { return m_pCloseItem; }

    const char* typeName() const override { return "FySettingLayer"; }

protected:
    FySettingLayer() = default;
    void onClickMusic(engine::Ref* sender);
    void onClickSound(engine::Ref* sender);
    void onClickClose(engine::Ref* sender);

    engine::Ref* m_pTarget = nullptr;
    engine::SEL_CallFuncO m_pCallback = nullptr;
    engine::Menu* m_pMenu = nullptr;
    engine::MenuItemSprite* m_pCloseItem = nullptr;
    engine::MenuItemToggle* m_pMusicToggle = nullptr;
    engine::MenuItemToggle* m_pSoundToggle = nullptr;
};
