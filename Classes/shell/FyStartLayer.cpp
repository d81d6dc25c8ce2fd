/*
 * Builds the splash from a background, a logo for the current language and a column of localized
 * notices, then hands over to the resource loader. init lays everything out from the window size,
 * leaving out a picture or notice that can't be created. The timer starts only in
 * onEnterTransitionDidFinish, so time spent in a transition doesn't shorten the splash; startGame
 * then replaces the running scene.
 */
#include "FyStartLayer.h"

#include "FyGameUtils.h"
#include "FyInterNational.h"
#include "FyLoadresScene.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr const char* kNoticeFont = "readyFont/advicefont.fnt";
// The logo's centre sits 331/480 of the way up.
constexpr float kLogoHeightFraction = 0.68958336f;
constexpr float kFirstNoticeBottom = 20.0f;
constexpr float kNoticeGap = 2.0f;

struct Notice {
    const char* key;
    float scale;
};

// From the bottom line upwards. The five small lines are spaced by half their unscaled height
// plus a gap; the two health lines stand on the full unscaled height of the line below.
constexpr Notice kNotices[] = {
    {"PublishingServiceUnit", 0.5f}, {"GameCopyrightOwner", 0.5f}, {"ProductRecordNumber", 0.5f},
    {"ApprovalNumber", 0.5f},        {"PublicationNumber", 0.5f},  {"HealthAdvice2", 0.8f},
    {"HealthAdvice1", 0.8f},
};
// How many entries at the head of kNotices are small lines; addNotices changes its spacing at this
// index, so it must follow the table.
constexpr int kSmallNoticeCount = 5;

}  // namespace

engine::Scene* FyStartLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    FyStartLayer* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

FyStartLayer* FyStartLayer::create() {
    auto* layer = new FyStartLayer();
    // A layer whose init fails was never autoreleased, so it is deleted by hand.
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool FyStartLayer::init() {
    if (!engine::Layer::init()) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();

    if (auto* background = engine::Scale9Sprite::create(engine::Rect(49, 49, 1, 1), "startlayerbg.png")) {
        background->setPreferredSize(win);
        background->setPosition(win.width / 2, win.height / 2);
        addChild(background);
    }
    const bool chinese = FyInterNational::instance()->getFileHead() == "cn_";
    if (engine::Sprite* logo =
            FyGameUtils::createSprite(chinese ? "startlayerlogo_cn.png" : "startlayerlogo.png")) {
        logo->setPosition(win.width * 0.5f, win.height * kLogoHeightFraction);
        addChild(logo);
    }
    addNotices();
    return true;
}

void FyStartLayer::addNotices() {
    const float centreX = engine::Director::getInstance()->getWinSize().width * 0.5f;
    float bottom = kFirstNoticeBottom;
    for (int i = 0; i < static_cast<int>(std::size(kNotices)); ++i) {
        const Notice& notice = kNotices[i];
        auto* label =
            engine::LabelBMFont::create(FyInterNational::getLocalizedString(notice.key), kNoticeFont);
        // A missing label leaves `bottom` alone, so the next notice takes its place without a gap.
        if (!label) continue;
        label->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        label->setScale(notice.scale);
        label->setPosition(centreX, bottom);
        addChild(label);
        // Were every label 40 high unscaled, the small lines would stand at 20, 42, 64, 86 and
        // 108, and the health lines at 148 and 188.
        const float height = label->getContentSize().height;
        // The line above the last small notice stands on its whole height.
        bottom += (i + 1 < kSmallNoticeCount) ? height / 2 + kNoticeGap : height;
    }
}

void FyStartLayer::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    scheduleOnce(schedule_selector(FyStartLayer::startGame), kSplashSeconds);
}

void FyStartLayer::startGame(float) {
    // Without a loader scene nothing is replaced and the splash stays up.
    if (engine::Scene* loader = FyLoadresScene::createScene(FyLoadingMainMenu))
        engine::Director::getInstance()->replaceScene(loader);
}
