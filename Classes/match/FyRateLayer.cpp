/*
 * Builds a modal prompt with two buttons and passes the player's choice to the target given to
 * setCallBack. The pictures are made on entering the scene, not in init. Either button first
 * stores its answer in m_bRated and then calls report, which hands this layer to the receiver so
 * that it can read isRated.
 */
#include "FyRateLayer.h"

#include "FyGameUtils.h"
#include "data/FyPreferenceKeys.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "shell/AdsManager.h"

FyRateLayer* FyRateLayer::create() {
    auto* layer = new FyRateLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool FyRateLayer::init() {
    return initDimmed();
}

// The target is kept as a plain pointer without a retain, so it has to stay alive for as long as a
// button can be clicked.
void FyRateLayer::setCallBack(engine::Ref* target, engine::SEL_CallFuncO callback) {
    m_pTarget = target;
    m_callback = callback;
}

void FyRateLayer::onEnter() {
    FyModalLayer::onEnter();
    // m_pMenu doubles as the built mark, so entering a second time adds no second set of buttons.
    if (!m_pMenu) build();
}

void FyRateLayer::build() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Sprite* background = FyGameUtils::createSprite("common/ratelayerbg.png");
    // Without the background picture the box stays an empty one at the screen's centre, and the
    // buttons are placed around that point.
    engine::Rect box(win.width / 2, win.height / 2, 0, 0);
    if (background) {
        background->setPosition(win.width / 2, win.height / 2);
        addChild(background);
        box = background->getBoundingBox();
        if (engine::Sprite* text = FyGameUtils::createSprite("ratedesc.png")) {
            const engine::Size size = background->getContentSize();
            text->setPosition(size.width / 2, size.height / 2 - 10);
            background->addChild(text);
        }
    }
    m_pMenu = engine::Menu::create();
    m_pMenu->setPosition(0, 0);
    m_pMenu->setTouchPriority(getModalPriority());
    addChild(m_pMenu);
    if (auto* rate =
            FyGameUtils::createMenuItemSprite("btn_rate.png", "btn_rate_clicked.png", this,
                                              menu_selector(FyRateLayer::onClickRate), m_pMenu, 1.0f)) {
        rate->setPosition(box.getMidX(), box.getMinY() + rate->getContentSize().height / 2 + 20);
    }
    if (auto* close =
            FyGameUtils::createMenuItemSprite("btn_close.png", "btn_close_clicked.png", this,
                                              menu_selector(FyRateLayer::onClickClose), m_pMenu, 1.0f)) {
        const engine::Size size = close->getContentSize();
        close->setPosition(box.getMaxX() - size.width / 2 - 10, box.getMaxY() - size.height / 2 - 5);
    }
}

void FyRateLayer::onClickRate(engine::Ref*) {
    m_bRated = true;
    AdsManager::showGameReviews();
    FyPrefs::write(FyPrefs::kClickRateButton, true);
    report();
}

void FyRateLayer::onClickClose(engine::Ref*) {
    m_bRated = false;
    report();
}

// Comes last in both click handlers, because the opener may remove the layer inside the callback.
void FyRateLayer::report() {
    if (m_pTarget && m_callback) (m_pTarget->*m_callback)(this);
}
