/*
 * Shows one item's details in a modal dialog and reports the player's choice as a notification.
 * create() fixes the mode and keeps the item's list button; setData() must follow, since it builds
 * the background, values, title and buttons. Equip and buy each post their notification with that
 * button and then remove the dialog. Buying first compares the balance with the price and attaches
 * the price to the button, but takes no coins itself.
 */
#include "menus/FyPropsDescLayer.h"

#include <climits>
#include <cstdio>

#include "FyAudioManager.h"
#include "FyGameUtils.h"
#include "FyInterNational.h"
#include "FyMsgDialog.h"
#include "data/FyPublicData.h"
#include "engine/base/Value.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"

namespace {
constexpr uint8_t kShadeOpacity = 200;
constexpr const char* kNumberAtlas = "common/pricenum.png";
constexpr unsigned kGlyphWidth = 18;
constexpr unsigned kGlyphHeight = 26;
constexpr float kNameFontSize = 25.0f;
constexpr float kNameBoxWidth = 300.0f;
// Light gold: the violet first chosen was hard to read on the dialog's purple.
const engine::Color3B kNameColour(255, 226, 140);

// The atlas begins at '+', and its glyphs follow in character order, so '+', '.' and the digits
// can be drawn but a space or a percent sign cannot. The format "+%.1f" turns 2.5 into "+2.5".
engine::LabelAtlas* numberLabel(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return engine::LabelAtlas::create(text, kNumberAtlas, kGlyphWidth, kGlyphHeight, '+');
}

// An icon on the background, and the value just right of it.
void addValueRow(engine::Sprite* bg, const char* icon, float x, float y, float value) {
    engine::Sprite* sprite = FyGameUtils::createSprite(icon);
    // A missing icon drops this row only; the other rows are still drawn.
    if (!sprite) return;
    sprite->setPosition(x, y);
    bg->addChild(sprite);
    engine::LabelAtlas* label = numberLabel("+%.1f", value);
    if (!label) return;
    // Anchored at its left end, so that a longer number grows to the right, away from the icon.
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    // The icon is centred on x, so half its width reaches its edge: a 40 wide icon at 300 puts the
    // number at 325.
    label->setPosition(x + sprite->getContentSize().width / 2 + 5, y);
    bg->addChild(label);
}
}  // namespace

