#include "ScreenStage.h"

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>

#include "FyAudioManager.h"
#include "FyInterNational.h"
#include "GB2Engine.h"
#include "data/FyPublicData.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/AudioSilentBackend.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/armature/ArmatureDataManager.h"
#include "match/actors/FyGameWall.h"
#include "shell/AdsManager.h"
#include "shell/FyAppIdentity.h"
#include "shell/FyLoadresScene.h"
#include "shell/Host.h"

namespace screens {
namespace fs = std::filesystem;

namespace {

// A fixed date, so that daily rewards and countdowns look the same on every run.
class QuietHost : public Host {
public:
    // Constants in place of the clock: a picture drawn today matches one drawn on another day.
    int getCurrYear() override { return 2026; }
    int getCurrMonth() override { return 3; }
    int getCurrDay() override { return 5; }
    // As the desktop's host does: the exit request is answered with the exit dialog.
    void showExitAd() override { AdsManager::onShowExitLayer(); }
};

// The loaders' own lists (in the stage's language, set before this is asked): the menus', or
// the match's for heroes 0 and 1 and the gift box's atlas, which the match preloads with it.
std::vector<std::string> atlasList(ScreenStage::Atlases atlases) {
    if (atlases == ScreenStage::Atlases::Menus) return FyLoadresScene::menuAtlases();
    std::vector<std::string> list = FyLoadresScene::matchAtlases(0, 1);
    list.push_back("giftbox/giftbox");
    return list;
}

// The stage's atlas pictures as first decoded in this process, kept from one stage to the next:
// decoding them is most of what composing a screen costs. Each stage still starts with empty
// caches, and only the atlases it loads itself are handed to its texture cache.
// Never destroyed: the kept pictures stay reachable to the end, which is no leak.
engine::Texture*& keptPicture(const std::string& name) {
    static auto* kept = new std::map<std::string, engine::Texture*>();
    return (*kept)[name];
}

}  // namespace

ScreenStage::ScreenStage(const engine::Size& designSize, bool chinese, Atlases atlases)
    : m_designSize(designSize), m_chinese(chinese) {
    char pattern[] = "/tmp/badminton-screens-XXXXXX";
    m_root = mkdtemp(pattern) ? pattern : "/tmp";
    const std::string writable = m_root + "/data/";
    fs::create_directories(writable);
    engine::setLogSink([this](const std::string& line) { m_log.push_back(line); });
    srand48(1);
    // As the program does first: without the armature format the gift box's animation is refused.
    FyAppIdentity::applyToEngine();
    engine::FileUtils::getInstance()->setSearchPaths({BADMINTON_RES_DIR});
    engine::FileUtils::getInstance()->setWritablePath(writable);
    engine::UserDefault::destroyInstance();
    engine::setLanguageOverride(chinese ? engine::LanguageType::Chinese : engine::LanguageType::English);
    FyInterNational::instance()->setFileHead(chinese ? "cn_" : "en_");
    AdsManager::setHost(std::make_unique<QuietHost>());
    m_harness = std::make_unique<engine::testing::Harness>(designSize);
    engine::AudioEngine::getInstance()->setBackend(
        std::make_unique<engine::AudioSilentBackend>([] { return 0.0; }));
    for (const std::string& atlas : atlasList(atlases)) {
        const std::string picture = atlas + ".png";
        engine::Texture*& kept = keptPicture(picture);
        if (kept) engine::TextureCache::getInstance()->addTexture(kept, picture);
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas + ".plist");
        m_names.addAtlas(atlas + ".plist");
        if (!kept && (kept = engine::TextureCache::getInstance()->textureForKey(picture))) kept->retain();
    }
    FyPublicData::getInstance();
}

ScreenStage::~ScreenStage() {
    // Reset by hand because members are destroyed after this body, when the singletons below would
    // already be gone.
    m_harness.reset();
    // Asks first, since a menu screen may never have had a physics world.
    if (gbox2d::GB2Engine::hasInstance()) gbox2d::GB2Engine::sharedInstance()->deleteME();
    FyGameWall::releaseUnused();
    FyPublicData::releaseInstance();
    FyAudioManager::releaseInstance();
    engine::AudioEngine::end();
    AdsManager::releaseInstance();
    AdsManager::setHost(nullptr);
    FyInterNational::releaseInstance();
    engine::ArmatureDataManager::destroyInstance();
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::ShaderCache::destroyInstance();
    engine::BMFontConfiguration::purgeCache();
    engine::UserDefault::destroyInstance();
    engine::AutoreleasePool::getInstance()->clear();
    engine::clearLanguageOverride();
    // Comes after the releases, so that lines logged during them still reach m_log, which outlives
    // this body.
    engine::setLogSink({});
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
}

// The step after runWithScene gives the scene one frame before it is inspected or drawn.
void ScreenStage::run(engine::Scene* scene) {
    engine::Director::getInstance()->runWithScene(scene);
    m_harness->step();
}

}  // namespace screens
