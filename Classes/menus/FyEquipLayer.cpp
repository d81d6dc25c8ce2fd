/*
 * Lets the player choose, buy and put on equipment, with the figure and three attribute bars on
 * the left panel and a paged list of items on the right. A type button sets m_nCurrentType and
 * showEquipment() rebuilds the list for it; an item button opens a dialog, and the outcome comes
 * back as a "checked" or "paySuccessd" notification whose object is that item's button. checked()
 * stores the item as worn and refreshes icon, figure and bars, while paySuccessd() buys through
 * FyLedger and then unlocks the button in place. m_nCurrentType, m_pListMenu and the buttons' tags
 * together tell which item is meant, so they must change together. The coin label follows
 * m_coinNumber, which update() reads every frame.
 */
#include "menus/FyEquipLayer.h"

#include <cmath>
#include <cstdio>

#include "FyAudioManager.h"
#include "FyGameUtils.h"
#include "FyRadioMenu.h"
#include "data/FyLedger.h"
#include "data/FyPreferenceKeys.h"
#include "data/FyPublicData.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/platform/Device.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "menus/FyPlayerView.h"
#include "menus/FyPropsDescLayer.h"
#include "rewards/FyTaskLayer.h"
#include "shell/AdsManager.h"
#include "shell/FyLoadresScene.h"

namespace {

// Indexed by equipment type. The words are also the start of the picture names, so a change here
// changes which pictures are loaded.
constexpr const char* kTypeWords[kFyEquipItemKinds] = {"hat", "clothes", "pants", "shoes", "racket"};

// The list: 12 items a page in 4 columns and 3 rows; page 2 lies a page width to the right.
constexpr int kItemsPerPage = 12;
// kItemsPerPage must stay a multiple of this, since createContainer() takes an item's column from
// its overall index and not from its place on the page.
constexpr int kColumns = 4;
constexpr float kColumnStep = 100.0f;
constexpr float kTopRowY = 278.0f;
constexpr float kRowStep = 134.0f;
// Four columns of 100 fill only 400 of this width, so the neighbouring page lies far away from the
// one being shown.
constexpr float kPageWidth = 3000.0f;
constexpr float kListViewHeight = 402.0f;

constexpr int kDialogTag = 1000;  // the item dialog or the tasks screen
constexpr int kDialogZ = 1000;
// Children of an item's button picture.
constexpr int kWornMarkerTag = 0;
// checked() and paySuccessd() find the parts of a button again by these tags, so they must stay
// different from each other.
constexpr int kItemPictureTag = 1;
constexpr int kLockBadgeTag = 3;

constexpr float kBarSeconds = 0.3f;
constexpr float kBlinkSeconds = 0.8f;

bool isChinese() {
    return engine::getCurrentLanguage() == engine::LanguageType::Chinese;
}

void playEffect(const char* name) {
    FyAudioManager::getInstance()->playGameEffect(name);
}

// Endless blinking of a page button, or none (with the button fully shown again).
void setBlinking(engine::MenuItemSprite* button, bool blink) {
    if (!button) return;
    // Stopping first keeps repeated calls from stacking up actions, and the opacity is restored
    // because the old blink may have stopped halfway through a fade.
    button->stopAllActions();
    button->setOpacity(255);
    // Blinking and usable go together: a page button that does not blink cannot be pressed.
    button->setEnabled(blink);
    if (!blink) return;
    button->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::FadeOut::create(kBlinkSeconds), engine::FadeIn::create(kBlinkSeconds), nullptr)));
}

}  // namespace

FyEquipLayer* FyEquipLayer::create() {
    auto* layer = new FyEquipLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    // Without autorelease after a failed init(), the layer is deleted here and the caller gets
    // null.
    delete layer;
    return nullptr;
}

std::string FyEquipLayer::getPropsFileName(int type, int index) {
    // Any other type gives an empty name, which also keeps the lookup inside kTypeWords.
    if (type < FyEquipTypeHat || type > FyEquipTypeRacket) return "";
    char name[32];
    // The index is padded to four digits: type index 0 with item 3 gives "hat0003.png".
    // createContainer() builds its names by the same pattern, so both must change together.
    std::snprintf(name, sizeof name, "%s%04d.png", kTypeWords[type], index);
    return name;
}

