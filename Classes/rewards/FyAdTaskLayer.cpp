/*
 * Shows four ad tasks as rows in a modal dialog and counts ad clicks towards them. Each entry to
 * the stage throws away the old contents and rebuilds the rows from FyPublicData, so the rows hold
 * copies and later counts do not reach them. A row pays its own reward and then calls
 * callbackClickGet, which passes the event on with the dialog as sender. countAdClick is separate
 * from all this: it works on the stored tasks alone and needs no open dialog.
 */
#include "rewards/FyAdTaskLayer.h"

#include "FyGameUtils.h"
#include "data/FyPublicData.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "rewards/FyAdTaskItemLayer.h"
#include "rewards/FyRewardUtils.h"

namespace {
constexpr float kRowGap = 3.0f;
const engine::Vec2 kViewPlace(13, 16);  // on the background
}  // namespace

FyAdTaskLayer* FyAdTaskLayer::create() {
    auto* layer = new FyAdTaskLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool FyAdTaskLayer::init() {
    return initDimmed();
}

void FyAdTaskLayer::setCallBack(engine::Ref* target, engine::SEL_CallFuncO callback) {
    m_pTarget = target;
    m_pCallback = callback;
}

void FyAdTaskLayer::onEnter() {
    // Built before the base call, so the new children enter the stage together with the dialog and
    // each row's onEnter finds its task already set.
    buildDialog();
    FyModalLayer::onEnter();
}

FyAdTaskItemLayer* FyAdTaskLayer::getRow(int position) const {
    return position >= 0 && position < static_cast<int>(m_rows.size()) ? m_rows[position] : nullptr;
}

void FyAdTaskLayer::buildDialog() {
    // The pointers below would dangle once the children are gone; clearing them also leaves them
    // null if the background cannot be created.
    removeAllChildrenWithCleanup(true);
    m_rows.clear();
    m_pBackground = nullptr;
    m_pCloseButton = nullptr;
    m_pScrollView = nullptr;

    const engine::Size win = engine::Director::getInstance()->getVisibleSize();
    // The close button comes from the tasks screen's atlas.
    FyRewardUtils::ensureAtlas("tasklayer/tasklayer", "tasklayer_close.png");
    FyRewardUtils::ensureAtlas("adtasklayer/adtasklayer", "adtasklayer_itembg.png");
    m_pBackground = FyGameUtils::createSprite("adtasklayer/adtasklayer_bg.png");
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
                                          menu_selector(FyAdTaskLayer::onClickClose), menu, 1.0f);
    if (m_pCloseButton) {
        const engine::Size close = m_pCloseButton->getContentSize();
        m_pCloseButton->setPosition(bg.getMaxX() - close.width / 2 - 5, bg.getMaxY() - close.height / 2 - 5);
    }

    // Positions 3 .. 0 from the bottom up, so position 0 is the top row. A table with fewer
    // tasks leaves default rows (nothing to count, nothing to collect).
    const FyAdTaskInfo tasks = FyPublicData::getInstance()->adTaskInfo;
    engine::Layer* container = engine::Layer::create();
    // A row that cannot be created keeps its null here, so getRow still matches positions.
    m_rows.assign(kRowCount, nullptr);
    engine::Size rowSize;
    float y = 0;
    for (int position = kRowCount - 1; position >= 0; --position) {
        FyAdTaskItemLayer* row = FyAdTaskItemLayer::create();
        if (!row) continue;
        // No gap under the lowest row: with rows 100 high they start at 0, 103, 206 and 309, for a
        // total height of 409.
        if (y > 0) y += kRowGap;
        rowSize = row->getContentSize();
        row->setPosition(0, y);
        y += rowSize.height;
        row->setCallBack(this, callfuncO_selector(FyAdTaskLayer::callbackClickGet));
        auto it = tasks.find(position);
        row->setAdTaskBaseInfo(it == tasks.end() ? FyAdTaskBaseInfo() : it->second);
        container->addChild(row);
        m_rows[position] = row;
    }
    container->setPosition(0, 0);
    container->setContentSize(engine::Size(rowSize.width, y));

    // The view is as large as its content, so the rows are all visible without scrolling.
    m_pScrollView = engine::ScrollView::create(container->getContentSize(), container);
    m_pScrollView->setPosition(kViewPlace);
    m_pScrollView->setDirection(engine::ScrollView::Direction::Vertical);
    m_pScrollView->setTouchPriority(kMenuPriority);
    m_pScrollView->setTouchEnabled(true);
    m_pScrollView->setDelegate(this);
    m_pScrollView->setContentOffset(engine::Vec2(0, 0));
    m_pBackground->addChild(m_pScrollView);
}

void FyAdTaskLayer::callbackClickGet(engine::Ref*) {
    if (m_pTarget && m_pCallback) (m_pTarget->*m_pCallback)(this);
}

void FyAdTaskLayer::onClickClose(engine::Ref*) {
    removeFromParentAndCleanup(true);
}

void FyAdTaskLayer::countAdClick() {
    FyPublicData* data = FyPublicData::getInstance();
    // Works on a copy because setAdTaskInfo changes the stored tasks while the loop runs.
    const FyAdTaskInfo tasks = data->adTaskInfo;
    for (const auto& [position, task] : tasks) {
        if (task.adTaskSwitch == 0 || task.adTaskStatus >= 1) continue;
        const int count = task.adTaskCurrCount + 1;
        // With 4 of 5 clicks counted, this one makes 5: the status becomes 1 and then the count is
        // stored. The next click skips the task, so the count stops at its target.
        if (count >= task.adTaskDestCount) data->setAdTaskInfo(task.adTaskID, "adTaskStatus", 1);
        data->setAdTaskInfo(task.adTaskID, "adTaskCurrCount", count);
    }
}
