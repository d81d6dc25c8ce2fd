/*
 * Takes a gift box from closed to paid and reports the result to the opener. createMenu puts up
 * the box and its buttons; onClickOpen plays the opening animation, whose end schedules showGift.
 * showGift draws a row from two weighted tables, stores coins or an item through FyLedger, and
 * only then shows the picture and fills the m_nGift fields. A win ball is reported but not paid
 * here. onClickPlay, behind both the close and the play button, runs the callback once and removes
 * the layer.
 */
#include "rewards/FyGiftBoxLayer.h"

#include <stdlib.h>

#include <cstdio>

#include "FyAudioManager.h"
#include "FyGameUtils.h"
#include "data/FyEquipType.h"
#include "data/FyLedger.h"
#include "data/FyPublicData.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/armature/Armature.h"
#include "engine/scene/armature/ArmatureDataManager.h"
#include "rewards/FyRewardUtils.h"
#include "shell/AdsManager.h"

namespace {

// The item rows of the draw: the draws d they cover, the kind, the type and its picture word.
struct ItemRow {
    int first;
    int last;
    int kind;
    int type;
    // Start of the picture's file name; drawPrize appends the item's index in four digits.
    const char* word;
};
// Draws run from 0 to 99, so the width of a row is its chance in percent: 1 for the racket, 2 for
// each of the other types, 9 together. Ranges here and in kCoinRows must not overlap, since the
// first match wins.
constexpr ItemRow kItemRows[] = {
    {0, 0, FyGiftBoxLayer::kGiftRacket, FyEquipTypeRacket, "r"},
    {1, 2, FyGiftBoxLayer::kGiftHat, FyEquipTypeHat, "hat"},
    {3, 4, FyGiftBoxLayer::kGiftClothes, FyEquipTypeClothes, "clothes"},
    {5, 6, FyGiftBoxLayer::kGiftPants, FyEquipTypePants, "pants"},
    {7, 8, FyGiftBoxLayer::kGiftShoes, FyEquipTypeShoes, "shoes"},
};

// The coin rows: draws covered, kind, and the amount base + (lrand48() mod spread).
struct CoinRow {
    int first;
    int last;
    int kind;
    int base;
    int spread;
};
// These rows cover draws 9 to 50; 51 to 99 match no row, which leaves the win ball 49 chances in
// 100. An amount lies between base and base + spread - 1, so the second row gives 20 to 39.
constexpr CoinRow kCoinRows[] = {
    {9, 11, FyGiftBoxLayer::kGiftCoins25, 25, 25},
    {12, 15, FyGiftBoxLayer::kGiftCoins20, 20, 20},
    {16, 20, FyGiftBoxLayer::kGiftCoins10, 10, 10},
    {21, 50, FyGiftBoxLayer::kGiftCoinsSmall, 1, 10},
};

std::string winBallPicture() {
    return FyRewardUtils::isChinese() ? "giftbox_num_winball_cn.png" : "giftbox_num_winball.png";
}

// A slight double swell every three seconds, to draw the eye to the button.
engine::Action* nudge() {
    // One round takes 3.4 s, the wait plus four scalings of 0.1 s, and ends at scale 1.0 so that
    // the next starts from the same size.
    return engine::RepeatForever::create(
        engine::Sequence::create(engine::DelayTime::create(3.0f), engine::ScaleTo::create(0.1f, 1.05f),
                                 engine::ScaleTo::create(0.1f, 1.0f), engine::ScaleTo::create(0.1f, 1.05f),
                                 engine::ScaleTo::create(0.1f, 1.0f)));
}

}  // namespace