bool FyEquipLayer::init() {
    if (!FyModalLayer::initWithColor(engine::Color4B(0, 0, 0, 0))) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::TextureCache::getInstance()->addImage("equiplayer/goldnum.png");
    engine::TextureCache::getInstance()->addImage("equiplayer/pagenum.png");

    if (engine::Sprite* bg = FyGameUtils::createSprite("rolelayer/rolelayerbg.png")) {
        bg->setPosition(win.width / 2, win.height / 2);
        addChild(bg);
    }

    // Coins.
    if (engine::Sprite* coinBox = FyGameUtils::createSprite("goldnumbg.png")) {
        coinBox->setAnchorPoint(engine::Vec2(0, 0.5f));
        coinBox->setPosition(30, win.height - 36);
        addChild(coinBox);
        // The label starts at x 55 and keeps a margin of 10 to the box's right end.
        m_fCoinRoom = 30 + coinBox->getContentSize().width - 55 - 10;
    }
    if (engine::Sprite* coin = FyGameUtils::createSprite("goldicon.png")) {
        coin->setPosition(30, win.height - 36);
        addChild(coin);
    }
    const int gold = FyPublicData::getInstance()->getGold();
    // The running number and the label start from the same balance.
    m_coinNumber.reset(gold);
    // Digits are grouped in threes by commas. The character '+' starts the number picture; in
    // ASCII the comma, the slash and the digits follow it, which covers both this label and the
    // page number.
    m_pCoinLabel = engine::LabelAtlas::create(FyGameUtils::numberSplit(gold, 3, ","),
                                              "equiplayer/goldnum.png", 19, 25, '+');
    if (m_pCoinLabel) {
        m_pCoinLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
        m_pCoinLabel->setPosition(55, win.height - 36);
        addChild(m_pCoinLabel);
        showCoins(gold);
    }

    // The two panels meet in the middle of the window, overlapping by 0.4.
    m_pRolePanel = FyGameUtils::createSprite("equiprolebg.png");
    m_pListPanel = FyGameUtils::createSprite("equiplistbg.png");
    // Both panels are required: the steps below read their sizes and boxes without testing the
    // pointers.
    if (!m_pRolePanel || !m_pListPanel) return false;
    const engine::Size roleSize = m_pRolePanel->getContentSize();
    const engine::Size listSize = m_pListPanel->getContentSize();
    // The space left over is shared equally by both sides. In a window 960 wide, panels of 300 and
    // 500 leave 80 on each side; the left one then ends at 380.2 and the right one begins at
    // 379.8.
    const float margin = (win.width - roleSize.width - listSize.width) / 2;
    m_pRolePanel->setAnchorPoint(engine::Vec2(1, 0));
    m_pRolePanel->setPosition(margin + roleSize.width + 0.2f, 0.18f * win.height);
    addChild(m_pRolePanel);
    m_pListPanel->setAnchorPoint(engine::Vec2(0, 0));
    m_pListPanel->setPosition(margin + roleSize.width - 0.2f, 0.18f * win.height);
    addChild(m_pListPanel);

    if (engine::Sprite* stand = FyGameUtils::createSprite("tai.png")) {
        stand->setPosition(roleSize.width / 2, listSize.height / 2 - stand->getContentSize().height - 80);
        m_pRolePanel->addChild(stand);
    }
    if (engine::Sprite* title = FyGameUtils::createSprite("equipselect.png")) {
        title->setAnchorPoint(engine::Vec2(0.5f, 0));
        title->setPosition(0.4f * listSize.width, listSize.height - 20 - title->getContentSize().height);
        m_pListPanel->addChild(title);
    }

    addMenu();
    // The order matters: addEquipMenu() makes the type buttons, and addEquipIcon() takes its
    // positions from them.
    addAttrBar();
    addEquipMenu();
    addEquipIcon();
    showEquipment(static_cast<FyEquipType>(m_nCurrentType));

    m_pPlayerView = FyPlayerView::create();
    if (m_pPlayerView) {
        // The figure is a child of the layer, not of the panel, so it is placed by the panel's box
        // in the layer's space. The screen also works without it: updateEquipment() tests the
        // pointer.
        const engine::Rect box = m_pRolePanel->getBoundingBox();
        m_pPlayerView->setPosition(box.getMidX(), box.getMidY());
        addChild(m_pPlayerView);
    }
    return true;
}

void FyEquipLayer::onEnter() {
    FyModalLayer::onEnter();
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    // The names must match those the notifications are posted under. The observers are added here
    // and removed in onExit(), so the handlers run only while the screen is on stage.
    centre->addObserver(this, callfuncO_selector(FyEquipLayer::checked), "checked");
    centre->addObserver(this, callfuncO_selector(FyEquipLayer::paySuccessd), "paySuccessd");
    scheduleUpdate();
}

