/*
 * Builds a dialog with on/off switches and volume rows for music and sound, a button that opens
 * the controls layer, and a close button. Switch states and volumes are read from the audio
 * manager once, in init; after that each tap writes straight back to the manager, so there is no
 * apply or cancel step. Volumes are held here as whole percentages and turned into fractions from
 * 0 to 1 for the manager. While the controls layer is open it takes the back key. Closing tells
 * the registered target first, and then the dialog removes itself from its parent.
 */
#include "menus/FySettingLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "FyAudioManager.h"
#include "FyGameUtils.h"
#include "engine/platform/Device.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "menus/FyControlsLayer.h"

namespace {
constexpr const char* kBackground = "settinglayer/settinglayer_bg.png";
constexpr uint8_t kShadeOpacity = 200;
// A switch sits this far right of its caption.
constexpr float kToggleGap = 5.0f;
// Two columns, music and sound, each a caption with its switch over a volume row. The sound
// column ends short of the close button in the corner (a tap there must reach the switch).
constexpr float kMusicColumn = 0.062f;
constexpr float kSoundColumn = 0.52f;
// Row heights are fractions of the panel height, growing upwards, so the switches at 0.72 stand
// above the volumes at 0.45 and the controls button at 0.14.
constexpr float kSwitchRow = 0.72f;
constexpr float kVolumeRow = 0.45f;
constexpr float kControlsRow = 0.14f;
// The only handle on the open controls layer, as no pointer is kept: getControlsLayer finds it by
// this tag, so no other child of this dialog may use it.
constexpr int kControlsTag = 77;
// Room kept for each volume button in the row's arithmetic. The button pictures are not measured,
// so pictures of another size need this changed too.
constexpr float kVolumeButton = 48.0f;
constexpr float kVolumeGap = 8.0f;
constexpr float kValueFontSize = 22.0f;
const engine::Color3B kTextColour(75, 21, 41);

// Clamps before scaling and rounds to the nearest whole number: 0.456 gives 46, where a plain cast
// would give 45, and 1.3 gives 100.
int toPercent(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * 100.0f));
}

// Every other language gets the English pictures.
bool isChinese() {
    return engine::getCurrentLanguage() == engine::LanguageType::Chinese;
}
}  // namespace

// Returns null if any required part of init fails. The returned layer is autoreleased, so the
// caller must add it to a parent or retain it to keep it.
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
    // Alpha 0 makes the layer's own colour invisible; the shade's opacity is handed to
    // addDialogPanel instead.
    if (!FyModalLayer::initWithColor(engine::Color4B(0, 0, 0, 0))) return false;
    engine::TextureCache::getInstance()->addImage(kBackground);

    engine::Sprite* bg = FyGameUtils::addDialogPanel(this, kBackground, kShadeOpacity);
    if (!bg) return false;
    // Everything below is placed in the panel's own coordinates as a share of this size: on a
    // panel 1000 wide the music column starts at 62 and the sound column at 520.
    const engine::Size bs = bg->getContentSize();

    const bool chinese = isChinese();
    engine::Sprite* music =
        FyGameUtils::createSprite(chinese ? "settinglayer_music_cn.png" : "settinglayer_music_en.png");
    engine::Sprite* sound =
        FyGameUtils::createSprite(chinese ? "settinglayer_sound_cn.png" : "settinglayer_sound_en.png");
    if (!music || !sound) return false;
    music->setAnchorPoint(engine::Vec2(0, 0.5f));
    music->setPosition(kMusicColumn * bs.width, kSwitchRow * bs.height);
    bg->addChild(music);
    sound->setAnchorPoint(engine::Vec2(0, 0.5f));
    sound->setPosition(kSoundColumn * bs.width, kSwitchRow * bs.height);
    bg->addChild(sound);

    m_pMenu = engine::Menu::create();
    // With the menu at the panel's origin, its items share coordinates with the captions and
    // tracks that are direct children of the panel.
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
    // The starting state comes from the manager because the click handlers flip the manager's
    // switch without looking at the item; a different start would leave picture and setting
    // opposed.
    m_pMusicToggle = FyGameUtils::createMenuItemToggle(
        on, off, this, menu_selector(FySettingLayer::onClickMusic), m_pMenu, 1.0f, audio->isMusicSwitch());
    m_pSoundToggle = FyGameUtils::createMenuItemToggle(
        on, off, this, menu_selector(FySettingLayer::onClickSound), m_pMenu, 1.0f, audio->isSoundSwitch());
    if (!m_pMusicToggle || !m_pSoundToggle) return false;
    m_pMusicToggle->setAnchorPoint(engine::Vec2(0, 0.5f));
    // The caption is anchored at its left edge, so x plus width is its right edge: at 62 with a
    // width of 100, the switch starts at 167.
    m_pMusicToggle->setPosition(music->getPositionX() + music->getContentSize().width + kToggleGap,
                                music->getPositionY());
    m_pSoundToggle->setAnchorPoint(engine::Vec2(0, 0.5f));
    m_pSoundToggle->setPosition(sound->getPositionX() + sound->getContentSize().width + kToggleGap,
                                sound->getPositionY());

    m_pControlsItem =
        FyGameUtils::createMenuItemSprite("btn_controls.png", "btn_controls_clicked.png", this,
                                          menu_selector(FySettingLayer::onClickControls), m_pMenu, 1.0f);
    if (!m_pControlsItem) return false;
    m_pControlsItem->setPosition(0.5f * bs.width, kControlsRow * bs.height);

    // Must be set before the rows are built, since addVolumeRow ends by showing these values.
    m_nMusicVolume = toPercent(audio->getBgMusicVolume());
    m_nEffectVolume = toPercent(audio->getGameEffectVolume());
    return addVolumeRow(bg, kMusicColumn * bs.width, kVolumeRow * bs.height, true) &&
           addVolumeRow(bg, kSoundColumn * bs.width, kVolumeRow * bs.height, false);
}

