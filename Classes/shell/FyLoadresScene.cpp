/*
 * Shows a progress bar while the atlases of one screen are exchanged for those of the next, then
 * replaces itself with the screen its loading type names. initWithType builds the picture, fixes
 * the atlas list and schedules loadStep, which does one piece of work per tick: the sounds (only
 * after launch), the clearing, then a single atlas at a time. The list has to be complete before
 * the clearing, which uses it to decide which textures stay. Finished steps against the total
 * drive the bar, and finish makes sure the public data exists before the next screen opens.
 */
#include "FyLoadresScene.h"

#include <cstdio>
#include <cstdlib>

#include "FyAudioManager.h"
#include "FyGameUtils.h"
#include "FyInterNational.h"
#include "data/FyEquipType.h"
#include "data/FyPublicData.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "match/FyGameScene.h"
#include "menus/FyMainScene.h"
#include "menus/FyPlayerScene.h"

namespace {
// Loaded into the texture cache at once by every loader.
const char* const kShadowPicture = "common/shadowbg.png";
const char* const kExitBackground = "exitlayer/exitlayer_bg.png";

constexpr float kTextSize = 20.0f;
// The bar's centre as a share of the window height from the bottom: 64 in a window 640 high.
constexpr float kBarHeightFraction = 0.1f;
constexpr float kCaptionGap = 20.0f;
constexpr int kTipCount = 4;

// Names carry no extension; loadStep adds ".plist" and ".png". The heroes' skill atlases are not
// listed here because matchAtlases puts them in front.
const std::vector<std::string> kMatchAtlases = {
    "halo0",
    "halo1",
    "",  // the common atlas of the language, filled in at run time
    "gamelayer/gamelayer",
    "gamelayer/gamepause",
    "gamelayer/gameresult",
    "gamelayer/smallanims",
    "gamelayer/bodyitems",
    "rolelayer/roleitems",
    "tasklayer/tasklayer",
    "equiplayer/equipitems",
    "turntablelayer/turntablelayer",
};

// Serves both the main menu and the role selection, so moving between those screens needs no other
// list.
const std::vector<std::string> kMenuAtlases = {
    "",  // the common atlas of the language
    "mainlayer/mainlayer",
    "exitlayer/exitlayer",
    "settinglayer/settinglayer",
    "tasklayer/tasklayer",
    "rolelayer/rolelayer",
    "rolelayer/roleitems",
    "equiplayer/equiplayer",
    "equiplayer/equipitems",
    "equiplayer/showitems",
    "adtasklayer/adtasklayer",
};

std::string commonAtlas() {
    // Asked for at run time because the language is set at launch, after the static lists above
    // have been built.
    return "common/" + FyInterNational::instance()->getFileName("common");
}

std::string skillAtlas(int hero) {
    char name[48];
    // Hero 3 gives "skillanims/skillanim3". The fixed part has 20 characters, so the buffer holds
    // any int.
    std::snprintf(name, sizeof name, "skillanims/skillanim%d", hero);
    return name;
}

}  // namespace

const std::vector<std::string>& FyLoadresScene::backgroundMusic() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<std::string> music = {"sound/menu.mp3", "sound/game.mp3"};
    return music;
}

const std::vector<std::string>& FyLoadresScene::soundEffects() {
    // swing_spike is listed twice on purpose: preloading it again is harmless.
    static const std::vector<std::string> effects = {
        "sound/score.ogg",        "sound/win.ogg",
        "sound/lose.ogg",         "sound/swing_normal.ogg",
        "sound/swing_spike.ogg",  "sound/normalClick.ogg",
        "sound/whistle.ogg",      "sound/dizzy.ogg",
        "sound/superClick.ogg",   "sound/superHit.ogg",
        "sound/equip.ogg",        "sound/choosePlayer.ogg",
        "sound/buyEquip.ogg",     "sound/startGame.ogg",
        "sound/screamFemale.ogg", "sound/screamMale.ogg",
        "sound/swing_spike.ogg",  "sound/jumpHit_Female.ogg",
        "sound/jumpHit_Male.ogg", "sound/full.ogg",
        "sound/next.ogg",         "sound/sound_shot_clear.ogg",
        "sound/HitNet.ogg",       "sound/coin_update1.ogg",
        "sound/turntable.ogg",    "sound/turntablerewards.ogg",
    };
    return effects;
}

