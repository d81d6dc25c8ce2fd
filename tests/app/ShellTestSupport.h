#pragma once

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
#include "engine/runtime/Director.h"
#include "engine/testing/Harness.h"
#include "shell/AdsManager.h"
#include "shell/Host.h"

namespace shelltest {

namespace fs = std::filesystem;

// A fresh data folder, the generated resources, empty caches, a captured log and a harness
// with no scene yet: the test runs the first scene itself, as the launch does.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/badminton-shell-XXXXXX";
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
        engine::setLanguageOverride(m_language);
        AdsManager::setHost(std::make_unique<Host>());
        FyInterNational::instance()->setFileHead(m_language == engine::LanguageType::Chinese ? "cn_" : "en_");
        engine::setLogSink([this](const std::string& line) { m_log.push_back(line); });
        srand48(1);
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
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::ShaderCache::destroyInstance();
        engine::UserDefault::destroyInstance();
        engine::clearLanguageOverride();
        engine::setLogSink({});
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    bool logged(const std::string& text) const {
        return std::any_of(m_log.begin(), m_log.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    std::vector<std::string> missingResources() const {
        std::vector<std::string> missing;
        for (const std::string& line : m_log) {
            if (line.find("Resource not found") != std::string::npos ||
                line.find("Sprite frame not found") != std::string::npos)
                missing.push_back(line);
        }
        return missing;
    }

    template <class T>
    T* runningLayer() const {
        return m_harness->findByType<T>();
    }

    engine::LanguageType m_language = engine::LanguageType::English;
    engine::Size m_designSize{1136, 640};
    std::string m_root;
    std::string m_writable;
    std::vector<std::string> m_log;
    std::unique_ptr<engine::testing::Harness> m_harness;
};

}  // namespace shelltest
