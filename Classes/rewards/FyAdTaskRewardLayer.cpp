/*
 * Shows the amount of a paid reward over a dimmed screen for a moment and blocks touches
 * meanwhile. The owner creates the layer, calls setRewardCount once to add the pictures and text,
 * and adds it to the stage; entering the stage starts the timer that ends in removeSelf.
 */
#include "rewards/FyAdTaskRewardLayer.h"

#include "FyGameUtils.h"
#include "FyInterNational.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateTo.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

FyAdTaskRewardLayer* FyAdTaskRewardLayer::create() {
    auto* layer = new FyAdTaskRewardLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool FyAdTaskRewardLayer::init() {
    if (!engine::Layer::init()) return false;
    setTouchMode(engine::TouchMode::OneByOne);
    setSwallowsTouches(true);
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    return true;
}

void FyAdTaskRewardLayer::onEnter() {
    engine::Layer::onEnter();
    // The time runs from entering the stage, not from creation.
    scheduleOnce(schedule_selector(FyAdTaskRewardLayer::removeSelf), kLifetime);
}

bool FyAdTaskRewardLayer::onTouchBegan(engine::Touch*) {
    // Claiming the touch, together with the swallowing set in init, keeps it from the layers
    // behind.
    return true;
}

std::string FyAdTaskRewardLayer::rewardText(const std::string& format, int coins) {
    std::string text = format;
    const size_t at = text.find("%d");
    // "Got %d coins" with 50 becomes "Got 50 coins"; a format without "%d" comes back unchanged.
    if (at != std::string::npos) text.replace(at, 2, FyGameUtils::int2string(coins));
    return text;
}

void FyAdTaskRewardLayer::setRewardCount(int coins) {
    const engine::Size win = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 centre(win.width / 2, win.height / 2);
    // Added first so that it lies behind the light, icon and text. Each call adds a full new set
    // of children.
    addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 200)));

    if (engine::Sprite* light = FyGameUtils::createSprite("adtasklayer/adtasklayer_rewardbg.png")) {
        light->setPosition(centre);
        // Turns a quarter once; repeating a rotate-to the same angle then holds it.
        light->runAction(engine::RepeatForever::create(engine::RotateTo::create(1.5f, 90)));
        addChild(light);
    }
    // Stays 0 without the icon, which puts the text at the centre instead of one icon height
    // below.
    float iconHeight = 0;
    if (engine::Sprite* icon = FyGameUtils::createSprite("adtasklayer/adtasklayer_rewardicon.png")) {
        icon->setPosition(centre);
        iconHeight = icon->getContentSize().height;
        addChild(icon);
    }
    const std::string text = rewardText(FyInterNational::getLocalizedString("GetAdTaskReward"), coins);
    if (engine::LabelBMFont* label = engine::LabelBMFont::create(text, "readyFont/rewardtipfont.fnt")) {
        label->setPosition(centre.x, centre.y - iconHeight);
        addChild(label);
    }
}

void FyAdTaskRewardLayer::removeSelf(float) {
    removeFromParentAndCleanup(true);
}