void FyEquipLayer::onExit() {
    // Undoes onEnter() in reverse order before the base class leaves the stage.
    unscheduleUpdate();
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    FyModalLayer::onExit();
}

// The shown balance runs towards the real one.
void FyEquipLayer::update(float) {
    showCoins(m_coinNumber.getTickValue());
}

void FyEquipLayer::setCallBack(engine::Ref* target, engine::SEL_CallFuncO callback) {
    // The target is not retained here, so it must live until the last press of the back button. If
    // either value is null, onClickBack() calls nothing.
    m_pTarget = target;
    m_pCallback = callback;
}

// --- building -----------------------------------------------------------------------------------

void FyEquipLayer::addMenu() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    m_pMenu = engine::Menu::create();
    m_pMenu->setPosition(0, 0);
    m_pMenu->setTouchPriority(getModalPriority());
    addChild(m_pMenu);

    m_pBackItem = FyGameUtils::createMenuItemSprite("btn_back.png", "btn_back_clicked.png", this,
                                                    menu_selector(FyEquipLayer::onClickBack), m_pMenu, 1.0f);
    if (m_pBackItem) {
        const engine::Size s = m_pBackItem->getContentSize();
        m_pBackItem->setPosition(win.width - 10 - s.width / 2, win.height - 10 - s.height / 2);
    }
    const char* taskPicture = isChinese() ? "btn_taskicon2_cn.png" : "btn_taskicon2_en.png";
    m_pTaskItem = FyGameUtils::createMenuItemSprite(taskPicture, taskPicture, this,
                                                    menu_selector(FyEquipLayer::onClickTask), m_pMenu, 1.0f);
    if (m_pTaskItem) {
        m_pTaskItem->setPosition(0.3f * win.width, win.height - 36);
        // The badge is attached to the tasks button, so it can only be made when that button
        // exists.
        addTaskBadge();
    }
    m_pPlayItem = FyGameUtils::createMenuItemSprite("btn_play.png", "btn_play_clicked.png", this,
                                                    menu_selector(FyEquipLayer::onClickPlay), m_pMenu, 1.0f);
    if (m_pPlayItem) {
        m_pPlayItem->setFocusOrder(-1);  // keys start on the way on
        const engine::Size s = m_pPlayItem->getContentSize();
        m_pPlayItem->setPosition(win.width - 10 - s.width / 2, s.height / 2 + 10);
    }
}

// Only when tasks are waiting now; later changes update it but never create it.
void FyEquipLayer::addTaskBadge() {
    const int completed = FyPublicData::getInstance()->getCompletedTaskCount();
    // With nothing waiting the badge pointer stays unset, and callbackGetTaskRewards() then leaves
    // the badge alone.
    if (completed <= 0) return;
    m_pTaskBadge = FyGameUtils::createSprite("task_tips.png");
    if (!m_pTaskBadge) return;
    const engine::Size ts = m_pTaskItem->getContentSize();
    m_pTaskBadge->setPosition(0.98f * ts.width, 0.35f * ts.height);
    m_pTaskBadge->setScale(0.7f);
    m_pTaskItem->addChild(m_pTaskBadge);
    m_pTaskCountLabel =
        engine::LabelAtlas::create(FyGameUtils::int2string(completed), "common/tasknum.png", 18, 21, '+');
    if (m_pTaskCountLabel) {
        const engine::Size bs = m_pTaskBadge->getContentSize();
        m_pTaskCountLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        m_pTaskCountLabel->setPosition(bs.width / 2, bs.height / 2);
        // As a child of the badge, the count shares its scale of 0.7 and is hidden along with it.
        m_pTaskBadge->addChild(m_pTaskCountLabel);
    }
}