// If init fails the layer is deleted and null returned. Otherwise it is autoreleased, so the
// caller has to add it to a parent or retain it.
FyGiftBoxLayer* FyGiftBoxLayer::create() {
    auto* layer = new FyGiftBoxLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool FyGiftBoxLayer::init() {
    if (!initDimmed()) return false;
    // createMenu asks for the armature by the name giftboxAnim, so its data has to be registered
    // before that.
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(
        "giftbox/giftboxAnim0.png", "giftbox/giftboxAnim0.plist", "giftbox/giftboxAnim.ExportJson");
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("giftbox/giftbox.plist");
    // The Open button lives in the common atlas.
    FyRewardUtils::ensureCommonAtlas("giftbox_open.png");
    return true;
}

// The target is not retained here and must still exist when the layer closes. With either argument
// null the layer closes without a report.
void FyGiftBoxLayer::setCallBack(engine::Ref* target, engine::SEL_CallFuncO callback) {
    m_pTarget = target;
    m_pCallback = callback;
}

void FyGiftBoxLayer::onEnterTransitionDidFinish() {
    FyModalLayer::onEnterTransitionDidFinish();
    createMenu();
    // The parent's keypad stays off until onExit turns it on again, so the back key reaches this
    // layer alone of the two. A parent that is not a Layer is skipped.
    if (auto* parent = dynamic_cast<engine::Layer*>(getParent())) parent->setKeypadEnabled(false);
    setKeypadEnabled(true);
}

void FyGiftBoxLayer::onExit() {
    if (auto* parent = dynamic_cast<engine::Layer*>(getParent())) parent->setKeypadEnabled(true);
    FyModalLayer::onExit();
}

void FyGiftBoxLayer::createMenu() {
    // An existing background means the menu is already built, so a repeated call adds nothing.
    if (m_pBackground) return;
    const engine::Size win = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 centre(win.width / 2, win.height / 2);
    m_pBackground = FyGameUtils::createSprite("giftbox_bg.png");
    if (!m_pBackground) return;
    m_pBackground->setPosition(centre);
    addChild(m_pBackground);
    const engine::Size bg = m_pBackground->getContentSize();

    m_pArmature = engine::Armature::create("giftboxAnim");
    if (m_pArmature) {
        // The box is a child of the background and uses its coordinates; the buttons below sit in
        // a menu at the layer's origin and are placed from the screen centre instead.
        m_pArmature->setPosition(bg.width / 2, 0.6f * bg.height);
        m_pBackground->addChild(m_pArmature);
        m_pArmature->getAnimation()->setMovementEventCallFunc(
            this, movementEvent_selector(FyGiftBoxLayer::openGiftBoxAnimation));
        m_pArmature->getAnimation()->play("Animation2");
    }

    engine::Menu* menu = engine::Menu::create();
    menu->setTouchPriority(getModalPriority());
    menu->setPosition(0, 0);
    addChild(menu);

    m_pCloseButton =
        FyGameUtils::createMenuItemSprite("giftbox_close.png", "giftbox_close_clicked.png", this,
                                          menu_selector(FyGiftBoxLayer::onClickPlay), menu, 1.0f);
    if (m_pCloseButton) {
        const engine::Size close = m_pCloseButton->getContentSize();
        // With a screen 800 wide, a background of 600 and a button of 50, x is 400 + 300 - 30 =
        // 670, just inside the background's right edge at 700.
        m_pCloseButton->setPosition(centre.x + bg.width / 2 - 0.6f * close.width,
                                    centre.y + bg.height / 2 - 0.6f * close.height);
    }
    const engine::Vec2 buttonPlace(centre.x, centre.y - 0.32f * bg.height);
    const bool chinese = FyRewardUtils::isChinese();
    m_pPlayButton = FyGameUtils::createMenuItemSprite(
        chinese ? "giftbox_play_cn.png" : "giftbox_play.png",
        chinese ? "giftbox_play_clicked_cn.png" : "giftbox_play_clicked.png", this,
        menu_selector(FyGiftBoxLayer::onClickPlay), menu, 1.0f);
    if (m_pPlayButton) {
        m_pPlayButton->setPosition(buttonPlace);
        // Play shares its place with Open, so it stays hidden and disabled until showGift, by
        // which time Open is gone.
        m_pPlayButton->setEnabled(false);
        m_pPlayButton->setVisible(false);
    }
    m_pOpenButton = FyGameUtils::createMenuItemSprite("giftbox_open.png", "giftbox_open_clicked.png", this,
                                                      menu_selector(FyGiftBoxLayer::onClickOpen), menu, 1.0f);
    if (m_pOpenButton) {
        m_pOpenButton->setPosition(buttonPlace);
        m_pOpenButton->runAction(nudge());
    }
}

void FyGiftBoxLayer::onClickOpen(engine::Ref*) {
    // The button is disabled further down, so this check drops later clicks and the box opens
    // once.
    if (!m_pOpenButton || !m_pOpenButton->isEnabled()) return;
    FyAudioManager::getInstance()->playGameEffect("sound/normalClick.ogg");
    // The ad is optional: with none ready, neither it nor its event is sent and the box opens all
    // the same.
    if (AdsManager::isExistInterstitial(7)) {
        AdsManager::showInterstitial();
        AdsManager::uploadEvent("OpenGiftBoxAd");
    }
    m_pOpenButton->setEnabled(false);
    m_pOpenButton->setVisible(false);
    m_pOpenButton->stopAllActions();
    if (m_pArmature) {
        m_pArmature->getAnimation()->play("Animation3");
    } else {
        // Without the box's animation the prize still comes.
        scheduleOnce(schedule_selector(FyGiftBoxLayer::showGift), 0.1f);
    }
}

void FyGiftBoxLayer::openGiftBoxAnimation(engine::Armature*, engine::MovementEventType movementType,
                                          const std::string& movementName) {
    // The closed box's Animation2 reports here too, so the name is checked as well as the event.
    // showGift removes the armature; scheduling it lets this callback return to the armature
    // first.
    if (movementType == engine::MovementEventType::COMPLETE && movementName == "Animation3") {
        scheduleOnce(schedule_selector(FyGiftBoxLayer::showGift), 0.1f);
    }
}

// Also the test that separates items from the rest: payPrize and showPrize treat a result of -1 as
// "not an item".
int FyGiftBoxLayer::itemTypeOfKind(int kind) {
    for (const ItemRow& row : kItemRows) {
        if (row.kind == kind) return row.type;
    }
    return -1;
}

// Chooses the prize without paying it. Items are tried first, then coins, and a draw that fits no
// row becomes a win ball.
FyGiftBoxLayer::Prize FyGiftBoxLayer::drawPrize(int d) {
    Prize prize;
    for (const ItemRow& row : kItemRows) {
        if (d < row.first || d > row.last) continue;
        const int id = FyPublicData::getInstance()->getLockEquipment(row.type);
        prize.itemId = id;
        prize.count = 1;
        if (id > 0) {
            char picture[64];
            // IDs count from 1 and pictures from 0: a hat with ID 7 is shown by hat0006.png, and
            // payPrize likewise hands index 6 to the ledger.
            std::snprintf(picture, sizeof picture, "%s%04d.png", row.word, id - 1);
            prize.kind = row.kind;
            prize.picture = picture;
        } else {
            // Nothing of that type is locked any more: a win ball instead.
            prize.kind = kGiftWinBall;
            prize.picture = winBallPicture();
        }
        return prize;
    }
    for (const CoinRow& row : kCoinRows) {
        if (d < row.first || d > row.last) continue;
        prize.kind = row.kind;
        prize.itemId = row.kind;
        // lrand48 is never negative, so the remainder runs from 0 to spread - 1.
        prize.count = row.base + static_cast<int>(lrand48() % row.spread);
        prize.picture = "giftbox_icon.png";
        return prize;
    }
    prize.kind = kGiftWinBall;
    prize.itemId = 1;
    prize.count = 1;
    prize.picture = winBallPicture();
    return prize;
}

void FyGiftBoxLayer::showGift(float) {
    // m_bShown limits the layer to one draw, however often this is scheduled.
    if (!m_pBackground || m_bShown) return;
    m_bShown = true;
    if (m_pArmature) {
        m_pArmature->removeFromParentAndCleanup(true);
        // The removal may free the armature, so the pointer must not be kept.
        m_pArmature = nullptr;
    }
    // Play is enabled before the draw, so the layer can be closed with it even when the prize
    // cannot be stored.
    if (m_pPlayButton) {
        m_pPlayButton->setEnabled(true);
        m_pPlayButton->setVisible(true);
        m_pPlayButton->runAction(nudge());
    }
    const engine::Size bg = m_pBackground->getContentSize();
    if (engine::Sprite* light = FyGameUtils::createSprite("giftbox_light.png")) {
        light->setPosition(0.5f * bg.width, 0.55f * bg.height);
        m_pBackground->addChild(light);
    }

    const engine::TimeOfDay now = engine::Director::getInstance()->getClock().now();
    // Seeding comes before the draw because the row and any coin amount are taken from this one
    // sequence, in that order.
    srand48(static_cast<long>(now.seconds));
    const Prize prize = drawPrize(static_cast<int>(lrand48() % 100));
    // Payment precedes display: if the ledger fails, no picture appears and the m_nGift fields
    // stay 0, so the opener reads kGiftNothing.
    if (!payPrize(prize)) return;
    showPrize(prize);
    m_nGiftKind = prize.kind;
    m_nGiftItemId = prize.itemId;
    m_nGiftCount = prize.count;
}

bool FyGiftBoxLayer::payPrize(const Prize& prize) {
    // The opener gives the win ball, so this succeeds while m_bPrizeStored stays false.
    if (prize.kind == kGiftWinBall) return true;
    const int type = itemTypeOfKind(prize.kind);
    m_bPrizeStored =
        type >= 0 ? FyLedger::payItem(type, prize.itemId - 1) : FyLedger::payCoins(prize.count).stored;
    if (!m_bPrizeStored)
        engine::log("FyGiftBoxLayer: the prize of kind %d could not be stored; none is given", prize.kind);
    return m_bPrizeStored;
}

void FyGiftBoxLayer::showPrize(const Prize& prize) {
    const engine::Size bg = m_pBackground->getContentSize();
    m_pPrizePicture = FyGameUtils::createSprite(prize.picture);
    // The prize is already paid at this point; without a picture it is still reported.
    if (!m_pPrizePicture) return;
    m_pBackground->addChild(m_pPrizePicture);
    if (prize.kind == kGiftWinBall) {
        m_pPrizePicture->setPosition(0.5f * bg.width, 0.6f * bg.height);
    } else if (itemTypeOfKind(prize.kind) >= 0) {
        m_pPrizePicture->setPosition(0.5f * bg.width, 0.55f * bg.height);
    } else {
        // The coin bag and the amount beside it, centred together.
        const engine::Size icon = m_pPrizePicture->getContentSize();
        m_pPrizePicture->setAnchorPoint(engine::Vec2(0, 0));
        float labelWidth = 0;
        if (engine::LabelAtlas* amount = engine::LabelAtlas::create(FyGameUtils::int2string(prize.count),
                                                                    "giftbox/giftbox_num.png", 29, 35, '0')) {
            amount->setAnchorPoint(engine::Vec2(0, 0));
            amount->setPosition(icon.width, 0.15f * icon.height);
            m_pPrizePicture->addChild(amount);
            labelWidth = amount->getContentSize().width;
        }
        // Both anchors are at the lower left, so x is the left edge of the pair. For a background
        // of 600, an icon of 80 and two digits of 29, x is (600 - 80 - 58) / 2 = 231 and the pair
        // ends at 369, equally far from both sides. Without a label the icon is centred alone.
        m_pPrizePicture->setPosition((bg.width - icon.width - labelWidth) / 2, 0.5f * bg.height);
    }
}

void FyGiftBoxLayer::onClickPlay(engine::Ref*) {
    // Either button closes; the prize is reported once.
    if (m_bClosed) return;
    // Set before the callback, so a second click during it returns at the check above.
    m_bClosed = true;
    FyAudioManager::getInstance()->playGameEffect("sound/normalClick.ogg");
    if (m_pPlayButton) {
        m_pPlayButton->setEnabled(false);
        m_pPlayButton->setVisible(true);
        m_pPlayButton->stopAllActions();
    }
    retain();  // the callback may let go of the layer
    // The callback reads the m_nGift fields from the layer it is given; if the box was never
    // opened they are still 0.
    if (m_pTarget && m_pCallback) (m_pTarget->*m_pCallback)(this);
    removeFromParentAndCleanup(true);
    // This may free the layer, so it has to stay the last step, with no member used after it.
    release();
}
