/*
 * Plays a short unlock animation on an opaque black layer and then replaces the whole running
 * scene. unlockAnimate adds the figure and the lock and starts one action sequence on the lock,
 * whose last step calls removeSelf. It has to be called after create, since init lays down only
 * the black.
 */
#include "FyUnlockLayer.h"

#include <cstdio>

#include "FyGameUtils.h"
#include "engine/actions/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "shell/FyLoadresScene.h"

FyUnlockLayer* FyUnlockLayer::create() {
    auto* layer = new FyUnlockLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool FyUnlockLayer::init() {
    if (!engine::Layer::init()) return false;
    addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 255)));
    return true;
}

void FyUnlockLayer::unlockAnimate(int character) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    char body[32];
    // Character 7 gives body0007.png. If that picture is missing, the lock is animated alone.
    std::snprintf(body, sizeof body, "body%04d.png", character);
    if (engine::Sprite* figure = FyGameUtils::createSprite(body)) {
        figure->setPosition(win.width / 2, win.height / 2);
        addChild(figure);
    }
    engine::Sprite* lock = FyGameUtils::createSprite("over_lock.png");
    if (!lock) {
        // Without its lock the animation has nothing to show; move on as it would.
        removeSelf();
        return;
    }
    lock->setPosition(win.width / 2, win.height / 2);
    addChild(lock);
    auto* shake = engine::Sequence::create(engine::RotateTo::create(0.1f, 10.0f),
                                           engine::RotateTo::create(0.1f, -10.0f),
                                           engine::RotateTo::create(0.0f, 0.0f), nullptr);
    // Each shake takes 0.2 s, because its turn back to upright is instant. Five shakes, 0.4 s of
    // growing and fading and a pause of 1 s bring removeSelf after 2.4 s.
    lock->runAction(engine::Sequence::create(
        engine::Repeat::create(shake, kShakes),
        engine::Spawn::create(engine::ScaleTo::create(0.4f, 2.0f), engine::FadeOut::create(0.4f), nullptr),
        engine::DelayTime::create(1.0f),
        engine::CallFunc::create(this, callfunc_selector(FyUnlockLayer::removeSelf)), nullptr));
}

void FyUnlockLayer::removeSelf() {
    // If the next scene can't be created, the running one stays.
    if (engine::Scene* next = FyLoadresScene::createScene(FyLoadingRoleSelect))
        engine::Director::getInstance()->replaceScene(next);
}
