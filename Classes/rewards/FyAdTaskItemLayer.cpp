/*
 * Builds and runs one row of a list of ad tasks. init makes the nodes with empty texts and a
 * disabled button; setAdTaskBaseInfo then stores the task, and onEnter fills the nodes from that
 * copy. A press on the button asks the ledger first, and the row changes and calls its owner back
 * only if the payment was stored. Set the task before the row enters the stage.
 */
#include "rewards/FyAdTaskItemLayer.h"

#include "FyGameUtils.h"
#include "data/FyLedger.h"
#include "data/FyPreferenceKeys.h"
#include "data/FyPublicData.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "rewards/FyRewardUtils.h"
#include "shell/AdsManager.h"

namespace {
const engine::Color3B kTextColor(60, 12, 5);
constexpr float kTextFontSize = 30.0f;
constexpr float kTextWidth = 366.0f;
constexpr float kTextMinFontSize = 16.0f;
constexpr float kTextLeft = 160.0f;
constexpr float kTextGap = 6.0f;
}  // namespace

// Returns an autoreleased row, so the caller must add it to a parent or retain it; a failed init
// deletes the half-built row and gives null.
FyAdTaskItemLayer* FyAdTaskItemLayer::create() {
    auto* row = new FyAdTaskItemLayer();
    if (row->init()) {
        row->autorelease();
        return row;
    }
    delete row;
    return nullptr;
}