void FyEquipLayer::addAttrBar() {
    const engine::Size rs = m_pRolePanel->getContentSize();
    // Rows are power, speed and handling from the top down. updateAttrBar() fills its scales in
    // the same order, and both go by the row index.
    const char* icons[3] = {"equippower.png", "equipspeed.png", "equiphanding.png"};
    const float heights[3] = {0.22f, 0.14f, 0.055f};
    for (int row = 0; row < 3; ++row) {
        const float y = heights[row] * rs.height;
        if (engine::Sprite* icon = FyGameUtils::createSprite(icons[row])) {
            icon->setPosition(0.25f * rs.width, y);
            m_pRolePanel->addChild(icon);
        }
        if (engine::Sprite* back = FyGameUtils::createSprite("progressbar_bg.png")) {
            back->setAnchorPoint(engine::Vec2(0, 0.5f));
            back->setPosition(0.5f * rs.width, y);
            m_pRolePanel->addChild(back);
        }
        m_pBarFills[row] = FyGameUtils::createSprite("progressbar_mask.png");
        if (m_pBarFills[row]) {
            // Anchored at its left end, so that scaling in x makes the bar grow to the right from
            // a fixed start.
            m_pBarFills[row]->setAnchorPoint(engine::Vec2(0, 0.5f));
            m_pBarFills[row]->setPosition(0.5f * rs.width, y);
            m_pRolePanel->addChild(m_pBarFills[row]);
        }
    }
    updateAttrBar();
}

// A full bar is 16 speed (already scaled), or 50 power or handling.
void FyEquipLayer::updateAttrBar() {
    const FyPlayerProperty* property = FyPublicData::getInstance()->getPlayerProperty(true);
    // Power 25 gives 25 / 50 = 0.5 and speed 8 gives 8 * 0.0625 = 0.5, each half a bar.
    const float scales[3] = {property->power / 50.0f, property->speed * 0.0625f, property->handing / 50.0f};
    for (int row = 0; row < 3; ++row) {
        if (!m_pBarFills[row]) continue;
        // A quick change of items may come while the last animation still runs; without the stop,
        // two scale actions would pull at the same bar.
        m_pBarFills[row]->stopAllActions();
        m_pBarFills[row]->runAction(engine::ScaleTo::create(kBarSeconds, scales[row], 1.0f));
    }
}

void FyEquipLayer::addEquipMenu() {
    const engine::Rect box = m_pRolePanel->getBoundingBox();
    // Made only to measure the button picture and never added to the screen. If it cannot be
    // loaded, a size of 92 by 88 keeps the layout going.
    engine::Sprite* probe = FyGameUtils::createSprite("btn_equipitem.png");
    m_itemSize = probe ? probe->getContentSize() : engine::Size(92, 88);
    const float w = m_itemSize.width, h = m_itemSize.height;
    const float left = box.getMinX() + 10 + w / 2;
    const float right = box.getMaxX() - w / 2;
    const float top = box.getMaxY();
    struct Place {
        int type;
        float x, y;
    };
    // Racket, hat and clothes go down the left edge of the panel, pants and shoes down the right
    // edge beside hat and clothes. Heights are button centres: with h = 88 the hat sits 12 + 132 =
    // 144 below the panel's top.
    const Place places[kFyEquipItemKinds] = {
        {FyEquipTypeRacket, left, top - 10 - 0.5f * h},  {FyEquipTypeHat, left, top - 12 - 1.5f * h},
        {FyEquipTypeClothes, left, top - 14 - 2.5f * h}, {FyEquipTypePants, right, top - 12 - 1.5f * h},
        {FyEquipTypeShoes, right, top - 14 - 2.5f * h},
    };
    m_pTypeMenu = FyRadioMenu::create();
    m_pTypeMenu->setPosition(0, 0);
    m_pTypeMenu->setTouchPriority(getModalPriority());
    addChild(m_pTypeMenu);
    for (const Place& place : places) {
        engine::MenuItemSprite* button =
            FyGameUtils::createMenuItemSprite("btn_equipitem.png", "btn_equipitem_clicked.png", this,
                                              menu_selector(FyEquipLayer::onClickProps), m_pTypeMenu, 1.0f);
        if (!button) continue;
        // onClickProps() reads the type back from this tag, and the arrays of buttons and icons
        // are indexed by the same value.
        button->setTag(place.type);
        button->setPosition(place.x, place.y);
        m_pTypeButtons[place.type] = button;
    }
    // Skipped if none of the buttons could be made, as there would be nothing to select.
    if (!m_pTypeMenu->getChildren().empty()) m_pTypeMenu->setSelectedByIndex(1);

    // The page buttons, below the list.
    const engine::Rect list = m_pListPanel->getBoundingBox();
    engine::Menu* pages = engine::Menu::create();
    pages->setPosition(0, 0);
    pages->setTouchPriority(getModalPriority());
    addChild(pages);
    // Builds a page button from the shared arrow picture, with a greyed one for the disabled state
    // that setBlinking() switches on and off.
    auto pageButton = [&](engine::SEL_MenuHandler handler) {
        engine::Sprite* disabled = FyGameUtils::createSprite("btn_nextpage_clicked.png");
        if (disabled) FyGameUtils::addGray(disabled);
        return FyGameUtils::createMenuItemSprite(FyGameUtils::createSprite("btn_nextpage.png"), nullptr,
                                                 disabled, this, handler, pages, 1.0f);
    };
    m_pPageL = pageButton(menu_selector(FyEquipLayer::onClickPageL));
    m_pPageR = pageButton(menu_selector(FyEquipLayer::onClickPageR));
    if (m_pPageL) m_pPageL->setPosition(list.getMidX() - 50, list.getMinY() + 30);
    if (m_pPageR) {
        m_pPageR->setPosition(list.getMidX() + 100, list.getMinY() + 30);
        // Both buttons use the same arrow picture; a negative x scale mirrors this one.
        m_pPageR->setScaleX(-1.0f);
    }
}

