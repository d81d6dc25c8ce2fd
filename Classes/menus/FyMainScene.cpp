/*
 * Lays out the home screen and routes what happens on it: button presses, the back key, host
 * notifications and timers. Buttons open dialogs through addDialog(), whose shared tag lets the
 * back key and the exit request find an open one; callbacks from the dialogs then refresh the
 * music, the task badge or the ad reward. Host notifications are observed from the end of the
 * transition until onExit(), and those that show something act a moment later through
 * scheduleOnce(). Each entry also schedules a check that resets the ad tasks when the stored day
 * is earlier than today.
 */
#include "menus/FyMainScene.h"

#include "FyAudioManager.h"
#include "FyGameUtils.h"
#include "data/FyPreferenceKeys.h"
#include "data/FyPublicData.h"
#include "engine/actions/Blink.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "menus/FyExitLayer.h"
#include "menus/FyHelpLayer.h"
#include "menus/FyPlayerScene.h"
#include "menus/FySettingLayer.h"
#include "rewards/FyAdTaskLayer.h"
#include "rewards/FyAdTaskRewardLayer.h"
#include "rewards/FyTaskLayer.h"
#include "shell/AdsManager.h"

namespace {

constexpr float kEdge = 20.0f;
constexpr float kTaskButtonScale = 0.8f;
constexpr float kFadeSeconds = 1.0f;
// The wait between a host notification and the interstitial or exit dialog it asks for.
constexpr float kAdDelay = 0.15f;
constexpr float kExitDelay = 0.1f;
constexpr float kAdTaskCheckDelay = 1.0f;

// onExit() removes the observers by this list, so it must hold each name that
// onEnterTransitionDidFinish() registers. A name missing here would leave the centre holding an
// observer for a scene that has gone.
const char* const kHostNotifications[] = {"showSwitchInAd", "showUnlockScreenAd", "showExitLayer",
                                          "notifyAdClicked"};

bool isChinese() {
    return engine::getCurrentLanguage() == engine::LanguageType::Chinese;
}

void playClick() {
    FyAudioManager::getInstance()->playGameEffect("sound/normalClick.ogg");
}

// Year, then month, then day.
bool isEarlier(int year, int month, int day, int otherYear, int otherMonth, int otherDay) {
    // The first differing field decides: day 31 of month 1 is earlier than day 1 of month 2 in the
    // same year, because 1 < 2 settles it before the days are compared. Equal dates give false,
    // which is why a second visit on one day resets nothing.
    if (year != otherYear) return year < otherYear;
    if (month != otherMonth) return month < otherMonth;
    return day < otherDay;
}

}  // namespace

engine::Scene* FyMainScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    // When the layer can't be built the scene is still returned, but empty.
    if (FyMainScene* layer = FyMainScene::create()) scene->addChild(layer);
    return scene;
}

