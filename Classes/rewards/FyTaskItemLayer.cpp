/*
 * Shows one task group as a row: its first uncollected task with text, reward and progress, and
 * either a Get button or a stamp once every task is collected. init builds the widgets empty and
 * setTaskGroupInfo fills them. setCurrTaskStatus picks m_nCurrTaskId, which showCurrentTask and
 * setCurrTaskCount then read, so it has to run first. onClickGet pays through FyLedger, marks the
 * task collected in m_groupInfo, repeats the same three steps to move on to the next task, and
 * tells the target.
 */
#include "rewards/FyTaskItemLayer.h"

#include <cstdio>

#include "FyGameUtils.h"
#include "data/FyLedger.h"
#include "data/FyPreferenceKeys.h"
#include "data/FyPublicData.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "rewards/FyRewardUtils.h"
#include "shell/AdsManager.h"

namespace {

const engine::Color3B kTextColor(60, 12, 5);
constexpr float kDescFontSize = 20.0f;
constexpr float kCountFontSize = 30.0f;
constexpr float kDescWidth = 466.0f;
// Shared by the Get button's menu and the completed stamp, which are never shown together once a
// group is set.
const engine::Vec2 kButtonPlace(620, 50);

// The counter each group's tasks are measured by, with its default.
const FyPrefs::IntKey& counterOf(int group) {
    // Indexed by group number, so the order must follow the groups: group 3 is measured by
    // kScoreCount, group 7 by kWinBallCount.
    static const FyPrefs::IntKey* const kCounters[kFyTaskGroupCount] = {
        &FyPrefs::kUnlockRoleCount, &FyPrefs::kUnlockEquipCount, &FyPrefs::kUnlockAiRoleCount,
        &FyPrefs::kScoreCount,      &FyPrefs::kCoinsCount,       &FyPrefs::kJumpToHitCount,
        &FyPrefs::kSkillToHitCount, &FyPrefs::kWinBallCount,     &FyPrefs::kLoseBallCount};
    // A group out of range falls back to the first counter instead of reading past the table.
    return *kCounters[group >= 0 && group < kFyTaskGroupCount ? group : 0];
}

}  // namespace

FyTaskItemLayer* FyTaskItemLayer::create() {
    auto* row = new FyTaskItemLayer();
    if (row->init()) {
        row->autorelease();
        return row;
    }
    // A row whose init failed was not autoreleased yet, so it is deleted directly.
    delete row;
    return nullptr;
}