void FyEquipLayer::addEquipIcon() {
    FyPublicData* data = FyPublicData::getInstance();
    const int order[kFyEquipItemKinds] = {FyEquipTypeRacket, FyEquipTypeHat, FyEquipTypeClothes,
                                          FyEquipTypePants, FyEquipTypeShoes};
    for (int type : order) {
        // A type whose button could not be made gets no icon, since the icon takes its position
        // from the button.
        if (!m_pTypeButtons[type]) continue;
        m_pTypeIcons[type] =
            FyGameUtils::createSprite(getPropsFileName(type, data->getCheckedEquip(true, type)));
        if (!m_pTypeIcons[type]) continue;
        // The icon is a child of the layer and the button a child of the menu. The positions agree
        // because the menu sits at (0, 0) in the layer.
        m_pTypeIcons[type]->setPosition(m_pTypeButtons[type]->getPosition());
        addChild(m_pTypeIcons[type]);
    }
}

// --- the list -----------------------------------------------------------------------------------

void FyEquipLayer::showEquipment(FyEquipType type) {
    // m_nCurrentType must already equal the type passed in: createContainer() takes the worn item
    // and the locks from m_nCurrentType, and only the count and the picture names come from the
    // argument.
    if (type < FyEquipTypeHat || type > FyEquipTypeRacket) return;
    const int count = FyPublicData::getInstance()->equipCount(type);
    engine::Node* grid = createContainer(count, kTypeWords[type]);
    // Rounds up without floating point: 12 items give 23 / 12 = 1 page and 13 give 24 / 12 = 2. An
    // empty list still gets the width of one page below.
    const int pages = (count + kItemsPerPage - 1) / kItemsPerPage;
    grid->setContentSize(engine::Size(kPageWidth * (pages > 0 ? pages : 1), kListViewHeight));

    // The old list goes only now, after createContainer() has pointed m_pListMenu and
    // m_pWornMarker at the new one, so neither is left pointing into the removed nodes.
    if (m_pScrollView) m_pScrollView->removeFromParentAndCleanup(true);
    const engine::Rect list = m_pListPanel->getBoundingBox();
    m_pScrollView = engine::ScrollView::create(engine::Size(kPageWidth, kListViewHeight), grid);
    m_pScrollView->setPosition(list.getMinX() + 60, list.getMinY() + 50);
    m_pScrollView->setDelegate(this);
    // Only the page buttons move the list.
    m_pScrollView->setTouchEnabled(false);
    m_pScrollView->setContentOffset(engine::Vec2(0, 0));
    addChild(m_pScrollView);

    if (m_pPageLabel) m_pPageLabel->removeFromParentAndCleanup(true);
    char text[32];
    // The division is done in double so that ceil() sees the fraction: 13 / 12 is about 1.08 and
    // becomes 2, printed without decimals as "1/2".
    std::snprintf(text, sizeof text, "1/%.f", std::ceil(count / static_cast<double>(kItemsPerPage)));
    m_pPageLabel = engine::LabelAtlas::create(text, "equiplayer/pagenum.png", 22, 30, '+');
    if (m_pPageLabel) {
        m_pPageLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        m_pPageLabel->setPosition(list.getMidX() + 25, list.getMinY() + 30);
        addChild(m_pPageLabel);
    }
    setBlinking(m_pPageL, false);
    // A new list opens on its first page, so the way back is off, and the way on works only when
    // there is more than one page.
    setBlinking(m_pPageR, count > kItemsPerPage);
}

