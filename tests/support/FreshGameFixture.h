#pragma once

// A game on a fresh data folder: its own writable directory and settings store, the generated
// resources as the only root, empty picture caches, the game's names set as the program sets
// them, a host of the test's choosing, a captured log, a seeded random source and a headless
// harness with no scene yet.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FyAudioManager.h"
#include "FyInterNational.h"
#include "data/FyPublicData.h"
#include "engine/base/Log.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/testing/Harness.h"
#include "shell/AdsManager.h"
#include "shell/FyAppIdentity.h"
#include "shell/Host.h"

namespace testsupport {

class FreshGameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        FyAppIdentity::applyToEngine();
        char pattern[] = "/tmp/badminton-game-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_writable = m_root + "/data/";
        std::filesystem::create_directories(m_writable);
        engine::FileUtils::getInstance()->setSearchPaths({BADMINTON_RES_DIR});
        engine::FileUtils::getInstance()->setWritablePath(m_writable);
        dropCaches();
        engine::setLanguageOverride(m_language);
        FyInterNational::instance()->setFileHead(m_language == engine::LanguageType::Chinese ? "cn_" : "en_");
        AdsManager::setHost(makeHost());
        engine::setLogSink([this](const std::string& line) { m_log.push_back(line); });
        srand48(m_seed);
        m_harness = std::make_unique<engine::testing::Harness>(m_designSize);
    }

    void TearDown() override {
        m_harness.reset();
        FyPublicData::releaseInstance();
        FyAudioManager::releaseInstance();
        FyInterNational::releaseInstance();
        AdsManager::releaseInstance();
        AdsManager::setHost(nullptr);
        engine::AudioEngine::end();
        dropCaches();
        engine::clearLanguageOverride();
        engine::setLogSink({});
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    // The host the game talks to; the default answers as a phone without adverts would.
    virtual std::unique_ptr<Host> makeHost() { return std::make_unique<Host>(); }

    bool logged(const std::string& text) const {
        return std::any_of(m_log.begin(), m_log.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    // Every line that says a picture, frame or file could not be found.
    std::vector<std::string> missingResources() const {
        std::vector<std::string> missing;
        for (const std::string& line : m_log) {
            if (line.find("Resource not found") != std::string::npos ||
                line.find("Sprite frame not found") != std::string::npos)
                missing.push_back(line);
        }
        return missing;
    }

    // Set before SetUp to run in another language, window shape or random sequence.
    engine::LanguageType m_language = engine::LanguageType::English;
    engine::Size m_designSize{1136, 640};
    long m_seed = 1;

    std::string m_root;
    std::string m_writable;
    std::vector<std::string> m_log;
    std::unique_ptr<engine::testing::Harness> m_harness;

private:
    static void dropCaches() {
        engine::UserDefault::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::ShaderCache::destroyInstance();
    }
};

}  // namespace testsupport
