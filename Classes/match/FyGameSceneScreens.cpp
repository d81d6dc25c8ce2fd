// Where the match meets the screens laid over it: the tutorial overlay, the task, turntable and
// gift-box rewards with their advertisements, the pause menu and the screens after the match.
// Those screens are not built yet; each method below is called from its place in the match
// and is the one to fill in, so that the match itself does not change when they arrive.
#include "engine/base/Log.h"
#include "match/FyGameScene.h"

// --- tutorial --------------------------------------------------------------------------------

bool FyGameScene::readTutorialPending() {
    // Without the overlay the match would wait for steps nobody shows: play the real match
    // and leave "IsNewerTutorial" set for the first match that has the tutorial.
    return false;
}

void FyGameScene::showNewerTutorial1() {}
void FyGameScene::tutorial2() {}
void FyGameScene::tutorial3() {}
void FyGameScene::tutorial4() {}
void FyGameScene::tutorial5() {}
void FyGameScene::tutorial6() {}
void FyGameScene::showTips() {}

// --- rewards and advertisements --------------------------------------------------------------

void FyGameScene::initRewardButtons(engine::Menu* /*topMenu*/) {}
void FyGameScene::initTurntableTime() {}
void FyGameScene::updateTurnTableTime(float /*dt*/) {}
// Only the countdown that initTurntableTime read may be stored back; with none read, the
// stored wait is left as it is.
void FyGameScene::storeTurntableTime() {}
void FyGameScene::showGiftBoxLayer(float /*dt*/) {}
void FyGameScene::showNullOperationAd(float /*dt*/) {}
void FyGameScene::callbackGetTaskRewards(engine::Ref* /*sender*/) {}
void FyGameScene::onShowSwitchInAd(engine::Ref* /*obj*/) {}
void FyGameScene::onShowUnlockScreenAd(engine::Ref* /*obj*/) {}
void FyGameScene::onNotifyAdClicked(engine::Ref* /*obj*/) {}

// --- pause and the match's end ---------------------------------------------------------------

void FyGameScene::keyBackClicked() {
    if (m_bTutorial) return;
    showPauseMenu();
}

void FyGameScene::showPauseMenu() {}

void FyGameScene::showUnlockLayer(int /*character*/) {}

void FyGameScene::showRateGuideLayer() {
    engine::log("%s", "FyGameScene::showRateGuideLayer");
}

void FyGameScene::showGameResultLayer(bool /*won*/) {
    engine::log("%s", "FyGameScene::showGameResultLayer");
}