FyMainScene* FyMainScene::create() {
    auto* layer = new FyMainScene();
    // The base init() runs first; initLayer() then adds the content. The layer joins the
    // autorelease pool only when both succeed, so the failure path may delete it directly.
    if (layer->init() && layer->initLayer()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// Start, settings and help are required, and a missing one fails the whole screen. Background,
// logo, ad task, rating and task button may be absent, so code that uses their pointers later has
// to check them. The order matters too: the ad task and rating buttons are placed from the
// settings button, and the task button from the help button.
bool FyMainScene::initLayer() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    if (engine::Sprite* bg = FyGameUtils::createSprite("mainlayer/mainlayerbg.png")) {
        bg->setPosition(win.width / 2, win.height / 2);
        addChild(bg);
    }
    if (engine::Sprite* logo = FyGameUtils::createSprite(isChinese() ? "logo_cn.png" : "logo.png")) {
        logo->setPosition(0.725f * win.width, 0.725f * win.height);
        addChild(logo);
    }

    m_pMenu = engine::Menu::create();
    // With the menu at the origin, item positions are plain window coordinates.
    m_pMenu->setPosition(0, 0);
    addChild(m_pMenu);
    auto button = [this](const char* normal, const char* pressed, engine::SEL_MenuHandler handler) {
        return FyGameUtils::createMenuItemSprite(normal, pressed, this, handler, m_pMenu, 1.0f);
    };

    const bool chinese = isChinese();
    m_pStartItem = button(chinese ? "btn_start_cn.png" : "btn_start.png",
                          chinese ? "btn_start_clicked_cn.png" : "btn_start_clicked.png",
                          menu_selector(FyMainScene::onClickStart));
    if (!m_pStartItem) return false;
    m_pStartItem->setPosition(0.725f * win.width, 0.275f * win.height);

    m_pSettingItem =
        button("btn_setting.png", "btn_setting_clicked.png", menu_selector(FyMainScene::onClickSetting));
    if (!m_pSettingItem) return false;
    const engine::Size ss = m_pSettingItem->getContentSize();
    // An 80 by 80 button in a window 640 high is centred at (60, 580), which leaves kEdge free on
    // the left and above.
    m_pSettingItem->setPosition(ss.width / 2 + kEdge, win.height - kEdge - ss.height / 2);

    // The ad tasks count advertisement clicks, which a host without advertisements never reports.
    if (AdsManager::hasAdvertisements())
        m_pAdTaskItem = FyGameUtils::createMenuItemSprite(
            "mainlayer_adtask.png", this, menu_selector(FyMainScene::onClickAdTask), m_pMenu, 1.0f);
    if (m_pAdTaskItem) {
        const engine::Size as = m_pAdTaskItem->getContentSize();
        // One kEdge to the right of the settings button: with that button 80 wide and centred at
        // 60, an ad task button 100 wide lands at 60 + 40 + 20 + 50 = 170.
        m_pAdTaskItem->setPosition(m_pSettingItem->getPositionX() + ss.width / 2 + kEdge + as.width / 2,
                                   m_pSettingItem->getPositionY());
    }

    // Both conditions are read only while the screen is laid out; a later change shows when the
    // scene is next created.
    if (!FyPrefs::read(FyPrefs::kClickRateButton) && AdsManager::isExistGameReviews()) {
        m_pRateItem = button("btn_feedback.png", "btn_feedback_clicked.png",
                             menu_selector(FyMainScene::onClickComment));
        if (m_pRateItem) {
            const engine::Size rs = m_pRateItem->getContentSize();
            // Below the settings button, lined up with it at the left edge by its own width.
            m_pRateItem->setPosition(rs.width / 2 + kEdge,
                                     m_pSettingItem->getPositionY() - ss.height / 2 - kEdge - rs.height / 2);
        }
    }

    m_pHelpItem = button("btn_help.png", "btn_help_clicked.png", menu_selector(FyMainScene::onClickHelp));
    if (!m_pHelpItem) return false;
    const engine::Size hs = m_pHelpItem->getContentSize();
    m_pHelpItem->setPosition(win.width - kEdge - hs.width / 2, win.height - kEdge - hs.height / 2);

    m_pTaskItem = button("btn_taskicon1.png", "btn_taskicon1.png", menu_selector(FyMainScene::onClickTask));
    if (m_pTaskItem) {
        m_pTaskItem->setScale(kTaskButtonScale);
        const engine::Size ts = m_pTaskItem->getContentSize();
        // ts is the unscaled size, while the button is drawn at 0.8. For a height of 100 the
        // centre lies 70 below the help button's lower edge and the drawn half is 40, so the
        // visible gap is 30 rather than 20.
        m_pTaskItem->setPosition(m_pHelpItem->getPositionX(),
                                 m_pHelpItem->getPositionY() - hs.height / 2 - kEdge - ts.height / 2);
    }
    // Comes last because the decorations attach to the buttons made above; the start button is
    // used there without a check.
    addDecorations();
    return true;
}

void FyMainScene::addDecorations() {
    // One pulse takes 0.3375 seconds and ends at scale 1.0, so the next begins without a jump.
    m_pStartItem->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(0.15f, 1.05f), engine::ScaleTo::create(0.075f, 1.0f),
        engine::ScaleTo::create(0.0375f, 0.95f), engine::ScaleTo::create(0.075f, 1.0f), nullptr)));

    if (m_pAdTaskItem) {
        if (engine::Sprite* freeCoin = FyGameUtils::createSprite("mainlayer_freecoin.png")) {
            freeCoin->setPosition(m_pAdTaskItem->getContentSize().width / 2, 15);
            m_pAdTaskItem->addChild(freeCoin);
            // Three blinks in one second, then two seconds of rest.
            freeCoin->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::Blink::create(1.0f, 3), engine::DelayTime::create(2.0f), nullptr)));
        }
    }

    const int completed = FyPublicData::getInstance()->getCompletedTaskCount();
    // Without completed tasks neither badge nor label is made, and both pointers stay null for
    // callbackGetTaskRewards() to find.
    if (completed <= 0 || !m_pTaskItem) return;
    m_pTaskBadge = FyGameUtils::createSprite("task_tips.png");
    if (!m_pTaskBadge) return;
    const engine::Size ts = m_pTaskItem->getContentSize();
    // The badge is a child of the task button, so its place is a fraction of the button's unscaled
    // size and it is drawn at the button's 0.8 scale.
    m_pTaskBadge->setPosition(0.75f * ts.width, 0.25f * ts.height);
    m_pTaskItem->addChild(m_pTaskBadge);
    m_pTaskCountLabel =
        engine::LabelAtlas::create(FyGameUtils::int2string(completed), "common/tasknum.png", 18, 21, '+');
    if (m_pTaskCountLabel) {
        const engine::Size bs = m_pTaskBadge->getContentSize();
        m_pTaskCountLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        m_pTaskCountLabel->setPosition(bs.width / 2, bs.height / 2);
        // Fitted to the current digits; callbackGetTaskRewards() has to fit again whenever it
        // changes the number.
        FyGameUtils::fitCountOnBadge(m_pTaskCountLabel, m_pTaskBadge);
        m_pTaskBadge->addChild(m_pTaskCountLabel);
    }
}

