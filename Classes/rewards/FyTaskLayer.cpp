/*
 * Builds the task rows from the public data each time the screen is entered and passes every
 * collected reward on to the opener. The scroll container owns the rows, while m_rows keeps plain
 * pointers to them by group, so both are emptied together before a rebuild. A collection travels
 * from the row to callbackClickGet, which plays the coin sound, refreshes the coins row and calls
 * the opener last. Closing resumes the physics and the parent first, because removing the screen
 * may end its life.
 */
#include "rewards/FyTaskLayer.h"

#include "FyAudioManager.h"
#include "FyGameUtils.h"
#include "GB2Engine.h"
#include "data/FyPublicData.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "rewards/FyRewardUtils.h"
#include "rewards/FyTaskItemLayer.h"

namespace {
constexpr float kRowGap = 8.0f;
constexpr float kViewHeight = 450.0f;
const engine::Vec2 kViewPlace(45, 30);  // on the background
}  // namespace

FyTaskLayer* FyTaskLayer::create() {
    auto* layer = new FyTaskLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    // A layer that failed init was not yet autoreleased, so it is deleted directly.
    delete layer;
    return nullptr;
}

bool FyTaskLayer::init() {
    return initDimmed();
}

void FyTaskLayer::setCallBack(engine::Ref* target, engine::SEL_CallFuncO callback) {
    // The target is kept as a plain pointer without a retain, so it has to outlive the screen or
    // be replaced with null.
    m_pTarget = target;
    m_pCallback = callback;
}

void FyTaskLayer::onEnter() {
    // The children are in place before the base class handles the entry.
    buildScreen();
    FyModalLayer::onEnter();
}

FyTaskItemLayer* FyTaskLayer::getRow(int group) const {
    // m_rows is empty until the first build, so the size test also covers a call made too early. A
    // slot can be null too, when its row could not be created.
    return group >= 0 && group < static_cast<int>(m_rows.size()) ? m_rows[group] : nullptr;
}

void FyTaskLayer::buildScreen() {
    removeAllChildrenWithCleanup(true);
    // These pointers lead to children just removed. They are reset before the early return below,
    // so a missing background picture leaves null getters and not stale ones.
    m_rows.clear();
    m_pBackground = nullptr;
    m_pCloseButton = nullptr;
    m_pScrollView = nullptr;

    const engine::Size win = engine::Director::getInstance()->getVisibleSize();
    FyRewardUtils::ensureAtlas("tasklayer/tasklayer", "tasklayer_itembg.png");
    m_pBackground = FyGameUtils::createSprite(FyRewardUtils::isChinese() ? "tasklayer/tasklayer_bg_cn.png"
                                                                         : "tasklayer/tasklayer_bg_en.png");
    if (!m_pBackground) return;
    m_pBackground->setPosition(win.width / 2, win.height / 2);
    addChild(m_pBackground);
    const engine::Rect bg = m_pBackground->getBoundingBox();

    engine::Menu* menu = engine::Menu::create();
    menu->setTouchPriority(kMenuPriority);
    menu->setPosition(0, 0);
    addChild(menu);
    m_pCloseButton =
        FyGameUtils::createMenuItemSprite("tasklayer_close.png", "tasklayer_close_clicked.png", this,
                                          menu_selector(FyTaskLayer::onClickClose), menu, 1.0f);
    if (m_pCloseButton) {
        const engine::Size close = m_pCloseButton->getContentSize();
        m_pCloseButton->setPosition(bg.getMaxX() - close.width - 10, bg.getMaxY() - close.height);
    }

    // Groups 8 .. 0 from the bottom up, so group 0 is the top row.
    const FyTaskInfo groups = FyPublicData::getInstance()->taskInfo;
    engine::Layer* container = engine::Layer::create();
    m_rows.assign(kFyTaskGroupCount, nullptr);
    engine::Size rowSize;
    float y = 0;
    for (int group = kFyTaskGroupCount - 1; group >= 0; --group) {
        FyTaskItemLayer* row = FyTaskItemLayer::create();
        if (!row) continue;
        rowSize = row->getContentSize();
        row->setPosition(0, y);
        // With rows 100 high the nine start at 0, 108, 216 and so on up to 864, and y ends at 972.
        y += rowSize.height + kRowGap;
        row->setCallBack(this, callfuncO_selector(FyTaskLayer::callbackClickGet));
        auto it = groups.find(group);
        // A group without an entry in the task data still gets its row, filled from an empty
        // group.
        row->setTaskGroupInfo(group, it == groups.end() ? FyTaskGroupInfo() : it->second);
        container->addChild(row);
        m_rows[group] = row;
    }
    container->setPosition(0, 0);
    // Takes off the gap added after the top row: 972 becomes 964 in the example above. If no row
    // could be made, the height is 0 and not negative.
    container->setContentSize(engine::Size(rowSize.width, y > 0 ? y - kRowGap : 0));

    m_pScrollView = engine::ScrollView::create(engine::Size(rowSize.width, kViewHeight), container);
    m_pScrollView->setPosition(kViewPlace);
    m_pScrollView->setDirection(engine::ScrollView::Direction::Vertical);
    m_pScrollView->setTouchPriority(kMenuPriority);
    m_pScrollView->setTouchEnabled(true);
    m_pScrollView->setDelegate(this);
    // Opens the view on the top rows. For row height h the view's lower edge falls at 5h + 32 in
    // the container, 8 below the row of group 3, which starts at 5h + 40.
    m_pScrollView->setContentOffset(engine::Vec2(0, -5 * rowSize.height - 32));
    m_pBackground->addChild(m_pScrollView);
}

void FyTaskLayer::callbackClickGet(engine::Ref*) {
    FyAudioManager::getInstance()->playGameEffect("sound/coin_update1.ogg");
    // The reward raised the balance, which may have completed coin tasks: the coins row shows
    // them at once.
    if (FyTaskItemLayer* coins = getRow(FyTaskGroupCoins)) {
        coins->setCurrTaskCount();
        const FyTaskInfo& groups = FyPublicData::getInstance()->taskInfo;
        auto it = groups.find(FyTaskGroupCoins);
        // The row holds its own copy of the group, so changed task data reaches it only when the
        // group is handed over again.
        coins->setTaskGroupInfo(FyTaskGroupCoins, it == groups.end() ? FyTaskGroupInfo() : it->second);
    }
    if (m_pTarget && m_pCallback) (m_pTarget->*m_pCallback)(this);
}

void FyTaskLayer::onClickClose(engine::Ref*) {
    engine::logDebug("FyTaskLayer::onClickClose");
    // The match pauses its physics and itself while the screen is shown. Elsewhere there is no
    // physics engine, and asking for one would make a world.
    if (gbox2d::GB2Engine::hasInstance()) gbox2d::GB2Engine::sharedInstance()->resume();
    // The parent has to be asked for before the removal, which detaches the screen from it.
    if (engine::Node* parent = getParent()) parent->resumeSchedulerAndActions();
    removeFromParentAndCleanup(true);
}
