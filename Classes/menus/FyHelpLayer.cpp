/*
 * Builds a modal help dialog and takes it down again. init() lays a picture over a shade, starts
 * the picture at scale zero and lets it grow to full size. A touch and the close button both end
 * in close(), which drops the shade, shrinks the picture and has deleteMe() remove the layer as
 * the last step. m_bClosing keeps that path from running twice.
 */
#include "menus/FyHelpLayer.h"

#include "FyAudioManager.h"
#include "FyGameUtils.h"
#include "FyInterNational.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/EaseBackOut.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"

namespace {
constexpr uint8_t kShadeOpacity = 190;
constexpr float kOpenSeconds = 0.5f;
constexpr float kCloseSeconds = 0.2f;
// The text box under the picture's row of buttons, as fractions of the picture.
constexpr float kTextLeft = 0.08f;
constexpr float kTextBottom = 0.08f;
constexpr float kTextWidth = 0.84f;
constexpr float kTextHeight = 0.42f;
constexpr float kTextSize = 28.0f;
const engine::Color3B kTextColour(89, 41, 18);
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
    // Fills m_pShade as well as returning the picture; without a picture init() fails and create()
    // deletes the layer.
    m_pPicture = FyGameUtils::addDialogPanel(this, "helpbg.png", kShadeOpacity, &m_pShade);
    if (!m_pPicture) return false;
    m_pPicture->setScale(0.0f);
    // The content size ignores the scale, so the layout below is right although the picture is at
    // scale zero here.
    const engine::Size size = m_pPicture->getContentSize();

    // The controls of the device in use: a key press or a controller's button changes them.
    m_pText = engine::LabelTTF::create(FyInterNational::getControlsString("help_text"), "", kTextSize,
                                       engine::Size(kTextWidth * size.width, kTextHeight * size.height),
                                       engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    if (m_pText) {
        m_pText->setColor(kTextColour);
        m_pText->setAnchorPoint(engine::Vec2(0, 0));
        // With a 1000 by 600 picture the box is 840 by 252 and its lower left corner lies at (80,
        // 48).
        m_pText->setPosition(kTextLeft * size.width, kTextBottom * size.height);
        m_pPicture->addChild(m_pText);
    }

    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    menu->setTouchPriority(getModalPriority());
    m_pPicture->addChild(menu);
    m_pCloseItem = FyGameUtils::createMenuItemSprite("btn_close.png", "btn_close_clicked.png", this,
                                                     menu_selector(FyHelpLayer::onClickClose), menu, 1.0f);
    if (m_pCloseItem) {
        const engine::Size button = m_pCloseItem->getContentSize();
        // Ten units from the top right corner: an 80 by 80 button on a 1000 by 600 picture is
        // centred at (950, 550).
        m_pCloseItem->setPosition(size.width - button.width / 2 - 10, size.height - button.height / 2 - 10);
    }
    // The ease overshoots full size slightly before it settles at 1.0.
    m_pPicture->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(kOpenSeconds, 1.0f)));
    return true;
}

bool FyHelpLayer::onTouchBegan(engine::Touch*) {
    close();
    return true;
}

void FyHelpLayer::onClickClose(engine::Ref*) {
    FyAudioManager::getInstance()->playGameEffect("sound/normalClick.ogg");
    close();
}

void FyHelpLayer::close() {
    if (m_bClosing) return;
    m_bClosing = true;
    if (m_pShade) {
        m_pShade->removeFromParentAndCleanup(true);
        m_pShade = nullptr;
    }
    // The opening may still be running; the shrink takes over from wherever it is.
    m_pPicture->stopAllActions();
    // deleteMe() must come after the shrink in the sequence, or the layer would vanish without it.
    // The nullptr ends the argument list.
    m_pPicture->runAction(engine::Sequence::create(engine::ScaleTo::create(kCloseSeconds, 0.0f),
                                                   engine::CallFunc::create([this] { deleteMe(); }),
                                                   nullptr));
}

void FyHelpLayer::deleteMe() {
    removeFromParentAndCleanup(true);
}