// Lays out minus, track and plus from left to right, with the number under the track. Needs
// m_pMenu to exist, as both buttons go into it. Returns false if a part can't be created, which
// makes init fail.
bool FySettingLayer::addVolumeRow(engine::Node* bg, float left, float y, bool music) {
    engine::MenuItemSprite* down =
        FyGameUtils::createMenuItemSprite("settinglayer_minus.png", "settinglayer_minus_clicked.png", this,
                                          music ? menu_selector(FySettingLayer::onClickMusicDown)
                                                : menu_selector(FySettingLayer::onClickEffectDown),
                                          m_pMenu, 1.0f);
    engine::MenuItemSprite* up =
        FyGameUtils::createMenuItemSprite("settinglayer_plus.png", "settinglayer_plus_clicked.png", this,
                                          music ? menu_selector(FySettingLayer::onClickMusicUp)
                                                : menu_selector(FySettingLayer::onClickEffectUp),
                                          m_pMenu, 1.0f);
    engine::Sprite* track = FyGameUtils::createSprite("settinglayer_volume_bg.png");
    engine::ProgressTimer* bar =
        engine::ProgressTimer::create(FyGameUtils::createSprite("settinglayer_volume_fill.png"));
    if (!down || !up || !track || !bar) return false;
    // With left at 62, minus is centred at 86 and the track starts at 118; a track 200 wide ends
    // at 318 and plus is centred at 350.
    const float barLeft = left + kVolumeButton + kVolumeGap;
    const engine::Size trackSize = track->getContentSize();
    down->setPosition(left + kVolumeButton / 2, y);
    track->setAnchorPoint(engine::Vec2(0, 0.5f));
    track->setPosition(barLeft, y);
    bg->addChild(track);
    bar->setType(engine::ProgressTimer::Type::Bar);
    // Only the width changes, and the midpoint at x 0 fixes the left edge, so the bar fills from
    // left to right.
    bar->setBarChangeRate(engine::Vec2(1, 0));
    bar->setMidpoint(engine::Vec2(0, 0.5f));
    bar->setPosition(trackSize.width / 2, trackSize.height / 2);
    track->addChild(bar);
    up->setPosition(barLeft + trackSize.width + kVolumeGap + kVolumeButton / 2, y);
    engine::LabelTTF* value = engine::LabelTTF::create("", "", kValueFontSize);
    if (!value) return false;
    value->setColor(kTextColour);
    value->setPosition(barLeft + trackSize.width / 2, y - trackSize.height / 2 - kValueFontSize * 0.75f);
    bg->addChild(value);
    // showVolume reads these members, so they are stored before it is called.
    if (music) {
        m_pMusicDown = down;
        m_pMusicUp = up;
        m_pMusicBar = bar;
        m_pMusicValue = value;
    } else {
        m_pEffectDown = down;
        m_pEffectUp = up;
        m_pEffectBar = bar;
        m_pEffectValue = value;
    }
    showVolume(music);
    return true;
}