engine::Node* FyEquipLayer::createContainer(int count, const std::string& typeWord) {
    engine::Layer* container = engine::Layer::create();
    m_pListMenu = engine::Menu::create();
    m_pListMenu->setPosition(0, 0);
    m_pListMenu->setTouchPriority(getModalPriority());
    container->addChild(m_pListMenu);
    // The old marker belongs to the list being replaced. If no item here is the worn one, there is
    // simply no marker.
    m_pWornMarker = nullptr;

    FyPublicData* data = FyPublicData::getInstance();
    const int worn = data->getCheckedEquip(true, m_nCurrentType);
    for (int i = 0; i < count; ++i) {
        engine::Sprite* picture = FyGameUtils::createSprite("btn_equipitem.png");
        if (!picture) continue;
        const engine::Size s = picture->getContentSize();
        // The marker has the lowest z order, then the item's picture, then the lock, so the item
        // is drawn over the marker and the lock over both.
        if (i == worn) {
            if (engine::Sprite* marker = FyGameUtils::createSprite("btn_equipitem_clicked.png")) {
                marker->setPosition(s.width / 2, s.height / 2);
                picture->addChild(marker, 0, kWornMarkerTag);
                m_pWornMarker = marker;
            }
        }
        char name[48];
        std::snprintf(name, sizeof name, "%s%04d.png", typeWord.c_str(), i);
        engine::Sprite* item = FyGameUtils::createSprite(name);
        if (item) {
            item->setPosition(s.width / 2, s.height / 2);
            picture->addChild(item, 1, kItemPictureTag);
        }
        if (data->isLock(m_nCurrentType, i)) {
            // A locked item is greyed and gets a lock badge. paySuccessd() takes off both, so a
            // new sign of being locked must be removed there as well.
            if (item) FyGameUtils::addGray(item);
            if (engine::Sprite* lock = FyGameUtils::createSprite("equiplock.png")) {
                lock->setAnchorPoint(engine::Vec2(1, 0));
                lock->setPosition(0.9f * s.width, 0.1f * s.height);
                picture->addChild(lock, 3, kLockBadgeTag);
            }
        }
        // The picture with its children becomes the button's normal image, which is why checked()
        // and paySuccessd() look for the marker, item and lock under getNormalImage().
        engine::MenuItemSprite* button = FyGameUtils::createMenuItemSprite(
            picture, this, menu_selector(FyEquipLayer::onClickEquip), m_pListMenu, 1.0f);
        if (!button) continue;
        button->setAnchorPoint(engine::Vec2(0, 0));
        // The tag is the item's index within its type, the number used for the dialog, for wearing
        // and for buying.
        button->setTag(i);
        const int page = i / kItemsPerPage;
        const int slot = i % kItemsPerPage;
        // Item 13 is on page 1 in slot 1: x = 100 * 1 + 3000 = 3100 and y = 278. Item 7 is on page
        // 0 in slot 7, fourth column and second row: x = 300 and y = 278 - 134 = 144.
        button->setPosition(kColumnStep * (i % kColumns) + kPageWidth * page,
                            kTopRowY - kRowStep * (slot / kColumns));
    }
    return container;
}

engine::MenuItemSprite* FyEquipLayer::getItemButton(int index) const {
    // Null before a list has been built, and also for an index that has no button.
    if (!m_pListMenu) return nullptr;
    return dynamic_cast<engine::MenuItemSprite*>(m_pListMenu->getChildByTag(index));
}

void FyEquipLayer::onClickPageR(engine::Ref*) {
    playEffect("sound/normalClick.ogg");
    if (!m_pScrollView || m_pScrollView->getContentOffset().x > 0) return;
    // The offset moves the content, so showing the page to the right takes a negative x. The two
    // page handlers know two positions, 0 and -kPageWidth, and set the label for two pages.
    m_pScrollView->setContentOffset(engine::Vec2(-kPageWidth, 0), false);
    if (m_pPageLabel) m_pPageLabel->setString("2/2");
    setBlinking(m_pPageR, false);
    setBlinking(m_pPageL, true);
}

void FyEquipLayer::onClickPageL(engine::Ref*) {
    playEffect("sound/normalClick.ogg");
    // At offset 0 the first page is already showing, so there is nothing to go back to.
    if (!m_pScrollView || m_pScrollView->getContentOffset().x >= 0) return;
    m_pScrollView->setContentOffset(engine::Vec2(0, 0), false);
    if (m_pPageLabel) m_pPageLabel->setString("1/2");
    setBlinking(m_pPageL, false);
    setBlinking(m_pPageR, true);
}

