/*
 * Shows a help picture that springs open over a darkened screen and closes on the first touch.
 * Closing drops the shade at once, shrinks the picture and then removes the whole layer through
 * deleteMe. m_bClosing makes sure this runs a single time.
 */
#include "menus/FyHelpLayer.h"

#include "FyGameUtils.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/EaseBackOut.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

namespace {
constexpr uint8_t kShadeOpacity = 190;
constexpr float kOpenSeconds = 0.5f;
constexpr float kCloseSeconds = 0.2f;
}  // namespace

FyHelpLayer* FyHelpLayer::create() {
    auto* layer = new FyHelpLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool FyHelpLayer::init() {
    if (!FyModalLayer::initWithColor(engine::Color4B(0, 0, 0, 0))) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    m_pShade = engine::LayerColor::create(engine::Color4B(0, 0, 0, kShadeOpacity));
    addChild(m_pShade);

    m_pPicture = FyGameUtils::createSprite("helpbg.png");
    if (!m_pPicture) return false;
    m_pPicture->setPosition(win.width / 2, win.height / 2);
    // Starts at zero scale so that the action below can grow it to full size, overshooting
    // slightly before it settles.
    m_pPicture->setScale(0.0f);
    addChild(m_pPicture);
    m_pPicture->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(kOpenSeconds, 1.0f)));
    return true;
}

bool FyHelpLayer::onTouchBegan(engine::Touch*) {
    // A further touch during the 0.2 second shrink starts nothing; otherwise it would stop the
    // running sequence and put off the removal.
    if (m_bClosing) return true;
    m_bClosing = true;
    if (m_pShade) {
        m_pShade->removeFromParentAndCleanup(true);
        m_pShade = nullptr;
    }
    // The opening may still be running; the shrink takes over from wherever it is.
    m_pPicture->stopAllActions();
    // The removal waits in the sequence until the shrink is over, since removing the layer takes
    // the picture with it.
    m_pPicture->runAction(engine::Sequence::create(engine::ScaleTo::create(kCloseSeconds, 0.0f),
                                                   engine::CallFunc::create([this] { deleteMe(); }),
                                                   nullptr));
    return true;
}

void FyHelpLayer::deleteMe() {
    removeFromParentAndCleanup(true);
}
