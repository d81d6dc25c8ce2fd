/*
 * Prepares the director and the game's settings at launch, then hands over to launch, which runs
 * the first scene. The design size and the language prefix come before any scene is created,
 * because screens lay themselves out by the window size and choose pictures by that prefix. Going
 * to the background stops the animation and all sound; coming back restarts the animation and the
 * music.
 */
#include "AppDelegate.h"

#include "AdsManager.h"
#include "FyAudioManager.h"
#include "FyInterNational.h"
#include "FyStartLayer.h"
#include "data/FyPreferenceKeys.h"
#include "data/FyPublicData.h"
#include "engine/platform/Device.h"
#include "engine/runtime/Director.h"

namespace {

// Candidates in the order they are tried; the last is also the fallback.
constexpr engine::Size kDesignSizes[] = {{1024, 768}, {960, 640}, {1066, 640}, {1136, 640}};
constexpr float kAspectMargin = 0.01f;
constexpr float kFrameInterval = 1.0f / 60.0f;

}  // namespace

engine::Size AppDelegate::chooseDesignResolution(float width, float height) {
    // A frame without height counts as ratio 0 and so gets the first candidate, 1024 x 768.
    const float ratio = height > 0 ? width / height : 0.0f;
    for (const engine::Size& candidate : kDesignSizes) {
        // This needs the candidates sorted by rising ratio. A 1280 x 800 frame has 1.6, which is
        // over 1.51 but under 1.676, so it gets 1066 x 640; 1920 x 1080 has 1.778 and gets 1136 x
        // 640. A 2400 x 1080 frame exceeds them all and takes the fallback.
        if (ratio <= candidate.width / candidate.height + kAspectMargin) return candidate;
    }
    return kDesignSizes[std::size(kDesignSizes) - 1];
}

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    const engine::Size frame = director->getFrameSize();
    const engine::Size design = chooseDesignResolution(frame.width, frame.height);
    director->setDesignResolutionSize(design.width, design.height, m_policy);

    const bool chinese = engine::getCurrentLanguage() == engine::LanguageType::Chinese;
    FyInterNational::instance()->setFileHead(chinese ? "cn_" : "en_");

    resetLaunchKeys();

    director->setDisplayStats(false);
    director->setAnimationInterval(kFrameInterval);
    // A screen's own pictures (its background, its banners) go with it; the loaders' atlases
    // stay, held by their frames.
    director->setDropsUnusedPicturesOnSceneChange(true);

    return launch();
}

bool AppDelegate::launch() {
    engine::Scene* first = createFirstScene();
    // Without a scene the launch is reported as failed and the director is given nothing to run.
    if (!first) return false;
    engine::Director::getInstance()->runWithScene(first);
    return true;
}

engine::Scene* AppDelegate::createFirstScene() {
    return FyStartLayer::createScene();
}

void AppDelegate::resetLaunchKeys() {
    const bool isNewer = FyPrefs::read(FyPrefs::kIsNewer);
    // Written anew at each launch as the opposite of kIsNewer, so a value stored in an earlier run
    // does not last.
    FyPrefs::write(FyPrefs::kIsShowChartBoost, !isNewer);
    FyPrefs::write(FyPrefs::kWatchVideoRewardCoin, 0);
    FyPrefs::write(FyPrefs::kRateGameRewardCoin, 0);
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    FyAudioManager::getInstance()->pauseBgMusic();
    FyAudioManager::getInstance()->pauseAllGameEffect();
}

// Only the music comes back (when its switch is on); paused effects stay paused.
void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    FyAudioManager::getInstance()->resumeBgMusic();
}

AppDelegate::~AppDelegate() {
    // From here on the singletons must not be used: AdsManager::getInstance, for one, would build
    // a new instance.
    FyPublicData::releaseInstance();
    FyInterNational::releaseInstance();
    FyAudioManager::releaseInstance();
    AdsManager::releaseInstance();
}