engine::Scene* FyLoadresScene::createScene(int loadingType) {
    engine::Scene* scene = engine::Scene::create();
    FyLoadresScene* layer = create(loadingType);
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

FyLoadresScene* FyLoadresScene::create(int loadingType) {
    auto* layer = new FyLoadresScene();
    if (layer->initWithType(loadingType)) {
        layer->autorelease();
        return layer;
    }
    // Only a layer that passed its init reaches the autorelease pool; a failed one is deleted
    // here.
    delete layer;
    return nullptr;
}

bool FyLoadresScene::initWithType(int loadingType) {
    if (!engine::Layer::init()) return false;
    // An unknown type is reported and then treated as the main menu, so the code below and the
    // later steps deal with the three known values only.
    if (loadingType < FyLoadingMainMenu || loadingType > FyLoadingMatch) {
        FyGameUtils::reportAssert("unknown loading type", "FyLoadresScene");
        loadingType = FyLoadingMainMenu;
    }
    // Has to be set before the calls below: the background and the atlas list both depend on it.
    m_nLoadingType = loadingType;
    addBackground();
    addProgress();
    // For a match this also records the two heroes in the public data, see atlasesFor.
    fillAtlasList();
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    textures->addImage(kShadowPicture);
    textures->addImage(kExitBackground);
    // Loaded for the screens after this one: they stay when the screen changes.
    textures->keep(kShadowPicture);
    textures->keep(kExitBackground);
    addTip();

    // After launch the sounds come first; after a match they are already loaded.
    const int atlasSteps = static_cast<int>(m_atlases.size());
    if (m_nLoadingType == FyLoadingMainMenu) {
        // The two extra steps are the sounds and the clearing: 11 menu atlases make 13 steps.
        m_nTotalSteps = atlasSteps + 2;
        m_nPhase = PhaseSounds;
    } else {
        // Only the clearing is added here. A match between two different heroes has 14 atlases and
        // so 15 steps.
        m_nTotalSteps = atlasSteps + 1;
        m_nPhase = PhaseClearing;
    }
    schedule(schedule_selector(FyLoadresScene::loadStep), kStepInterval);
    return true;
}

void FyLoadresScene::addBackground() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const char* picture =
        m_nLoadingType == FyLoadingMainMenu ? "mainlayer/mainlayerbg.png" : "rolelayer/rolelayerbg.png";
    // A missing picture is simply left out, here and for the bar's parts below; loading goes on
    // without it.
    if (engine::Sprite* background = FyGameUtils::createSprite(picture)) {
        background->setPosition(win.width / 2, win.height / 2);
        addChild(background);
    }
}