// --- lifecycle ----------------------------------------------------------------------------------

void FyMainScene::onEnter() {
    engine::Layer::onEnter();
    engine::logDebug("%s", "onEnter");
    // Runs on every entry, so returning to this screen is also what retries a reset that could not
    // be stored.
    scheduleOnce(schedule_selector(FyMainScene::updateAdTask), kAdTaskCheckDelay);
}

// Observers are added only once the transition is over, so a host request that arrives during the
// fade does not open anything on a scene still coming in.
void FyMainScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    engine::logDebug("%s", "onEnterTransitionDidFinish");
    setKeypadEnabled(true);
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    centre->addObserver(this, callfuncO_selector(FyMainScene::onShowSwitchInAd), "showSwitchInAd");
    centre->addObserver(this, callfuncO_selector(FyMainScene::onShowUnlockScreenAd), "showUnlockScreenAd");
    centre->addObserver(this, callfuncO_selector(FyMainScene::onShowExitLayer), "showExitLayer");
    centre->addObserver(this, callfuncO_selector(FyMainScene::onNotifyAdClicked), "notifyAdClicked");
    FyAudioManager* audio = FyAudioManager::getInstance();
    if (audio->isMusicSwitch()) audio->playBgMusic("sound/menu.mp3");
    // Makes start and the back key work again if this same scene is entered once more.
    m_bStartPressed = false;
}

void FyMainScene::onExit() {
    engine::logDebug("%s", "onExit");
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    for (const char* name : kHostNotifications) centre->removeObserver(this, name);
    engine::Layer::onExit();
}

void FyMainScene::addDialog(engine::Node* dialog) {
    // Accepts null, so the result of a create() can be passed straight in. The tag is what
    // keyBackClicked() and showExitLayer() search for; a dialog added without it would be
    // invisible to both.
    if (dialog) addChild(dialog, 0, kDialogTag);
}

// --- buttons ------------------------------------------------------------------------------------

void FyMainScene::onClickStart(engine::Ref*) {
    // The click sounds before the guard, so a repeated press is heard but starts nothing.
    playClick();
    // Once: the scene is on its way out.
    if (m_bStartPressed) return;
    m_bStartPressed = true;
    // Each place that asks for an interstitial passes its own number: 4 here, 10 for the task
    // button, 0 for leaving, 1 and 2 for the two host requests. The event is uploaded only when
    // one was available.
    if (AdsManager::isExistInterstitial(4)) {
        AdsManager::showInterstitial();
        AdsManager::uploadEvent("ClickStartButtonAd");
    }
    AdsManager::uploadEvent("ClickButtonStart");
    engine::Director::getInstance()->replaceSceneWithFade(FyPlayerScene::createScene(), kFadeSeconds);
}

void FyMainScene::onClickSetting(engine::Ref*) {
    playClick();
    AdsManager::uploadEvent("ClickButtonSet");
    FySettingLayer* dialog = FySettingLayer::create();
    if (!dialog) return;
    // The callback brings the menu music in line with the music switch.
    dialog->setCallBack(this, callfuncO_selector(FyMainScene::callbackCloseSettingLayer));
    addDialog(dialog);
}