bool FyTaskItemLayer::init() {
    if (!engine::Layer::init()) return false;
    // Both atlases have to be cached before the first sprite below is made from their frames.
    FyRewardUtils::ensureAtlas("tasklayer/tasklayer", "tasklayer_itembg.png");
    FyRewardUtils::ensureCommonAtlas("tasklayer_completed.png");

    m_pBackground = FyGameUtils::createSprite("tasklayer_itembg.png");
    if (!m_pBackground) return false;
    m_pBackground->setAnchorPoint(engine::Vec2(0, 0));
    m_pBackground->setPosition(0, 0);
    addChild(m_pBackground);
    // The row takes its background's size; the fixed positions below are measured from the lower
    // left corner of that picture.
    setContentSize(m_pBackground->getContentSize());
    setAnchorPoint(engine::Vec2(0, 0));

    m_pRewardIcon = FyGameUtils::createSprite("tasklayer_rewardcoins.png");
    if (m_pRewardIcon) {
        m_pRewardIcon->setAnchorPoint(engine::Vec2(0, 0.5f));
        m_pRewardIcon->setPosition(10, 22);
        addChild(m_pRewardIcon);
        // The glyph strip starts at '+', so '0' is found five glyphs further on, 5 * 18 = 90
        // pixels in. The label is a child of the icon and is placed relative to it.
        m_pRewardLabel = engine::LabelAtlas::create("", "tasklayer/tasklayer_num2.png", 18, 26, '+');
        if (m_pRewardLabel) {
            m_pRewardLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
            m_pRewardLabel->setPosition(50, 22.5f);
            m_pRewardIcon->addChild(m_pRewardLabel);
        }
    }

    // Height 0 lets the text wrap at kDescWidth and grow as tall as it needs; the anchor at half
    // height keeps it centred on y = 73.
    m_pDescLabel = engine::LabelTTF::create("", "", kDescFontSize, engine::Size(kDescWidth, 0),
                                            engine::TextHAlignment::Left, engine::TextVAlignment::Top);
    m_pDescLabel->setColor(kTextColor);
    m_pDescLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
    m_pDescLabel->setPosition(40, 73);
    addChild(m_pDescLabel);

    m_pGroupLabel = engine::LabelAtlas::create("", "tasklayer/tasklayer_num1.png", 18, 21, '+');
    if (m_pGroupLabel) {
        m_pGroupLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        m_pGroupLabel->setPosition(16, 86);
        m_pGroupLabel->setRotation(-45);
        addChild(m_pGroupLabel);
    }

    m_pCountLabel = engine::LabelTTF::create("", "", kCountFontSize, engine::Size(),
                                             engine::TextHAlignment::Right, engine::TextVAlignment::Top);
    m_pCountLabel->setColor(kTextColor);
    // Anchored at its right end, so a longer count grows to the left from x = 500.
    m_pCountLabel->setAnchorPoint(engine::Vec2(1, 0.5f));
    m_pCountLabel->setPosition(500, 22);
    addChild(m_pCountLabel);

    m_pCompleted = FyGameUtils::createSprite("tasklayer_completed.png");
    if (m_pCompleted) {
        m_pCompleted->setPosition(kButtonPlace);
        m_pCompleted->setVisible(false);
        addChild(m_pCompleted);
    }

    m_pMenu = engine::Menu::create();
    m_pMenu->setTouchPriority(kButtonPriority);
    // The menu itself stands at the button's place, which is why the button is put at (0, 0) in
    // it.
    m_pMenu->setPosition(kButtonPlace);
    addChild(m_pMenu);
    const bool chinese = FyRewardUtils::isChinese();
    m_pGetButton = FyGameUtils::createMenuItemSprite(
        chinese ? "tasklayer_get_cn.png" : "tasklayer_get.png",
        chinese ? "tasklayer_get_clicked_cn.png" : "tasklayer_get_clicked.png",
        chinese ? "tasklayer_get_disabled_cn.png" : "tasklayer_get_disabled.png", this,
        menu_selector(FyTaskItemLayer::onClickGet), m_pMenu, 1.0f);
    // Unlike the icon, the labels from atlases and the stamp, the button is required:
    // setCurrTaskStatus uses it without a null check.
    if (!m_pGetButton) return false;
    m_pGetButton->setPosition(0, 0);
    m_pGetButton->setEnabled(false);

    setTouchMode(engine::TouchMode::OneByOne);
    setSwallowsTouches(false);
    setTouchPriority(kRowPriority);
    setTouchEnabled(true);
    return true;
}

// Declining the touch means the row claims none for itself; with swallowing off as well, it does
// not hold touches back from other receivers.
bool FyTaskItemLayer::onTouchBegan(engine::Touch*) {
    return false;
}

void FyTaskItemLayer::setCallBack(engine::Ref* target, engine::SEL_CallFuncO callback) {
    m_pTarget = target;
    m_pCallback = callback;
}

// May be called again with another group; the three steps replace everything the row shows.
void FyTaskItemLayer::setTaskGroupInfo(int group, const FyTaskGroupInfo& info) {
    m_nGroup = group;
    m_groupInfo = info;
    setCurrTaskStatus();
    showCurrentTask();
    setCurrTaskCount();
}

// Null when no task is chosen, as in an empty group. The pointer leads into m_groupInfo, so it
// must not be kept across a change of that map.
const FyTaskBaseInfo* FyTaskItemLayer::currentTask() const {
    auto it = m_groupInfo.find(m_nCurrTaskId);
    return it == m_groupInfo.end() ? nullptr : &it->second;
}

