#pragma once

// Shared set-up of the reward screens' tests: a plain test scene run by the harness, the
// generated resources, a real database and settings store in a temporary data folder, a host
// that records what it is told, and the effects that were played.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FyAudioManager.h"
#include "FyInterNational.h"
#include "data/DataTestSupport.h"
#include "data/FyPreferenceKeys.h"
#include "data/FyPublicData.h"
#include "engine/base/Log.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/AudioSilentBackend.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/armature/ArmatureDataManager.h"
#include "engine/testing/Harness.h"
#include "shell/AdsManager.h"
#include "shell/FyAppIdentity.h"

namespace rewards_test {

namespace fs = std::filesystem;

// A host that can have an interstitial ready and counts the ones it showed.
class RewardsHost : public datatest::RecordingHost {
public:
    bool interstitialReady = false;
    std::vector<int> asked;
    int shown = 0;
    bool isExistInterstitial(int placement) override {
        asked.push_back(placement);
        return interstitialReady;
    }
    void showInterstitial() override { ++shown; }
};

// A silent audio device that remembers which effects were started.
class RecordingAudio : public engine::AudioSilentBackend {
public:
    explicit RecordingAudio(std::vector<std::string>* played)
        : engine::AudioSilentBackend([] { return 0.0; }), m_played(played) {}
    bool playEffect(unsigned id, const std::string& path, bool loop) override {
        m_played->push_back(path);
        return engine::AudioSilentBackend::playEffect(id, path, loop);
    }

private:
    std::vector<std::string>* m_played;
};

// The opener's side: a layer that takes the back key and counts the callbacks it gets.
class Opener : public engine::Layer {
public:
    static Opener* create() {
        auto* opener = new Opener();
        opener->init();
        opener->autorelease();
        return opener;
    }
    void keyBackClicked() override { ++backKeys; }
    void onCallback(engine::Ref* sender) {
        ++callbacks;
        lastSender = sender;
        if (onCall) onCall(sender);
    }
    int backKeys = 0;
    int callbacks = 0;
    engine::Ref* lastSender = nullptr;
    std::function<void(engine::Ref*)> onCall;
};

// The loaders' atlases the reward screens draw from.
inline const char* const kAtlases[] = {"tasklayer/tasklayer", "adtasklayer/adtasklayer",
                                       "turntablelayer/turntablelayer", "equiplayer/equipitems"};

class RewardsTest : public ::testing::Test {
protected:
    // The design size and language a test runs in; screenshot tests change them before SetUp.
    engine::Size m_designSize{1136, 640};
    engine::LanguageType m_language = engine::LanguageType::English;

    void SetUp() override {
        // The game's names (the gift box's armature format among them), as the program sets them.
        FyAppIdentity::applyToEngine();
        char pattern[] = "/tmp/badminton-rewards-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_writable = m_root + "/data/";
        fs::create_directories(m_writable);
        engine::FileUtils::getInstance()->setSearchPaths({BADMINTON_RES_DIR});
        engine::FileUtils::getInstance()->setWritablePath(m_writable);
        engine::UserDefault::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::ShaderCache::destroyInstance();
        engine::ArmatureDataManager::destroyInstance();
        engine::setLanguageOverride(m_language);
        FyInterNational::instance()->setFileHead(m_language == engine::LanguageType::Chinese ? "cn_" : "en_");
        auto host = std::make_unique<RewardsHost>();
        m_host = host.get();
        AdsManager::setHost(std::move(host));
        engine::setLogSink([this](const std::string& line) { m_log.push_back(line); });
        srand48(1);

        m_harness = std::make_unique<engine::testing::Harness>(m_designSize);
        engine::AudioEngine::getInstance()->setBackend(std::make_unique<RecordingAudio>(&m_sounds));
        for (const char* atlas : kAtlases) {
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(atlas) + ".plist");
        }
        data();  // the database, copied from the package into the data folder
        m_scene = engine::Scene::create();
        m_opener = Opener::create();
        m_opener->setKeypadEnabled(true);
        m_scene->addChild(m_opener);
        engine::Director::getInstance()->runWithScene(m_scene);
        m_harness->step();
        m_host->events.clear();
        m_sounds.clear();
    }

    void TearDown() override {
        m_harness.reset();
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
        engine::clearLanguageOverride();
        engine::setLogSink({});
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    FyPublicData* data() { return FyPublicData::getInstance(); }
    std::string database() const { return m_writable + "badminton.db"; }
    engine::testing::Harness& harness() { return *m_harness; }

    // Runs SQL on the game's database from outside, as a fixture.
    void sql(const std::string& statement) { datatest::runSql(database(), statement); }
    std::vector<std::string> rows(const std::string& query) const {
        return datatest::queryRows(database(), query);
    }

    // The settings store as a new run would read it from its file.
    int storedInt(const char* key, int fallback) {
        engine::UserDefault::destroyInstance();
        return engine::UserDefault::getInstance()->getIntegerForKey(key, fallback);
    }

    // Where a finger presses a node: its middle, in window coordinates.
    static engine::Vec2 centreOf(const engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    void tap(const engine::Node* node) { m_harness->tap(centreOf(node)); }

    int soundsPlayed(const std::string& name) const {
        return static_cast<int>(std::count_if(m_sounds.begin(), m_sounds.end(), [&](const std::string& path) {
            return path.find(name) != std::string::npos;
        }));
    }
    bool logged(const std::string& text) const {
        return std::any_of(m_log.begin(), m_log.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    std::string m_root;
    std::string m_writable;
    RewardsHost* m_host = nullptr;
    std::vector<std::string> m_log;
    std::vector<std::string> m_sounds;
    std::unique_ptr<engine::testing::Harness> m_harness;
    engine::Scene* m_scene = nullptr;
    Opener* m_opener = nullptr;
};

}  // namespace rewards_test