FyPropsDescLayer* FyPropsDescLayer::create(bool locked, engine::Node* item) {
    auto* layer = new FyPropsDescLayer();
    if (layer->initWithItem(locked, item)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// Also runs when create() deletes a layer whose base could not be initialised; m_pItem is still
// null then.
FyPropsDescLayer::~FyPropsDescLayer() {
    if (m_pItem) m_pItem->release();
}

bool FyPropsDescLayer::initWithItem(bool locked, engine::Node* item) {
    if (!FyModalLayer::initWithColor(engine::Color4B(0, 0, 0, kShadeOpacity))) return false;
    m_bBuyMode = locked;
    m_pItem = item;
    // Pairs with the release() in the destructor. It is taken only after the base is initialised,
    // and a null item is accepted.
    if (m_pItem) m_pItem->retain();
    return true;
}

void FyPropsDescLayer::setData(const std::string& pictureName, const std::string& name, float power,
                               float speed, float handing, unsigned price) {
    // Stored ahead of the guard below, so a later call changes the price and nothing that is
    // already drawn. If the background could not be made, the next call tries the whole build
    // again.
    m_nPrice = price;
    if (m_pBackground) return;  // built once
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    m_pBackground = FyGameUtils::createSprite("common/equipdescbg.png");
    if (!m_pBackground) return;
    m_pBackground->setPosition(win.width / 2, win.height / 2);
    addChild(m_pBackground);
    const engine::Size bs = m_pBackground->getContentSize();

    if (engine::Sprite* picture = FyGameUtils::createSprite(pictureName)) {
        picture->setPosition(0.225f * bs.width, 0.5f * bs.height);
        m_pBackground->addChild(picture);
    }
    addValueRow(m_pBackground, "equippower.png", 0.6f * bs.width, 0.725f * bs.height, power);
    addValueRow(m_pBackground, "equipspeed.png", 0.6f * bs.width, 0.585f * bs.height, speed);
    addValueRow(m_pBackground, "equiphanding.png", 0.6f * bs.width, 0.445f * bs.height, handing);

    // The price is placed relative to the coin, so it appears only together with it.
    if (m_bBuyMode) {
        if (engine::Sprite* coin = FyGameUtils::createSprite("goldicon.png")) {
            coin->setPosition(0.125f * bs.width, 0.215f * bs.height);
            m_pBackground->addChild(coin);
            // Room for any int, which needs at most 11 characters and the terminator.
            char text[16];
            std::snprintf(text, sizeof text, "%d", static_cast<int>(price));
            if (engine::LabelAtlas* label =
                    engine::LabelAtlas::create(text, kNumberAtlas, kGlyphWidth, kGlyphHeight, '+')) {
                label->setAnchorPoint(engine::Vec2(0, 0.5f));
                label->setPosition(coin->getPositionX() + coin->getContentSize().width / 2,
                                   coin->getPositionY());
                m_pBackground->addChild(label);
            }
        }
    }

    if (engine::LabelTTF* title =
            engine::LabelTTF::create(name, "", kNameFontSize, engine::Size(kNameBoxWidth, 0),
                                     engine::TextHAlignment::Center, engine::TextVAlignment::Center)) {
        title->setColor(kNameColour);
        title->setPosition(0.5f * bs.width, 0.925f * bs.height);
        m_pBackground->addChild(title);
    }

    m_pMenu = engine::Menu::create();
    m_pMenu->setPosition(0, 0);
    m_pMenu->setTouchPriority(getModalPriority());
    addChild(m_pMenu);
    // The menu hangs on the layer and not on the background, so the button positions start from
    // the background's box in layer coordinates. A 600 wide background centred in a 960 wide
    // window begins at 180, which puts the action button at 180 + 414 = 594.
    const engine::Rect box = m_pBackground->getBoundingBox();
    m_pActionItem =
        m_bBuyMode
            ? FyGameUtils::createMenuItemSprite("btn_buy.png", "btn_buy_clicked.png", this,
                                                menu_selector(FyPropsDescLayer::onClickBuy), m_pMenu, 1.0f)
            : FyGameUtils::createMenuItemSprite("btn_equip.png", "btn_equip_clicked.png", this,
                                                menu_selector(FyPropsDescLayer::onClickOk), m_pMenu, 1.0f);
    if (m_pActionItem) {
        m_pActionItem->setPosition(box.getMinX() + 0.69f * bs.width,
                                   box.getMinY() + m_pActionItem->getContentSize().height / 2 + 20);
    }
    m_pCloseItem =
        FyGameUtils::createMenuItemSprite("btn_close.png", "btn_close_clicked.png", this,
                                          menu_selector(FyPropsDescLayer::onClickClose), m_pMenu, 1.0f);
    if (m_pCloseItem) {
        const engine::Size cs = m_pCloseItem->getContentSize();
        m_pCloseItem->setPosition(box.getMaxX() - cs.width / 2 - 10, box.getMaxY() - cs.height / 2 - 5);
    }
}

void FyPropsDescLayer::onClickOk(engine::Ref*) {
    // Leaving the parent may drop the last outside reference while this handler is still running,
    // so the dialog holds itself until the end. Nothing may touch a member after the release().
    retain();
    // Posted while the dialog is still in place and m_pItem is certainly held.
    engine::NotificationCenter::getInstance()->postNotification("checked", m_pItem);
    removeFromParentAndCleanup(true);
    release();
}

// A balance equal to the price is enough; too few coins leave everything as it was.
void FyPropsDescLayer::onClickBuy(engine::Ref*) {
    const int gold = FyPublicData::getInstance()->getGold();
    // Widened so that the comparison is signed. Against an unsigned price, a balance of -1 would
    // count as 4294967295 and pass.
    const long long price = m_nPrice;
    if (gold < price) {
        const std::string text = FyInterNational::getLocalizedString("no_money");
        if (FyMsgDialog* message = FyMsgDialog::create("btn_cancle", text, getModalPriority() - 1))
            addChild(message);
        return;
    }
    // Without a button there is nothing to carry the price, so nothing is posted and the dialog
    // stays open.
    if (!m_pItem) return;
    retain();
    // Attached before the post, because observers read the price from the button. Passing the
    // balance check already bounds the price by an int, so the clamp only keeps the conversion in
    // range on its own terms.
    m_pItem->setUserObject(engine::Integer::create(price > INT_MAX ? INT_MAX : static_cast<int>(price)));
    engine::NotificationCenter::getInstance()->postNotification("paySuccessd", m_pItem);
    removeFromParentAndCleanup(true);
    release();
}

// Posts nothing, so the item stays as it was.
void FyPropsDescLayer::onClickClose(engine::Ref*) {
    removeFromParentAndCleanup(true);
}
