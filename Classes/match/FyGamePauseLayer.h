#pragma once

#include "FyModalLayer.h"
#include "engine/base/Ref.h"

namespace engine {
class Menu;
class Sprite;
}  // namespace engine

// The pause menu over a match: resume, replay and return, each reported to the match before
// the menu goes. The back key is inert while it is shown.
class FyGamePauseLayer : public FyModalLayer {
public:
    static FyGamePauseLayer* create();

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void keyBackClicked() override {}
    // P or a controller's Start resumes, as the pause key paused; Enter acts on the focused
    // button (the focus starts on resume).
    void onKeyPressed(engine::KeyCode key) override;

    void setCallBack(engine::Ref* target, engine::SEL_CallFuncO returnCallback,
                     engine::SEL_CallFuncO resumeCallback, engine::SEL_CallFuncO replayCallback);

    void onClickResume(engine::Ref* sender);
    void onClickReplay(engine::Ref* sender);
    void onClickRetuen(engine::Ref* sender);

    engine::Menu* getMenu() const { return m_pMenu; }

    const char* typeName() const override { return "FyGamePauseLayer"; }

private:
    FyGamePauseLayer() = default;
    void buildMenu();
    void report(engine::SEL_CallFuncO callback);
    void setParentKeypadEnabled(bool enabled);

    engine::Ref* m_pTarget = nullptr;
    engine::SEL_CallFuncO m_returnCallback = nullptr;
    engine::SEL_CallFuncO m_resumeCallback = nullptr;
    engine::SEL_CallFuncO m_replayCallback = nullptr;
    engine::Sprite* m_pBackground = nullptr;
    engine::Menu* m_pMenu = nullptr;
};