void FyMainScene::onClickHelp(engine::Ref*) {
    playClick();
    AdsManager::uploadEvent("ClickButtonHelp");
    addDialog(FyHelpLayer::create());
}

void FyMainScene::onClickTask(engine::Ref*) {
    playClick();
    if (AdsManager::isExistInterstitial(10)) {
        AdsManager::showInterstitial();
        AdsManager::uploadEvent("ClickTaskButtonAd");
    }
    AdsManager::uploadEvent("ClickButtonTask");
    openTaskLayer();
}

void FyMainScene::onClickAdTask(engine::Ref*) {
    playClick();
    openAdTaskLayer();
}

void FyMainScene::onClickComment(engine::Ref*) {
    playClick();
    AdsManager::uploadEvent("ClickButtonRate");
    AdsManager::showGameReviews();
}

void FyMainScene::openTaskLayer() {
    FyTaskLayer* dialog = FyTaskLayer::create();
    if (!dialog) return;
    // After a reward the badge's count is out of date; the callback refreshes it.
    dialog->setCallBack(this, callfuncO_selector(FyMainScene::callbackGetTaskRewards));
    addDialog(dialog);
}

void FyMainScene::openAdTaskLayer() {
    FyAdTaskLayer* dialog = FyAdTaskLayer::create();
    if (!dialog) return;
    dialog->setCallBack(this, callfuncO_selector(FyMainScene::callbackGetAdTaskRewards));
    addDialog(dialog);
}

void FyMainScene::showAdTaskReward(int coins) {
    FyAdTaskRewardLayer* popup = FyAdTaskRewardLayer::create();
    if (!popup) return;
    // The amount is set before the popup joins the scene, so it is in place when the popup is
    // first drawn.
    popup->setRewardCount(coins);
    addDialog(popup);
}

// --- dialog callbacks ---------------------------------------------------------------------------

void FyMainScene::callbackCloseSettingLayer(engine::Ref*) {
    FyAudioManager* audio = FyAudioManager::getInstance();
    if (audio->isMusicSwitch()) {
        audio->playBgMusic("sound/menu.mp3");
    } else {
        audio->pauseBgMusic();
    }
}

void FyMainScene::callbackGetTaskRewards(engine::Ref*) {
    // The badge exists only if tasks were complete when the scene was created; otherwise there is
    // nothing to refresh.
    if (!m_pTaskBadge) return;
    const int completed = FyPublicData::getInstance()->getCompletedTaskCount();
    m_pTaskBadge->setVisible(completed >= 1);
    if (m_pTaskCountLabel) {
        m_pTaskCountLabel->setVisible(completed >= 1);
        // At zero the label keeps its old text and is only hidden, so a 0 never appears on the
        // badge.
        if (completed >= 1) {
            m_pTaskCountLabel->setString(FyGameUtils::int2string(completed));
            FyGameUtils::fitCountOnBadge(m_pTaskCountLabel, m_pTaskBadge);
        }
    }
}

void FyMainScene::callbackGetAdTaskRewards(engine::Ref*) {
    // The amount comes through the preferences, not the callback's argument; zero or less shows no
    // popup.
    const int coins = FyPrefs::read(FyPrefs::kAdTaskRewardCount);
    if (coins > 0) showAdTaskReward(coins);
}

void FyMainScene::callbackYesExitLayer(engine::Ref*) {
    // The program ends from the scheduler a tenth of a second later, not from inside the dialog's
    // own callback.
    scheduleOnce(schedule_selector(FyMainScene::exitApp), kExitDelay);
}

void FyMainScene::exitApp(float) {
    engine::Director::getInstance()->end();
}

// --- back key and host requests -----------------------------------------------------------------

// The first press closes the open dialog; with none open the host's exit flow starts, which
// may answer with "showExitLayer".
void FyMainScene::keyBackClicked() {
    // After start the scene is being replaced, so the key must neither open the exit flow nor
    // touch a dialog.
    if (m_bStartPressed) return;
    playClick();
    if (engine::Node* dialog = getChildByTag(kDialogTag)) {
        // The controls screen over the settings takes the back key first.
        auto* settings = dynamic_cast<FySettingLayer*>(dialog);
        // The cast gives null for any other dialog. A true result means the settings used the key
        // themselves, and the dialog stays open.
        if (settings && settings->handleBackKey()) return;
        // Removes the dialog at once, without the closing animation it may have.
        removeChildByTag(kDialogTag, true);
        return;
    }
    AdsManager::showExitAd();
    if (AdsManager::isExistInterstitial(0)) {
        AdsManager::showInterstitial();
        AdsManager::uploadEvent("AppExitAd");
    }
}

