/*
 * Builds a message box in one pass from the window's centre outwards: background panel, text, then
 * a menu holding the single button. The click handler plays a sound and takes the dialog off its
 * parent, which ends its use. A missing background or button picture makes creation fail, while a
 * missing label is tolerated.
 */
#include "FyMsgDialog.h"

#include "FyAudioManager.h"
#include "FyGameUtils.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"

namespace {
constexpr float kFontSize = 27.0f;
constexpr uint8_t kShadeOpacity = 200;
// The text box is this much smaller than the background, and sits this much above its middle.
constexpr float kTextInsetWidth = 50.0f;
constexpr float kTextInsetHeight = 100.0f;
constexpr float kTextRaise = 50.0f;
// Gap between the background's bottom edge and the button.
constexpr float kButtonBottomGap = 20.0f;
const engine::Color3B kTextColor(75, 21, 41);
}  // namespace

FyMsgDialog::FyMsgDialog() : FyBasicLayer(-128) {}

// Returns null when initialisation fails, after deleting the half-built dialog; otherwise the
// dialog is autoreleased, so the caller must add it to a parent or retain it.
FyMsgDialog* FyMsgDialog::create(const std::string& buttonImage, const std::string& message, int priority) {
    auto* dialog = new FyMsgDialog();
    if (dialog->initWithMessage(buttonImage, message, priority)) {
        dialog->autorelease();
        return dialog;
    }
    delete dialog;
    return nullptr;
}

bool FyMsgDialog::initWithMessage(const std::string& buttonImage, const std::string& message, int priority) {
    if (!FyBasicLayer::init()) return false;
    // Replaces the -128 given by the constructor with the caller's priority.
    setTouchPriority(priority);

    m_pBackground = FyGameUtils::addDialogPanel(this, "common/confirmbg.png", kShadeOpacity);
    if (!m_pBackground) return false;
    const engine::Size bgSize = m_pBackground->getContentSize();
    const float bgBottom = m_winCenter.y - bgSize.height / 2;

    // The height inset is twice the raise, so the box ends level with the panel's top and leaves
    // 100 free below for the button. On a panel 300 high the box is 200 high and spans -50 to +150
    // around the centre, the panel -150 to +150.
    m_pLabel = engine::LabelTTF::create(
        message, "", kFontSize,
        engine::Size(bgSize.width - kTextInsetWidth, bgSize.height - kTextInsetHeight),
        engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    if (m_pLabel) {
        m_pLabel->setColor(kTextColor);
        m_pLabel->setPosition(m_winCenter.x, m_winCenter.y + kTextRaise);
        addChild(m_pLabel);
    }

    m_pMenu = engine::Menu::create();
    m_pMenu->setPosition(0, 0);
    // Lower numbers are asked first: a dialog at -200 gets its menu at -201, otherwise the dialog
    // could take the touch meant for its button.
    m_pMenu->setTouchPriority(priority - 1);
    addChild(m_pMenu);
    m_pButton = FyGameUtils::createMenuItemSprite(buttonImage + ".png", buttonImage + "_clicked.png", this,
                                                  menu_selector(FyMsgDialog::onClickButton), m_pMenu, 1.0f);
    if (!m_pButton) return false;
    const float buttonHeight = m_pButton->getContentSize().height;
    // With the panel's bottom at 170 and a button 60 high, the centre lands at 170 + 20 + 30 =
    // 220.
    m_pButton->setPosition(m_winCenter.x, bgBottom + kButtonBottomGap + buttonHeight / 2);
    return true;
}

void FyMsgDialog::onClickButton(engine::Ref*) {
    // Like every button of the game, it clicks.
    FyAudioManager::getInstance()->playGameEffect("sound/normalClick.ogg");
    stopAllActions();
    // Comes last, since losing its parent may free the dialog.
    removeFromParent();
}
