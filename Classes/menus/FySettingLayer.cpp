#include "menus/FySettingLayer.h"

#include "FyAudioManager.h"
#include "FyGameUtils.h"
#include "engine/platform/Device.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/Sprite.h"

namespace {
constexpr const char* kBackground = "settinglayer/settinglayer_bg.png";
constexpr uint8_t kShadeOpacity = 200;
// A switch sits this far right of its caption.
constexpr float kToggleGap = 5.0f;

bool isChinese() {
    return engine::getCurrentLanguage() == engine::LanguageType::Chinese;
}
}  // namespace

FySettingLayer* FySettingLayer::create() {
    auto* layer = new FySettingLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool FySettingLayer::init() {
    if (!FyModalLayer::initWithColor(engine::Color4B(0, 0, 0, 0))) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::TextureCache::getInstance()->addImage(kBackground);

    engine::LayerColor* shade = engine::LayerColor::create(engine::Color4B(0, 0, 0, kShadeOpacity));
    addChild(shade);

    engine::Sprite* bg = FyGameUtils::createSprite(kBackground);
    if (!bg) return false;
    bg->setPosition(win.width / 2, win.height / 2);
    addChild(bg);
    const engine::Size bs = bg->getContentSize();

    const bool chinese = isChinese();
    engine::Sprite* music =
        FyGameUtils::createSprite(chinese ? "settinglayer_music_cn.png" : "settinglayer_music_en.png");
    engine::Sprite* sound =
        FyGameUtils::createSprite(chinese ? "settinglayer_sound_cn.png" : "settinglayer_sound_en.png");
    if (!music || !sound) return false;
    music->setAnchorPoint(engine::Vec2(0, 0.5f));
    music->setPosition(0.062f * bs.width, 0.757f * bs.height);
    bg->addChild(music);
    sound->setAnchorPoint(engine::Vec2(0, 0.5f));
    sound->setPosition(0.562f * bs.width, 0.757f * bs.height);
    bg->addChild(sound);

    m_pMenu = engine::Menu::create();
    m_pMenu->setPosition(0, 0);
    m_pMenu->setTouchPriority(kDialogPriority);
    bg->addChild(m_pMenu);

    m_pCloseItem =
        FyGameUtils::createMenuItemSprite("settinglayer_close.png", "settinglayer_close_clicked.png", this,
                                          menu_selector(FySettingLayer::onClickClose), m_pMenu, 1.0f);
    if (!m_pCloseItem) return false;
    m_pCloseItem->setPosition(0.96f * bs.width, 0.94f * bs.height);
    // Keys start on the switches; the back key closes as well.
    m_pCloseItem->setFocusOrder(1);

    const char* on = chinese ? "settinglayer_on_cn.png" : "settinglayer_on_en.png";
    const char* off = chinese ? "settinglayer_off_cn.png" : "settinglayer_off_en.png";
    FyAudioManager* audio = FyAudioManager::getInstance();
    m_pMusicToggle = FyGameUtils::createMenuItemToggle(
        on, off, this, menu_selector(FySettingLayer::onClickMusic), m_pMenu, 1.0f, audio->isMusicSwitch());
    m_pSoundToggle = FyGameUtils::createMenuItemToggle(
        on, off, this, menu_selector(FySettingLayer::onClickSound), m_pMenu, 1.0f, audio->isSoundSwitch());
    if (!m_pMusicToggle || !m_pSoundToggle) return false;
    m_pMusicToggle->setAnchorPoint(engine::Vec2(0, 0.5f));
    m_pMusicToggle->setPosition(music->getPositionX() + music->getContentSize().width + kToggleGap,
                                music->getPositionY());
    m_pSoundToggle->setAnchorPoint(engine::Vec2(0, 0.5f));
    m_pSoundToggle->setPosition(sound->getPositionX() + sound->getContentSize().width + kToggleGap,
                                sound->getPositionY());
    return true;
}

void FySettingLayer::setCallBack(engine::Ref* target, engine::SEL_CallFuncO callback) {
    m_pTarget = target;
    m_pCallback = callback;
}

void FySettingLayer::onClickMusic(engine::Ref*) {
    FyAudioManager* audio = FyAudioManager::getInstance();
    audio->playGameEffect("sound/normalClick.ogg");
    audio->setMusicSwitch(!audio->isMusicSwitch());
}

// The click plays only while sound is still on: switching it off clicks, switching it on
// stays silent.
void FySettingLayer::onClickSound(engine::Ref*) {
    FyAudioManager* audio = FyAudioManager::getInstance();
    audio->playGameEffect("sound/normalClick.ogg");
    audio->setSoundSwitch(!audio->isSoundSwitch());
}

void FySettingLayer::onClickClose(engine::Ref*) {
    // The opener may drop the last reference to us when it removes its dialog.
    retain();
    if (m_pTarget && m_pCallback) (m_pTarget->*m_pCallback)(this);
    removeFromParentAndCleanup(true);
    release();
}
