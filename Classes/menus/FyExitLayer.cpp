/*
 * Puts a quit question on top of the current screen and passes a yes on to whoever opened it.
 * init() builds the backdrop, the panel, the wording and the three buttons, choosing Chinese
 * pictures when the device language is Chinese and English ones otherwise. The opener registers
 * through setCallBack(); until then yes only plays the click sound. No and close detach the
 * dialog, while yes leaves it in place.
 */
#include "menus/FyExitLayer.h"

#include "FyAudioManager.h"
#include "FyGameUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"

namespace {
constexpr float kButtonBottom = 30.0f;

bool isChinese() {
    return engine::getCurrentLanguage() == engine::LanguageType::Chinese;
}

void playClick() {
    FyAudioManager::getInstance()->playGameEffect("sound/normalClick.ogg");
}
}  // namespace

// The returned layer is autoreleased, so the caller must add it to a parent or retain it. When
// init() fails the half-built layer is deleted and the result is null.
FyExitLayer* FyExitLayer::create() {
    auto* layer = new FyExitLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool FyExitLayer::init() {
    // Alpha 0 keeps the layer's own colour invisible; the stretched shadow picture below provides
    // the backdrop.
    if (!FyModalLayer::initWithColor(engine::Color4B(0, 0, 0, 0))) return false;
    engine::logDebug("%s", "initLayer");
    const engine::Size win = engine::Director::getInstance()->getWinSize();

    // Only the 10 by 10 centre starting at (45, 45) stretches both ways, so the borders keep their
    // thickness at any window size. A missing shadow or wording picture is tolerated, but a
    // missing panel or button makes init() fail.
    engine::Scale9Sprite* shadow =
        engine::Scale9Sprite::create(engine::Rect(45, 45, 10, 10), "common/shadowbg.png");
    if (shadow) {
        shadow->setPreferredSize(win);
        shadow->setPosition(win.width / 2, win.height / 2);
        addChild(shadow);
    }

    engine::Sprite* bg = FyGameUtils::createSprite("exitlayer/exitlayer_bg.png");
    if (!bg) return false;
    bg->setPosition(win.width / 2, win.height / 2);
    addChild(bg);
    const engine::Size bs = bg->getContentSize();

    const bool chinese = isChinese();
    engine::Sprite* text =
        FyGameUtils::createSprite(chinese ? "exitlayer_text_cn.png" : "exitlayer_text_en.png");
    if (text) {
        text->setPosition(0.5f * bs.width, 0.658f * bs.height);
        bg->addChild(text);
    }

    m_pMenu = engine::Menu::create();
    m_pMenu->setTouchPriority(kDialogPriority);
    // With the menu at the panel's corner, button positions can be fractions of the panel size.
    m_pMenu->setAnchorPoint(engine::Vec2(0, 0));
    m_pMenu->setPosition(0, 0);
    bg->addChild(m_pMenu);

    m_pCloseItem =
        FyGameUtils::createMenuItemSprite("exitlayer_close.png", "exitlayer_close_clicked.png", this,
                                          menu_selector(FyExitLayer::onClickClose), m_pMenu, 1.0f);
    if (!m_pCloseItem) return false;
    m_pCloseItem->setPosition(0.948f * bs.width, 0.925f * bs.height);
    engine::logDebug("..................................................5");

    m_pYesItem = FyGameUtils::createMenuItemSprite(
        chinese ? "exitlayer_yes_cn.png" : "exitlayer_yes_en.png",
        chinese ? "exitlayer_yes_clicked_cn.png" : "exitlayer_yes_clicked_en.png", this,
        menu_selector(FyExitLayer::onClickYes), m_pMenu, 1.0f);
    if (!m_pYesItem) return false;
    // Half the height plus the margin puts the lower edge 30 above the panel's bottom: a button 80
    // high is centred at 70.
    m_pYesItem->setPosition(0.25f * bs.width, m_pYesItem->getContentSize().height / 2 + kButtonBottom);
    engine::logDebug("..................................................6");

    m_pNoItem = FyGameUtils::createMenuItemSprite(
        chinese ? "exitlayer_no_cn.png" : "exitlayer_no_en.png",
        chinese ? "exitlayer_no_clicked_cn.png" : "exitlayer_no_clicked_en.png", this,
        menu_selector(FyExitLayer::onClickNo), m_pMenu, 1.0f);
    if (!m_pNoItem) return false;
    m_pNoItem->setPosition(0.75f * bs.width, m_pNoItem->getContentSize().height / 2 + kButtonBottom);
    return true;
}

void FyExitLayer::onEnter() {
    FyModalLayer::onEnter();
    engine::logDebug("%s", "onEnter");
}

void FyExitLayer::onExit() {
    engine::logDebug("%s", "onExit");
    FyModalLayer::onExit();
}

void FyExitLayer::setCallBack(engine::Ref* target, engine::SEL_CallFuncO callback) {
    // The target is stored without a retain, so it must outlive the dialog or be reset to null.
    m_pTarget = target;
    m_pCallback = callback;
}

// The dialog stays: the program ends shortly after.
void FyExitLayer::onClickYes(engine::Ref*) {
    playClick();
    if (m_pTarget && m_pCallback) (m_pTarget->*m_pCallback)(this);
}

void FyExitLayer::onClickNo(engine::Ref*) {
    playClick();
    // Removal may drop the last reference to this dialog, so it comes last and no member may be
    // used after it.
    removeFromParentAndCleanup(true);
}

void FyExitLayer::onClickClose(engine::Ref*) {
    playClick();
    removeFromParentAndCleanup(true);
}