// Stops at the first task not yet collected: with task 0 collected and task 1 completed it picks 1
// and enables the button. If all are collected, the last one stays current, so its text remains
// beside the stamp. An empty group leaves -1, with button and stamp both hidden.
void FyTaskItemLayer::setCurrTaskStatus() {
    m_nCurrTaskId = -1;
    bool allCollected = false;
    // Tasks are visited by their ids 0, 1, ...; a gap ends the group.
    for (int id = 0; id < static_cast<int>(m_groupInfo.size()); ++id) {
        auto it = m_groupInfo.find(id);
        if (it == m_groupInfo.end()) break;
        m_nCurrTaskId = id;
        allCollected = it->second.taskstatus == FyTaskStatusCollected;
        if (!allCollected) break;
    }
    const FyTaskBaseInfo* task = currentTask();
    const bool showButton = task && !allCollected;
    m_pGetButton->setVisible(showButton);
    // showButton is false without a task, so the status is read only when there is one. A task
    // still in progress shows the button disabled.
    m_pGetButton->setEnabled(showButton && task->taskstatus == FyTaskStatusCompleted);
    if (m_pCompleted) m_pCompleted->setVisible(allCollected);
}

void FyTaskItemLayer::showCurrentTask() {
    const FyTaskBaseInfo* task = currentTask();
    if (m_pGroupLabel) {
        // Groups count from 0 in the code and from 1 on the label.
        m_pGroupLabel->setString(FyGameUtils::int2string(m_nGroup + 1));
        m_pGroupLabel->setVisible(true);
    }
    std::string text;
    if (task) text = FyRewardUtils::isChinese() ? task->taskdesccn : task->taskdescen;
    m_pDescLabel->setString(text);
    m_pDescLabel->setVisible(true);
    if (m_pRewardLabel) {
        m_pRewardLabel->setString(task ? FyGameUtils::int2string(task->taskrewardcount) : "");
        m_pRewardLabel->setVisible(true);
    }
}

void FyTaskItemLayer::setCurrTaskCount() {
    const FyTaskBaseInfo* task = currentTask();
    if (!task) {
        m_pCountLabel->setString("");
    } else {
        // The counter is read afresh on each call and shown uncapped: 12 against a target of 10
        // reads "12/10".
        const int counter = FyPrefs::read(counterOf(m_nGroup));
        m_pCountLabel->setString(FyGameUtils::int2string(counter) + "/" +
                                 FyGameUtils::int2string(task->taskdestcount));
    }
    m_pCountLabel->setVisible(true);
}

void FyTaskItemLayer::onClickGet(engine::Ref*) {
    auto it = m_groupInfo.find(m_nCurrTaskId);
    if (it == m_groupInfo.end()) return;
    // A reference, so the status set below changes the entry in m_groupInfo that setCurrTaskStatus
    // looks at.
    FyTaskBaseInfo& task = it->second;
    if (task.taskstatus != FyTaskStatusCompleted) return;
    // The ledger pays only a task its own record holds as completed, and only once the
    // "collected" status is stored with the coins; otherwise the row stays collectable.
    const FyLedger::Payment paid = FyLedger::collectTask(static_cast<FyTaskGroup>(m_nGroup), task.taskid);
    if (!paid.stored) return;
    // Must come before setCurrTaskStatus, which would otherwise choose this task again.
    task.taskstatus = FyTaskStatusCollected;
    char label[32];
    // Here the group keeps its number from 0: task 5 of group 2 gives "T_02_05".
    std::snprintf(label, sizeof label, "T_%02d_%02d", m_nGroup, task.taskid);
    AdsManager::uploadEvent("TaskReward", label);

    setCurrTaskStatus();
    showCurrentTask();
    setCurrTaskCount();
    // Runs after the refresh, so the target finds the row already on its next task or stamped as
    // completed.
    if (m_pTarget && m_pCallback) (m_pTarget->*m_pCallback)(this);
}
