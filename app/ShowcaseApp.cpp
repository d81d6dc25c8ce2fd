/*
 * Starts the showcase scene at a design size of 1136 by 640 and 60 frames a second, and stops
 * animation and sound when the program goes to the background.
 */
#include "ShowcaseApp.h"

#include "ShowcaseScene.h"
#include "engine/platform/AudioEngine.h"
#include "engine/runtime/Director.h"

bool ShowcaseApp::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(1136, 640, engine::ResolutionPolicy::ShowAll);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0f / 60.0f);
    engine::Scene* scene = ShowcaseScene::createScene();
    // Without a scene the launch reports failure, and the director is given nothing to run.
    if (!scene) return false;
    director->runWithScene(scene);
    return true;
}

void ShowcaseApp::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
    engine::AudioEngine::getInstance()->pauseAllEffects();
}

void ShowcaseApp::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    engine::AudioEngine::getInstance()->resumeBackgroundMusic();
}