void FyEquipLayer::onClickProps(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    // A press on the type already shown leaves the list alone, and so also the page it is on.
    if (!button || button->getTag() == m_nCurrentType) return;
    playEffect("sound/normalClick.ogg");
    // Must come before showEquipment(), which reads the worn item and the locks through this
    // field.
    m_nCurrentType = button->getTag();
    showEquipment(static_cast<FyEquipType>(m_nCurrentType));
}

void FyEquipLayer::onClickEquip(engine::Ref* sender) {
    playEffect("sound/normalClick.ogg");
    auto* button = dynamic_cast<engine::MenuItemSprite*>(sender);
    if (!button) return;
    const int index = button->getTag();
    FyPublicData* data = FyPublicData::getInstance();
    // The worn item opens no dialog, and neither does a press that arrives while the screen is
    // hidden.
    if (index == data->getCheckedEquip(true, m_nCurrentType) || !isVisible()) return;
    const FyEquipInfo* info = data->getEquipInfo(m_nCurrentType, index);
    if (!info) return;
    const FyEquipInfo item = *info;  // the record is overwritten by the next read
    FyPropsDescLayer* dialog = FyPropsDescLayer::create(item.lock, button);
    if (!dialog) return;
    // A negative price is passed as 0, because the cast to unsigned would otherwise turn -1 into a
    // huge number.
    dialog->setData(getPropsFileName(m_nCurrentType, index), item.name, item.power, item.speed, item.handing,
                    static_cast<unsigned>(item.price < 0 ? 0 : item.price));
    // The high z order puts the dialog over everything else on this screen.
    addChild(dialog, kDialogZ, kDialogTag);
}

// --- wearing and buying ---------------------------------------------------------------------------

engine::MenuItemSprite* FyEquipLayer::listButtonOf(engine::Ref* object) const {
    auto* button = dynamic_cast<engine::MenuItemSprite*>(object);
    // A button counts only if it belongs to the list now shown. One from another list has a tag
    // that means an item of another type, and would lead to the wrong item being worn or bought.
    if (!button || !m_pListMenu || button->getParent() != m_pListMenu) return nullptr;
    return button;
}

void FyEquipLayer::checked(engine::Ref* object) {
    engine::MenuItemSprite* button = listButtonOf(object);
    if (!button) return;
    playEffect("sound/equip.ogg");
    // The marker moves by removing the old one and making another on the new button, so at most
    // one item is marked.
    if (m_pWornMarker) m_pWornMarker->removeFromParentAndCleanup(true);
    m_pWornMarker = nullptr;
    engine::Node* picture = button->getNormalImage();
    // If the marker or the picture is missing the mark is left out, but the item is still put on
    // below.
    if (engine::Sprite* marker = FyGameUtils::createSprite("btn_equipitem_clicked.png"); marker && picture) {
        const engine::Size s = picture->getContentSize();
        marker->setPosition(s.width / 2, s.height / 2);
        picture->addChild(marker, 0, kWornMarkerTag);
        m_pWornMarker = marker;
    }
    updateEquipment(button->getTag());
}

void FyEquipLayer::updateEquipment(int index) {
    // Stored first, because the steps that follow redraw from the stored state.
    FyPublicData::getInstance()->setCheckedEquip(true, m_nCurrentType, index);
    if (engine::Sprite* icon = m_pTypeIcons[m_nCurrentType]) {
        engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->spriteFrameByName(
            getPropsFileName(m_nCurrentType, index));
        // Without a frame of that name in the cache, the icon keeps its old picture.
        if (frame) icon->setDisplayFrame(frame);
    }
    if (m_pPlayerView) m_pPlayerView->updatePlayer();
    updateAttrBar();
}

