/*
 * Shows the pause menu and passes the player's choice to the target given to setCallBack(). The
 * menu is built when the entering transition ends, and the parent's keys are off from then until
 * onExit(). Each button, and the resume key, ends in report(), which runs the callback and then
 * takes the layer away.
 */
#include "FyGamePauseLayer.h"

#include "FyAudioManager.h"
#include "FyGameUtils.h"
#include "engine/actions/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"

namespace {
constexpr float kGrowSeconds = 0.2f;
}

FyGamePauseLayer* FyGamePauseLayer::create() {
    auto* layer = new FyGamePauseLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool FyGamePauseLayer::init() {
    return initDimmed();
}

// The target is not retained, so it must outlive the layer. The three callbacks share one type, so
// a mistaken order compiles: return comes first, then resume, then replay.
void FyGamePauseLayer::setCallBack(engine::Ref* target, engine::SEL_CallFuncO returnCallback,
                                   engine::SEL_CallFuncO resumeCallback,
                                   engine::SEL_CallFuncO replayCallback) {
    m_pTarget = target;
    m_returnCallback = returnCallback;
    m_resumeCallback = resumeCallback;
    m_replayCallback = replayCallback;
}

void FyGamePauseLayer::onEnterTransitionDidFinish() {
    FyModalLayer::onEnterTransitionDidFinish();
    // Entering again keeps the first menu and does not stack a second one on it.
    if (!m_pMenu) buildMenu();
    setParentKeypadEnabled(false);
    setKeypadEnabled(true);
}

void FyGamePauseLayer::onExit() {
    // Done here and not in report(), so the parent gets its keys back however the layer is
    // removed.
    setParentKeypadEnabled(true);
    FyModalLayer::onExit();
}

void FyGamePauseLayer::setParentKeypadEnabled(bool enabled) {
    if (auto* parent = dynamic_cast<engine::Layer*>(getParent())) parent->setKeypadEnabled(enabled);
}

void FyGamePauseLayer::buildMenu() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    m_pBackground = FyGameUtils::createSprite("pausebg.png");
    const float y = win.height / 2;
    if (m_pBackground) {
        m_pBackground->setPosition(win.width / 2, y);
        addChild(m_pBackground);
    }
    m_pMenu = engine::Menu::create();
    m_pMenu->setPosition(0, 0);
    m_pMenu->setTouchPriority(getModalPriority());
    addChild(m_pMenu);

    struct Button {
        const char* normal;
        const char* pressed;
        engine::SEL_MenuHandler handler;
        float x;
        float delay;
    };
    // The buttons appear from right to left, each starting as the one before reaches full size:
    // the last waits 0.4 s, grows for 0.2 s and is done at 0.6 s.
    const Button buttons[] = {
        {"btn_pauseresume.png", "btn_pauseresume_clicked.png", menu_selector(FyGamePauseLayer::onClickResume),
         0.7f, 0.0f},
        {"btn_pausereplay.png", "btn_pausereplay_clicked.png", menu_selector(FyGamePauseLayer::onClickReplay),
         0.5f, 0.2f},
        {"btn_pausereturn.png", "btn_pausereturn_clicked.png", menu_selector(FyGamePauseLayer::onClickRetuen),
         0.3f, 0.4f},
    };
    for (const Button& button : buttons) {
        engine::MenuItemSprite* item = FyGameUtils::createMenuItemSprite(button.normal, button.pressed, this,
                                                                         button.handler, m_pMenu, 1.0f);
        if (!item) continue;
        item->setPosition(win.width * button.x, y);
        // Scale 0 keeps the button out of sight during its delay.
        item->setScale(0.0f);
        item->runAction(engine::Sequence::create(engine::DelayTime::create(button.delay),
                                                 engine::ScaleTo::create(kGrowSeconds, 1.0f), nullptr));
    }
}

void FyGamePauseLayer::report(engine::SEL_CallFuncO callback) {
    FyAudioManager::getInstance()->playGameEffect("sound/normalClick.ogg");
    // The layer may be the last reference to itself once it leaves its parent.
    retain();
    // The callback runs while the layer is still attached and receives it as its argument. A
    // missing target or callback only skips the call; the menu closes all the same.
    if (m_pTarget && callback) (m_pTarget->*callback)(this);
    removeFromParentAndCleanup(true);
    // Balances the retain() above. The layer may be destroyed here, so nothing after this may
    // touch a member.
    release();
}

void FyGamePauseLayer::onKeyPressed(engine::KeyCode key) {
    // Only once the menu is up: its entering transition is what disables the match's keys.
    if (!m_pMenu) return;
    // The click handlers ignore their sender, so null will do.
    if (key == engine::KeyCode::P || key == engine::KeyCode::GamepadStart) onClickResume(nullptr);
}

void FyGamePauseLayer::onClickResume(engine::Ref*) {
    report(m_resumeCallback);
}
void FyGamePauseLayer::onClickReplay(engine::Ref*) {
    report(m_replayCallback);
}
void FyGamePauseLayer::onClickRetuen(engine::Ref*) {
    report(m_returnCallback);
}