// Background and Get button are required and end init with false; icon, badge, bar and completed
// picture may be missing, and later code tests their pointers before use.
bool FyAdTaskItemLayer::init() {
    if (!engine::Layer::init()) return false;
    FyRewardUtils::ensureAtlas("adtasklayer/adtasklayer", "adtasklayer_itembg.png");
    FyRewardUtils::ensureCommonAtlas("adtasklayer_completed.png");

    m_pBackground = FyGameUtils::createSprite("adtasklayer_itembg.png");
    if (!m_pBackground) return false;
    m_pBackground->setAnchorPoint(engine::Vec2(0, 0));
    m_pBackground->setPosition(0, 0);
    addChild(m_pBackground);
    const engine::Size row = m_pBackground->getContentSize();
    setContentSize(row);
    setAnchorPoint(engine::Vec2(0, 0));

    m_pIconBackground = FyGameUtils::createSprite("adtasklayer_itemiconbg.png");
    if (m_pIconBackground) {
        const engine::Size icon = m_pIconBackground->getContentSize();
        m_pIconBackground->setAnchorPoint(engine::Vec2(0, 0.5f));
        m_pIconBackground->setPosition(10, row.height / 2);
        m_pBackground->addChild(m_pIconBackground);
        m_pIcon = FyGameUtils::createSprite("adtasklayer_itemicon0.png");
        if (m_pIcon) {
            m_pIcon->setPosition(icon.width / 2, icon.height / 2);
            m_pIconBackground->addChild(m_pIcon);
        }
        // The strip starts at '+', and ASCII runs + , - . / 0 to 9 from there, so '+' is cell 0,
        // '/' cell 4 and '0' cell 5. That covers both "+50" here and "3/5" in the count label.
        m_pRewardLabel = engine::LabelAtlas::create("", "adtasklayer/adtasklayer_num2.png", 16, 21, '+');
        if (m_pRewardLabel) {
            m_pRewardLabel->setAnchorPoint(engine::Vec2(0.5f, 0));
            m_pRewardLabel->setPosition(icon.width / 2, 10);
            m_pIconBackground->addChild(m_pRewardLabel);
        }
    }

    m_pTextLabel = engine::LabelTTF::create("", "", kTextFontSize, engine::Size(kTextWidth, 0),
                                            engine::TextHAlignment::Left, engine::TextVAlignment::Top);
    m_pTextLabel->setColor(kTextColor);
    m_pTextLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
    m_pTextLabel->setPosition(kTextLeft, 0.7f * row.height);
    m_pBackground->addChild(m_pTextLabel);

    float barWidth = 0;
    m_pProgressBackground = FyGameUtils::createSprite("adtasklayer_taskbarbg.png");
    if (m_pProgressBackground) {
        barWidth = m_pProgressBackground->getContentSize().width;
        m_pProgressBackground->setAnchorPoint(engine::Vec2(0, 0.5f));
        m_pProgressBackground->setPosition(kTextLeft, 0.25f * row.height);
        m_pBackground->addChild(m_pProgressBackground);
    }
    m_pProgressBar =
        engine::ProgressTimer::create(FyGameUtils::createSprite("adtasklayer/adtasklayer_taskbar.png"));
    if (m_pProgressBar) {
        m_pProgressBar->setType(engine::ProgressTimer::Type::Bar);
        // Changes only along x, and with the midpoint at x = 0 the bar grows from its left end.
        m_pProgressBar->setBarChangeRate(engine::Vec2(1, 0));
        m_pProgressBar->setMidpoint(engine::Vec2(0, 1));
        m_pProgressBar->setPercentage(0);
        m_pProgressBar->setAnchorPoint(engine::Vec2(0, 0.5f));
        m_pProgressBar->setPosition(kTextLeft, 0.25f * row.height);
        m_pBackground->addChild(m_pProgressBar);
    }

    m_pCountBackground = FyGameUtils::createSprite("adtasklayer_taskcountbg.png");
    if (m_pCountBackground) {
        const engine::Size count = m_pCountBackground->getContentSize();
        m_pCountBackground->setAnchorPoint(engine::Vec2(1, 0.5f));
        m_pCountBackground->setPosition(barWidth + kTextLeft, 0.7f * row.height);
        m_pBackground->addChild(m_pCountBackground);
        m_pCountLabel = engine::LabelAtlas::create("", "adtasklayer/adtasklayer_num1.png", 16, 21, '+');
        if (m_pCountLabel) {
            m_pCountLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            m_pCountLabel->setPosition(count.width / 2, count.height / 2);
            m_pCountBackground->addChild(m_pCountLabel);
        }
    }

    m_pMenu = engine::Menu::create();
    m_pMenu->setTouchPriority(kButtonPriority);
    m_pMenu->setPosition(0, 0);
    addChild(m_pMenu);
    const bool chinese = FyRewardUtils::isChinese();
    m_pGetButton = FyGameUtils::createMenuItemSprite(
        chinese ? "adtasklayer_get_normal_cn.png" : "adtasklayer_get_normal_en.png",
        chinese ? "adtasklayer_get_select_cn.png" : "adtasklayer_get_select_en.png",
        chinese ? "adtasklayer_get_disable_cn.png" : "adtasklayer_get_disable_en.png", this,
        menu_selector(FyAdTaskItemLayer::onClickGetReward), m_pMenu, 1.0f);
    if (!m_pGetButton) return false;
    // Centre of the button, which starts 20 past the bar's end: with a bar 400 wide and a button
    // 100 wide, x is 400 + 160 + 20 + 50 = 630. The completed picture takes the same point; its
    // parent and the menu both lie at the row's origin, so the coordinates agree.
    const engine::Vec2 buttonPlace(barWidth + kTextLeft + 20 + m_pGetButton->getContentSize().width / 2,
                                   row.height / 2);
    m_pGetButton->setPosition(buttonPlace);
    m_pGetButton->setEnabled(false);

    m_pCompleted = FyGameUtils::createSprite("adtasklayer_completed.png");
    if (m_pCompleted) {
        m_pCompleted->setPosition(buttonPlace);
        m_pCompleted->setVisible(false);
        m_pBackground->addChild(m_pCompleted);
    }

    setTouchMode(engine::TouchMode::OneByOne);
    setSwallowsTouches(false);
    setTouchPriority(kRowPriority);
    setTouchEnabled(true);
    return true;
}

bool FyAdTaskItemLayer::onTouchBegan(engine::Touch*) {
    return false;
}

// The target is kept as a plain pointer without a retain, so it must outlive the row or be
// replaced by null, which turns the call off.
void FyAdTaskItemLayer::setCallBack(engine::Ref* target, engine::SEL_CallFuncO callback) {
    m_pTarget = target;
    m_pCallback = callback;
}

// Only stores the copy. On a row already on the stage the count, bar and button change after
// setCurrTaskCount and setCurrTaskStatus; icon, reward and text wait for the next onEnter.
void FyAdTaskItemLayer::setAdTaskBaseInfo(const FyAdTaskBaseInfo& info) {
    m_info = info;
}

void FyAdTaskItemLayer::onEnter() {
    engine::Layer::onEnter();
    showTask();
}