// The unlock and the coins are one transaction in the ledger: a refused write or a crash
// leaves both or neither, and the screen shows only a purchase that was stored.
void FyEquipLayer::paySuccessd(engine::Ref* object) {
    engine::MenuItemSprite* button = listButtonOf(object);
    if (!button) return;
    // The button must carry an Integer as its user object. Only its presence and type are tested;
    // the number is not read, and the purchase goes by type and index.
    if (!dynamic_cast<engine::Integer*>(button->getUserObject())) return;
    const int index = button->getTag();
    int coins = 0;
    const FyLedger::Purchase bought = FyLedger::buyItem(m_nCurrentType, index, &coins);
    // Anything but Bought ends here, before the sound and before the lock comes off. The counter
    // still takes over the coins reported by the ledger.
    if (bought != FyLedger::Purchase::Bought) {
        engine::log("paySuccessd: %s %d not bought (%s); no coins taken", kTypeWords[m_nCurrentType], index,
                    bought == FyLedger::Purchase::AlreadyOwned  ? "already unlocked"
                    : bought == FyLedger::Purchase::TooFewCoins ? "too few coins"
                                                                : "not stored");
        m_coinNumber.setCureentValue(coins);
        return;
    }
    playEffect("sound/buyEquip.ogg");
    m_coinNumber.setCureentValue(coins);
    if (engine::Node* picture = button->getNormalImage()) {
        // The button is changed in place instead of rebuilding the list, so the player stays on
        // the same page. The greying and the badge set by createContainer() come off here.
        FyGameUtils::removeGray(picture);
        if (engine::Node* item = picture->getChildByTag(kItemPictureTag)) FyGameUtils::removeGray(item);
        if (picture->getChildByTag(kLockBadgeTag)) picture->removeChildByTag(kLockBadgeTag, true);
    }
    // Called directly to read the balance and the number of finished tasks again after the
    // purchase.
    callbackGetTaskRewards(this);
}

// Serves both as the callback given to the tasks screen and as a plain refresh; the sender is not
// used.
void FyEquipLayer::callbackGetTaskRewards(engine::Ref*) {
    FyPublicData* data = FyPublicData::getInstance();
    m_coinNumber.setCureentValue(data->getGold());
    if (!m_pTaskBadge) return;
    const int completed = data->getCompletedTaskCount();
    // The badge is hidden at zero rather than removed, so it can show again when a later call
    // finds finished tasks.
    m_pTaskBadge->setVisible(completed >= 1);
    if (m_pTaskCountLabel) {
        m_pTaskCountLabel->setVisible(completed >= 1);
        if (completed >= 1) m_pTaskCountLabel->setString(FyGameUtils::int2string(completed));
    }
}

// --- buttons ------------------------------------------------------------------------------------

void FyEquipLayer::onClickTask(engine::Ref*) {
    playEffect("sound/normalClick.ogg");
    // The advertisement is an extra: the tasks screen opens whether or not one is there to show.
    if (AdsManager::isExistInterstitial(10)) {
        AdsManager::showInterstitial();
        AdsManager::uploadEvent("ClickTaskButtonAd");
    }
    AdsManager::uploadEvent("ClickButtonTask");
    openTaskLayer();
}

void FyEquipLayer::openTaskLayer() {
    FyTaskLayer* tasks = FyTaskLayer::create();
    if (!tasks) return;
    // The tasks screen gets this layer as the target of its callback, which lets the coins and the
    // badge here be brought up to date.
    tasks->setCallBack(this, callfuncO_selector(FyEquipLayer::callbackGetTaskRewards));
    addChild(tasks, kDialogZ, kDialogTag);
}

void FyEquipLayer::onClickPlay(engine::Ref*) {
    playEffect("sound/startGame.ogg");
    AdsManager::uploadEvent("ClickButtonStartGane");
    startMatch();
}

// A second tap while the loader is on its way must not start another one.
void FyEquipLayer::startMatch() {
    if (m_bMatchStarting) return;
    engine::Scene* loader = FyLoadresScene::createScene(FyLoadingMatch);
    if (!loader) return;
    // Set only once a loader exists, so if creating it fails the next tap can try again.
    m_bMatchStarting = true;
    engine::Director::getInstance()->replaceScene(loader);
}

void FyEquipLayer::onClickBack(engine::Ref*) {
    playEffect("sound/normalClick.ogg");
    // Going back is left to whoever called setCallBack(); without a target and a callback the
    // press only makes its sound.
    if (m_pTarget && m_pCallback) (m_pTarget->*m_pCallback)(this);
}

// The whole balance, up to 2,147,483,647, inside the coin box: a number longer than the box is
// drawn smaller rather than past its end.
void FyEquipLayer::showCoins(int coins) {
    if (!m_pCoinLabel) return;
    m_pCoinLabel->setString(FyGameUtils::numberSplit(coins, 3, ","));
    // Measured after the text is set, since the width depends on it. A number 220 wide in a room
    // of 165 is drawn at 165 / 220 = 0.75; one that fits goes back to 1, and so does any number
    // when the room is not above 0.
    const float width = m_pCoinLabel->getContentSize().width;
    m_pCoinLabel->setScale(m_fCoinRoom > 0 && width > m_fCoinRoom ? m_fCoinRoom / width : 1.0f);
}