void FySettingLayer::showVolume(bool music) {
    const int volume = music ? m_nMusicVolume : m_nEffectVolume;
    engine::ProgressTimer* bar = music ? m_pMusicBar : m_pEffectBar;
    engine::LabelTTF* value = music ? m_pMusicValue : m_pEffectValue;
    if (bar) bar->setPercentage(static_cast<float>(volume));
    // Volumes stay within 0 to 100, so the longest text is three digits and the terminator.
    char text[8];
    std::snprintf(text, sizeof text, "%d", volume);
    if (value) value->setString(text);
}

// Heard at once: the music plays on at its new volume, the click is the new effect volume.
void FySettingLayer::changeVolume(bool music, int delta) {
    // A reference, so the clamped result lands in the member itself. Stepping in whole percent
    // lets no rounding error build up over many taps, and at 0 or 100 a further step changes
    // nothing.
    int& volume = music ? m_nMusicVolume : m_nEffectVolume;
    volume = std::clamp(volume + delta, 0, 100);
    FyAudioManager* audio = FyAudioManager::getInstance();
    if (music) {
        audio->setBgMusicVolume(static_cast<float>(volume) / 100.0f);
    } else {
        audio->setGameEffectVolume(static_cast<float>(volume) / 100.0f);
    }
    showVolume(music);
    audio->playGameEffect("sound/normalClick.ogg");
}

void FySettingLayer::onClickMusicDown(engine::Ref*) {
    changeVolume(true, -kVolumeStep);
}
void FySettingLayer::onClickMusicUp(engine::Ref*) {
    changeVolume(true, kVolumeStep);
}
void FySettingLayer::onClickEffectDown(engine::Ref*) {
    changeVolume(false, -kVolumeStep);
}
void FySettingLayer::onClickEffectUp(engine::Ref*) {
    changeVolume(false, kVolumeStep);
}

// Both are kept as plain pointers and no reference is taken here, so the target must still be
// alive when the dialog closes.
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

void FySettingLayer::onClickControls(engine::Ref*) {
    FyAudioManager::getInstance()->playGameEffect("sound/normalClick.ogg");
    openControls();
}

void FySettingLayer::openControls() {
    // A second request while the controls are open adds no second layer.
    if (getControlsLayer()) return;
    if (FyControlsLayer* controls = FyControlsLayer::create()) addChild(controls, 10, kControlsTag);
}

// Null when there is no such child, when it has another type, or when it is already closed though
// still attached.
FyControlsLayer* FySettingLayer::getControlsLayer() const {
    auto* controls = dynamic_cast<FyControlsLayer*>(getChildByTag(kControlsTag));
    return controls && !controls->isClosed() ? controls : nullptr;
}

// True means the key was used up by going back in the controls layer; false means it was not
// handled here.
bool FySettingLayer::handleBackKey() {
    FyControlsLayer* controls = getControlsLayer();
    if (!controls) return false;
    controls->back();
    return true;
}

void FySettingLayer::onClickClose(engine::Ref*) {
    // The opener may drop the last reference to us when it removes its dialog.
    retain();
    // Without a target or callback the dialog still closes. The callback runs while this layer is
    // still alive and receives it as the sender.
    if (m_pTarget && m_pCallback) (m_pTarget->*m_pCallback)(this);
    removeFromParentAndCleanup(true);
    // May destroy this object, so nothing may touch a member after it.
    release();
}
