/*
 * Common ground for tests that drive screens with simulated touches. A test builds nodes under
 * scene(), sends input and frames through harness(), then checks the nodes or searches the
 * captured log. Pictures can be made in memory, and centreOf turns a node into the point to press.
 * The caches, settings, paths and log sink are shared by the whole process, so SetUp and TearDown
 * both reset state around a test. A fixture with its own SetUp must call this one first, since the
 * harness and scene are null until then.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FyAudioManager.h"
#include "engine/base/Log.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

namespace uitest {

namespace fs = std::filesystem;

// Each test gets a fresh director with a running scene, its own writable directory and
// settings store, the generated resources as the resource root, empty picture caches and a
// captured log.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/badminton-ui-XXXXXX";
        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array and not a pointer to a literal.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_writable = m_root + "/data/";
        fs::create_directories(m_writable);
        engine::FileUtils::getInstance()->setSearchPaths({BADMINTON_RES_DIR});
        engine::FileUtils::getInstance()->setWritablePath(m_writable);
        // Dropped after the paths are set, so the next use builds a new instance against this
        // test's directories.
        engine::UserDefault::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::ShaderCache::destroyInstance();
        // The sink keeps a pointer to this fixture and has to be replaced before the fixture dies.
        engine::setLogSink([this](const std::string& line) { m_log.push_back(line); });
        m_harness = std::make_unique<engine::testing::Harness>();
        m_scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(m_scene);
        m_harness->step();
    }

    void TearDown() override {
        // The audio manager goes before the engine under it, and the harness before the caches,
        // the reverse of the order in which they came up.
        FyAudioManager::releaseInstance();
        engine::AudioEngine::end();
        m_harness.reset();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::ShaderCache::destroyInstance();
        engine::UserDefault::destroyInstance();
        // Comes after the engine is taken down, so messages from that work still have a live list
        // to go to.
        engine::setLogSink({});
        // With an error code the removal does not throw; a leftover directory does not fail the
        // test.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    bool logged(const std::string& text) const {
        // The whole text must lie within one line. Lines gathered since SetUp count, unless the
        // test has cleared m_log.
        return std::any_of(m_log.begin(), m_log.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    // A plain texture of one colour, made in memory.
    static engine::Texture* makeTexture(int width, int height, uint8_t red) {
        std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4), 255);
        // Overwrites the first of each pixel's four bytes; a red of 10 gives 10, 255, 255, 255.
        for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = red;
        return engine::Texture::createWithPixels(pixels.data(), width, height);
    }

    // Registers a frame of its own texture under `name` in the sprite-frame cache.
    static engine::SpriteFrame* addFrame(const std::string& name, int width = 40, int height = 20) {
        engine::Texture* texture = makeTexture(width, height, 10);
        engine::SpriteFrame* frame = engine::SpriteFrame::create(
            texture, engine::Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
        return frame;
    }

    // The middle of a node, in window coordinates, where a finger would press it.
    static engine::Vec2 centreOf(const engine::Node* node) {
        // The unscaled size is right here, because the conversion applies the scale and position
        // of the node and its parents.
        const engine::Size& size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }

    engine::testing::Harness& harness() { return *m_harness; }
    engine::Scene* scene() const { return m_scene; }

    std::string m_root;
    std::string m_writable;
    std::vector<std::string> m_log;
    std::unique_ptr<engine::testing::Harness> m_harness;
    engine::Scene* m_scene = nullptr;
};

}  // namespace uitest