void FyLoadresScene::addProgress() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 barCentre(win.width * 0.5f, win.height * kBarHeightFraction);
    if (engine::Sprite* track = FyGameUtils::createSprite("loadingbar_bg.png")) {
        track->setPosition(barCentre);
        addChild(track);
    }
    if (engine::Sprite* mask = FyGameUtils::createSprite("loadingbar_mask.png")) {
        m_pProgressBar = engine::ProgressTimer::create(mask);
        m_pProgressBar->setType(engine::ProgressTimer::Type::Bar);
        // The bar grows in width only, and the midpoint's x of 0 makes it fill from the left edge.
        m_pProgressBar->setBarChangeRate(engine::Vec2(1, 0));
        m_pProgressBar->setMidpoint(engine::Vec2(0, 1));
        m_pProgressBar->setPercentage(0);
        m_pProgressBar->setPosition(barCentre);
        addChild(m_pProgressBar);
    }
    // Created whatever happens to the pictures, since showProgress and finish use the label
    // without a null test, unlike the bar.
    m_pPercentLabel = engine::LabelTTF::create("0%", "", kTextSize);
    m_pPercentLabel->setPosition(barCentre);
    addChild(m_pPercentLabel);

    const bool chinese = FyInterNational::instance()->getFileHead() == "cn_";
    if (engine::Sprite* caption =
            FyGameUtils::createSprite(chinese ? "loadingbar_text_cn.png" : "loadingbar_text.png")) {
        const float height = caption->getContentSize().height;
        // With the bar's centre at 64 and a caption 30 high this gives 64 + 20 + 20 = 104. addTip
        // mirrors the sum below the bar, where a tip of the same height lands at 24.
        caption->setPosition(barCentre.x, barCentre.y + kCaptionGap + height * 2 / 3);
        addChild(caption);
    }
}

void FyLoadresScene::addTip() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    char key[24];
    // lrand48 is never negative, so the keys run from tips_text0 to tips_text3. Raising kTipCount
    // needs a localised string for each new number.
    std::snprintf(key, sizeof key, "tips_text%ld", lrand48() % kTipCount);
    auto* tip = engine::LabelTTF::create(FyInterNational::getLocalizedString(key), "", kTextSize);
    const float height = tip->getContentSize().height;
    tip->setPosition(win.width * 0.5f, win.height * kBarHeightFraction - kCaptionGap - height * 2 / 3);
    addChild(tip);
}

std::vector<std::string> FyLoadresScene::atlasesFor(int loadingType) {
    // The menu lists need nothing from FyPublicData, so after launch its creation can wait until
    // finish.
    if (loadingType != FyLoadingMatch) return menuAtlases();
    FyPublicData* data = FyPublicData::getInstance();
    const int playerHero = data->getCheckedEquip(true, FyEquipTypeHero);
    const int aiHero = data->getCheckedEquip(false, FyEquipTypeHero);
    // Notes whose skill atlases are about to be loaded. Asking for a match's list therefore
    // changes shared data and is not a plain query.
    data->playerSkillAnim = playerHero;
    data->aiSkillAnim = aiHero;
    return matchAtlases(playerHero, aiHero);
}

std::vector<std::string> FyLoadresScene::matchAtlases(int playerHero, int aiHero) {
    const std::string common = commonAtlas();
    std::vector<std::string> atlases;
    atlases.push_back(skillAtlas(playerHero));
    // Two equal heroes share one atlas. Listing it once avoids a second load and keeps the step
    // count right: heroes 2 and 5 give 14 atlases, 2 and 2 give 13.
    if (aiHero != playerHero) atlases.push_back(skillAtlas(aiHero));
    for (const std::string& atlas : kMatchAtlases) atlases.push_back(atlas.empty() ? common : atlas);
    return atlases;
}

std::vector<std::string> FyLoadresScene::menuAtlases() {
    const std::string common = commonAtlas();
    std::vector<std::string> atlases;
    for (const std::string& atlas : kMenuAtlases) atlases.push_back(atlas.empty() ? common : atlas);
    return atlases;
}

void FyLoadresScene::fillAtlasList() {
    m_atlases = atlasesFor(m_nLoadingType);
}