void FyAdTaskItemLayer::showTask() {
    if (m_pIcon) {
        const std::string frame = "adtasklayer_itemicon" + FyGameUtils::int2string(m_info.adTaskID) + ".png";
        // An id without a frame of its own keeps the picture already shown, at first the one from
        // init.
        if (engine::SpriteFrame* icon = engine::SpriteFrameCache::getInstance()->findSpriteFrame(frame)) {
            m_pIcon->setDisplayFrame(icon);
        }
        m_pIcon->setVisible(true);
    }
    if (m_pRewardLabel) {
        m_pRewardLabel->setString("+" + FyGameUtils::int2string(m_info.adTaskRewardCount));
        m_pRewardLabel->setVisible(true);
    }
    m_pTextLabel->setString(FyRewardUtils::isChinese() ? m_info.adTaskDescCN : m_info.adTaskDescEN);
    // Must follow setString, since it measures the height of the wrapped text.
    fitText();
    m_pTextLabel->setVisible(true);
    setCurrTaskCount();
    setCurrTaskStatus();
}

// The text shares its line with the count badge: it wraps before the badge, and a long text
// gets smaller until it fits in two lines above the bar.
void FyAdTaskItemLayer::fitText() {
    const float rowHeight = getContentSize().height;
    float right = kTextLeft + kTextWidth;
    // Badge and text have the same parent, so the badge's left edge needs no conversion: at 480
    // the text ends at 474 and is 314 wide.
    if (m_pCountBackground) right = m_pCountBackground->getBoundingBox().getMinX() - kTextGap;
    m_pTextLabel->setDimensions(engine::Size(right - kTextLeft, 0));
    // The label is centred on its y, so the room is twice the gap above it: in a row 120 high y is
    // 84, and 2 * (120 - 6 - 84) gives 60.
    const float room = 2 * (rowHeight - kTextGap - m_pTextLabel->getPositionY());
    // Starts from the full size at each call, so a shorter text set later gets its size back. The
    // last size tried is 17; a text still too tall stays at that.
    for (float size = kTextFontSize; size > kTextMinFontSize; --size) {
        m_pTextLabel->setFontSize(size);
        if (m_pTextLabel->getContentSize().height <= room) break;
    }
}

void FyAdTaskItemLayer::setCurrTaskCount() {
    if (m_pCountLabel) {
        m_pCountLabel->setString(FyGameUtils::int2string(m_info.adTaskCurrCount) + "/" +
                                 FyGameUtils::int2string(m_info.adTaskDestCount));
        m_pCountLabel->setVisible(true);
    }
    // 3 of 5 clicks give 60; the casts to float come before the division, so the fraction is not
    // cut off.
    if (m_pProgressBar) {
        // A row without a target (a missing task) shows an empty bar rather than dividing by 0.
        const float percent = m_info.adTaskDestCount > 0
                                  ? static_cast<float>(m_info.adTaskCurrCount) * 100.0f /
                                        static_cast<float>(m_info.adTaskDestCount)
                                  : 0.0f;
        m_pProgressBar->setPercentage(percent);
        m_pProgressBar->setVisible(true);
    }
}

// Status 1 shows an enabled button, 2 the completed picture in its place, and other values a
// visible but disabled button.
void FyAdTaskItemLayer::setCurrTaskStatus() {
    const bool collected = m_info.adTaskStatus == 2;
    if (m_pCompleted) m_pCompleted->setVisible(collected);
    m_pGetButton->setVisible(!collected);
    m_pGetButton->setEnabled(!collected && m_info.adTaskStatus == 1);
}

void FyAdTaskItemLayer::onClickGetReward(engine::Ref*) {
    // The row's copy may be older than the stored task (the daily reset, a collection
    // elsewhere); the ledger pays only what its own record holds as completed.
    if (m_info.adTaskStatus != 1) return;
    const FyLedger::Payment paid = FyLedger::collectAdTask(m_info.adTaskID);
    // Nothing in the row has changed yet, so the button stays enabled and the press can be
    // repeated.
    if (!paid.stored) return;
    m_info.adTaskStatus = 2;
    FyPrefs::write(FyPrefs::kAdTaskRewardCount, m_info.adTaskRewardCount);
    AdsManager::uploadEvent("GetAdTaskReward", "AdTaskID_0" + FyGameUtils::int2string(m_info.adTaskID));
    setCurrTaskStatus();
    // Kept last: the row already shows its collected state when the owner gets it, and no member
    // is touched afterwards, whatever the owner does with the row.
    if (m_pTarget && m_pCallback) (m_pTarget->*m_pCallback)(this);
}
