/*
 * Runs the scene between the home screen and what follows, holding a role layer for its whole life
 * and an equipment layer that comes and goes above it. The role layer's callback opens the
 * equipment layer; its own callback or the back key closes it, after which the role layer is told
 * to refresh. Host advertisement requests are observed from the end of the entry transition until
 * exit and are answered after a short delay.
 */
#include "menus/FyPlayerScene.h"

#include "FyAudioManager.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "menus/FyEquipLayer.h"
#include "menus/FyRoleLayer.h"
#include "rewards/FyAdTaskLayer.h"
#include "shell/AdsManager.h"

namespace {
// Equal to kTopChildTag without a clash, since this tag is looked up among the scene's children
// and the other among those of the two layers.
constexpr int kEquipTag = 1000;
constexpr int kEquipZ = 1000;
constexpr int kTopChildTag = 1000;  // a dialog on the role or the equipment screen
constexpr float kAdDelay = 0.15f;
}  // namespace

engine::Scene* FyPlayerScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (FyPlayerScene* layer = FyPlayerScene::create()) scene->addChild(layer);
    return scene;
}

FyPlayerScene* FyPlayerScene::create() {
    auto* layer = new FyPlayerScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool FyPlayerScene::init() {
    if (!engine::Layer::init()) return false;
    addRoleLayer();
    // The role layer is required; without it create() deletes the scene layer and returns null.
    return m_pRoleLayer != nullptr;
}

void FyPlayerScene::addRoleLayer() {
    m_pRoleLayer = FyRoleLayer::create();
    if (!m_pRoleLayer) return;
    m_pRoleLayer->setCallBack(this, callfuncO_selector(FyPlayerScene::cbClickRoleLayerNext));
    addChild(m_pRoleLayer);
}

void FyPlayerScene::addEquipLayer() {
    // A repeated "next" while the equipment layer is open is ignored, so there is one at a time.
    if (m_pEquipLayer) return;
    m_pEquipLayer = FyEquipLayer::create();
    // After a failure the pointer is null, so a later call can try again.
    if (!m_pEquipLayer) return;
    m_pEquipLayer->setCallBack(this, callfuncO_selector(FyPlayerScene::cbClickEquipLayerClose));
    addChild(m_pEquipLayer, kEquipZ, kEquipTag);
}

void FyPlayerScene::cbClickRoleLayerNext(engine::Ref*) {
    addEquipLayer();
}

void FyPlayerScene::cbClickEquipLayerClose(engine::Ref*) {
    closeEquipLayer();
}

void FyPlayerScene::closeEquipLayer() {
    if (!m_pEquipLayer) return;
    m_pEquipLayer->removeFromParentAndCleanup(true);
    // Must be cleared: addEquipLayer and keyBackClicked read this pointer as "the equipment layer
    // is open".
    m_pEquipLayer = nullptr;
    // Lets the role layer catch up with what may have changed while it was covered.
    if (m_pRoleLayer) m_pRoleLayer->callbackGetTaskRewards(this);
}

void FyPlayerScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    setKeypadEnabled(true);
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    centre->addObserver(this, callfuncO_selector(FyPlayerScene::onShowSwitchInAd), "showSwitchInAd");
    centre->addObserver(this, callfuncO_selector(FyPlayerScene::onShowUnlockScreenAd), "showUnlockScreenAd");
    centre->addObserver(this, callfuncO_selector(FyPlayerScene::onNotifyAdClicked), "notifyAdClicked");
    FyAudioManager* audio = FyAudioManager::getInstance();
    if (audio->isMusicSwitch()) audio->playBgMusic("sound/menu.mp3");
}

void FyPlayerScene::onExit() {
    // Drops whatever this object registered, so a new addObserver call needs no matching line
    // here.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    engine::Layer::onExit();
}

void FyPlayerScene::keyBackClicked() {
    // Once the role layer is leaving, further presses are ignored.
    if (!m_pRoleLayer || m_pRoleLayer->isLeaving()) return;
    // One press closes one level. With a dialog on the equipment layer, the first press removes
    // the dialog, the second the equipment layer, and the third goes back to the main menu.
    if (m_pRoleLayer->getChildByTag(kTopChildTag)) {
        m_pRoleLayer->removeChildByTag(kTopChildTag, true);
    } else if (m_pEquipLayer) {
        if (m_pEquipLayer->getChildByTag(kTopChildTag)) {
            m_pEquipLayer->removeChildByTag(kTopChildTag, true);
        } else {
            closeEquipLayer();
        }
    } else {
        m_pRoleLayer->goBackToMainMenu();
    }
}

void FyPlayerScene::onShowSwitchInAd(engine::Ref*) {
    scheduleOnce(schedule_selector(FyPlayerScene::showSwitchInAd), kAdDelay);
}

void FyPlayerScene::onShowUnlockScreenAd(engine::Ref*) {
    scheduleOnce(schedule_selector(FyPlayerScene::showUnlockScreenAd), kAdDelay);
}

void FyPlayerScene::showSwitchInAd(float) {
    // Asked again after the delay; if nothing is available by then, the request is dropped.
    if (!AdsManager::isExistInterstitial(1)) return;
    AdsManager::showInterstitial();
    AdsManager::uploadEvent("SwitchInAd");
}

void FyPlayerScene::showUnlockScreenAd(float) {
    if (!AdsManager::isExistInterstitial(2)) return;
    AdsManager::showInterstitial();
    AdsManager::uploadEvent("UnlockScreenAd");
}

void FyPlayerScene::onNotifyAdClicked(engine::Ref*) {
    FyAdTaskLayer::countAdClick();
}