void FyLoadresScene::loadStep(float) {
    // Each tick does one piece of work and returns, which lets the director draw the bar between
    // the pieces.
    switch (m_nPhase) {
        case PhaseSounds:
            preloadSounds();
            ++m_nStepsDone;
            m_nPhase = PhaseClearing;
            showProgress();
            break;
        case PhaseClearing:
            // The previous screen's atlases go; the next screen's come in one by one. Pictures
            // nothing shows any more and this list does not name (the last screens' backgrounds,
            // atlases only they used) go too; those it names stay decoded for it.
            engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
            // Runs after the frames are removed, because frames hold on to their textures and
            // would make the old atlases count as used.
            engine::TextureCache::getInstance()->removeUnusedTexturesExcept([this](const std::string& name) {
                for (const std::string& atlas : m_atlases) {
                    // The whole name must match: "rolelayer/rolelayer.png" is kept for the atlas
                    // "rolelayer/rolelayer", while "rolelayer/rolelayerbg.png" is not, its length
                    // being different. Testing the length first also keeps the comparison at
                    // atlas.size() within the string.
                    if (name.size() == atlas.size() + 4 && name.compare(0, atlas.size(), atlas) == 0 &&
                        name.compare(atlas.size(), 4, ".png") == 0)
                        return true;
                }
                return false;
            });
            // The clearing counts as a step but does not redraw the bar; its share appears with
            // the first atlas. After launch the text therefore goes from 8% (1 of 13) to 23% (3 of
            // 13).
            ++m_nStepsDone;
            m_nPhase = PhaseAtlases;
            break;
        default:
            if (m_nNextAtlas < m_atlases.size()) {
                // The index moves on before the load, so an atlas is tried once and counted as
                // done whatever the outcome.
                const std::string& atlas = m_atlases[m_nNextAtlas++];
                engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas + ".plist",
                                                                                 atlas + ".png");
                ++m_nStepsDone;
                showProgress();
            } else {
                // Reached one tick after the last atlas, when the index has run past the list.
                finish();
            }
            break;
    }
}

void FyLoadresScene::preloadSounds() {
    FyAudioManager* audio = FyAudioManager::getInstance();
    // All sounds are requested in this single step, so the bar stands still until the whole list
    // has been gone through.
    for (const std::string& music : backgroundMusic()) audio->preloadBgMusic(music);
    for (const std::string& effect : soundEffects()) audio->preloadGameEffect(effect);
}

void FyLoadresScene::showProgress() {
    // The float factor comes first, so the division is not done in integers. A total of 0 would
    // count as complete.
    const float percent = m_nTotalSteps > 0 ? 100.0f * m_nStepsDone / m_nTotalSteps : 100.0f;
    char text[16];
    std::snprintf(text, sizeof text, "%.f%%", percent);
    m_pPercentLabel->setString(text);
    if (m_pProgressBar) m_pProgressBar->setPercentage(percent);
}

void FyLoadresScene::finish() {
    // Stops the ticks first. Otherwise loadStep would call finish again during the delay before
    // the next screen opens.
    unschedule(schedule_selector(FyLoadresScene::loadStep));
    m_pPercentLabel->setString("100%");
    if (m_pProgressBar) m_pProgressBar->setPercentage(100);
    // On a first launch this copies the packaged database and opens it.
    FyPublicData::getInstance();
    // The main menu opens within this same tick; the other screens follow after kOpenDelay, which
    // leaves the full bar in view for a moment.
    if (m_nLoadingType == FyLoadingMainMenu)
        openNextScene(0);
    else
        scheduleOnce(schedule_selector(FyLoadresScene::openNextScene), kOpenDelay);
}

// The float parameter is there for the scheduler and is not used, which is why finish can pass 0
// when it calls this directly.
void FyLoadresScene::openNextScene(float) {
    engine::Scene* next = nullptr;
    switch (m_nLoadingType) {
        case FyLoadingRoleSelect:
            next = FyPlayerScene::createScene();
            break;
        case FyLoadingMatch:
            next = FyGameScene::createScene();
            break;
        // Covers the main menu, the one type left after initWithType has limited the range.
        default:
            next = FyMainScene::createScene();
            break;
    }
    // If the next screen could not be built, the loader stays on show with its full bar. Its ticks
    // have already been stopped, so nothing tries again.
    if (next)
        engine::Director::getInstance()->replaceScene(next);
    else
        engine::log("FyLoadresScene: the next screen (kind %d) could not be built", m_nLoadingType);
}