void FyMainScene::onShowExitLayer(engine::Ref*) {
    engine::logDebug("%s", "onShowExitLayer");
    scheduleOnce(schedule_selector(FyMainScene::showExitLayer), kAdDelay);
}

void FyMainScene::showExitLayer(float) {
    // Tested when the timer fires, not when the request came, so a dialog opened during the 0.15
    // seconds keeps its place and the exit dialog is dropped.
    if (getChildByTag(kDialogTag)) return;
    FyExitLayer* dialog = FyExitLayer::create();
    if (!dialog) return;
    dialog->setCallBack(this, callfuncO_selector(FyMainScene::callbackYesExitLayer));
    addDialog(dialog);
}

void FyMainScene::onShowSwitchInAd(engine::Ref*) {
    scheduleOnce(schedule_selector(FyMainScene::showSwitchInAd), kAdDelay);
}

void FyMainScene::onShowUnlockScreenAd(engine::Ref*) {
    scheduleOnce(schedule_selector(FyMainScene::showUnlockScreenAd), kAdDelay);
}

void FyMainScene::showSwitchInAd(float) {
    // Availability is checked after the delay, just before showing. With no interstitial ready the
    // request lapses, and no event is uploaded.
    if (!AdsManager::isExistInterstitial(1)) return;
    AdsManager::showInterstitial();
    AdsManager::uploadEvent("SwitchInAd");
}

void FyMainScene::showUnlockScreenAd(float) {
    if (!AdsManager::isExistInterstitial(2)) return;
    AdsManager::showInterstitial();
    AdsManager::uploadEvent("UnlockScreenAd");
}

void FyMainScene::onNotifyAdClicked(engine::Ref*) {
    // A static call, so clicks count whether or not the ad task dialog is open.
    FyAdTaskLayer::countAdClick();
}

// Once a day the ad tasks start again from nothing. A stored day in the future (the clock was
// set back) waits until it is reached; a host that cannot tell the date (year 0) never resets.
void FyMainScene::updateAdTask(float) {
    const int year = AdsManager::getCurrYear();
    const int month = AdsManager::getCurrMonth();
    const int day = AdsManager::getCurrDay();
    engine::logDebug("===================>nCurrYear=%d, nCurrMonth=%d, nCurrDay=%d", year, month, day);
    const int lastYear = FyPrefs::read(FyPrefs::kAdTaskYear);
    const int lastMonth = FyPrefs::read(FyPrefs::kAdTaskMonth);
    const int lastDay = FyPrefs::read(FyPrefs::kAdTaskDay);
    engine::logDebug("===================>nLastYear=%d, nLastMonth=%d, nLastDay=%d", lastYear, lastMonth,
                     lastDay);
    // Goes on only when the stored day is strictly before today: day 30 of month 4 against day 1
    // of month 5 resets, the same day twice does not.
    if (!isEarlier(lastYear, lastMonth, lastDay, year, month, day)) return;

    engine::logDebug("===================>nLastYear=%d, nLastMonth=%d, nLastDay=%d", year, month, day);
    FyPublicData* data = FyPublicData::getInstance();
    // A copy, so the loop does not walk the container of the very object that setAdTaskInfo() is
    // changing.
    const FyAdTaskInfo tasks = data->adTaskInfo;
    bool stored = true;
    for (const auto& [position, task] : tasks) {
        // The call stands before "&& stored" on purpose: the other way round, one failed write
        // would short-circuit and skip the writes for all the tasks after it.
        stored = data->setAdTaskInfo(task.adTaskID, "adTaskCurrCount", 0) && stored;
        stored = data->setAdTaskInfo(task.adTaskID, "adTaskStatus", 0) && stored;
    }
    // The day is on record only once its reset is: a reset the disk refused runs again at the
    // next visit instead of waiting for tomorrow.
    if (!stored) {
        engine::log("FyMainScene: the daily ad-task reset could not be stored; it is tried again");
        return;
    }
    // Reached only with both fields of every task stored. All three parts are written before the
    // single flush, since isEarlier() needs them to belong to one day.
    FyPrefs::write(FyPrefs::kAdTaskYear, year);
    FyPrefs::write(FyPrefs::kAdTaskMonth, month);
    FyPrefs::write(FyPrefs::kAdTaskDay, day);
    FyPrefs::flush();
}
