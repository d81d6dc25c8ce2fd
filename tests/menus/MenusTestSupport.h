/*
 * Gives the menu tests a small complete game to run in: a data folder per test, a host and an
 * audio device that record what they are asked, and a headless harness. SetUp makes the folder and
 * calls start, which builds the singletons; TearDown calls stop, which drops them, and then
 * deletes the folder. restart runs stop and start over the same folder, so a test can see what a
 * program end leaves on disk. The game side owns the host and the audio device, so the fixture
 * keeps a plain pointer to the first and lends its own vectors to the second.
 */
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FyAudioManager.h"
#include "FyInterNational.h"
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
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/KeyCode.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"
#include "shell/AdsManager.h"
#include "shell/FyAppIdentity.h"
#include "shell/Host.h"

namespace menus_test {

namespace fs = std::filesystem;

// A host that remembers what the game asked of it. Interstitials are ready for the placements
// listed; the exit request is answered with the exit dialog's notification, as the desktop's is.
class MenuHost : public Host {
public:
    // Empty by default, so no placement reports an ad as ready until a test inserts its number.
    std::set<int> readyInterstitials;
    std::vector<std::string> events;
    int interstitialsShown = 0;
    int exitAds = 0;
    bool answerExit = true;
    bool gameReviews = false;
    int reviewsShown = 0;
    int year = 2016, month = 3, day = 5;

    int getCurrYear() override { return year; }
    int getCurrMonth() override { return month; }
    int getCurrDay() override { return day; }
    bool advertisements = true;
    bool hasAdvertisements() override { return advertisements; }
    bool isExistInterstitial(int placement) override { return readyInterstitials.count(placement) != 0; }
    void showInterstitial() override { ++interstitialsShown; }
    bool isExistGameReviews() override { return gameReviews; }
    void showGameReviews() override { ++reviewsShown; }
    void showExitAd() override {
        ++exitAds;
        // Answers from inside the request, so onShowExitLayer has already run when showExitAd
        // returns to the game.
        if (answerExit) AdsManager::onShowExitLayer();
    }
    void uploadEvent(const std::string& id) override { events.push_back(id); }
    void uploadEvent(const std::string& id, const std::string& label) override {
        // Joined into one string: id "a" with label "b" is stored as "a:b", which countEvent("a")
        // doesn't count.
        events.push_back(id + ":" + label);
    }
    int getVersionCode() override { return 10200; }

    int countEvent(const std::string& id) const {
        return static_cast<int>(std::count(events.begin(), events.end(), id));
    }
};

// A silent audio device that remembers the effects started and the music asked for.
class RecordingAudio : public engine::AudioSilentBackend {
public:
    // The vectors are borrowed and written through on each recorded call, so they must outlive the
    // device.
    RecordingAudio(std::vector<std::string>* effects, std::vector<std::string>* music)
        : engine::AudioSilentBackend([] { return 0.0; }), m_effects(effects), m_music(music) {}
    bool playEffect(unsigned id, const std::string& path, bool loop) override {
        // Only the last part of the path is kept, so "x/y/hit.ogg" is recorded as "hit.ogg". It is
        // recorded before the base class is asked, and so counts even if that returns false.
        m_effects->push_back(fs::path(path).filename().string());
        return engine::AudioSilentBackend::playEffect(id, path, loop);
    }
    bool playMusic(const std::string& path, bool loop) override {
        // Plays, pauses and resumes go into one list, so a test can check their order as well as
        // their number.
        m_music->push_back("play " + fs::path(path).filename().string());
        return engine::AudioSilentBackend::playMusic(path, loop);
    }
    void pauseMusic() override {
        m_music->push_back("pause");
        engine::AudioSilentBackend::pauseMusic();
    }
    void resumeMusic() override {
        m_music->push_back("resume");
        engine::AudioSilentBackend::resumeMusic();
    }

private:
    std::vector<std::string>* m_effects;
    std::vector<std::string>* m_music;
};

// Every row of a query on a database file as "a|b|c" lines.
inline std::vector<std::string> queryRows(const std::string& path, const std::string& sql) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                std::string row;
                for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                    if (c) row += "|";
                    const unsigned char* text = sqlite3_column_text(statement, c);
                    // SQL NULL comes back as a null pointer, which can't be appended to a string.
                    // A row of 1, NULL and 'x' becomes "1|NULL|x".
                    row += text ? reinterpret_cast<const char*>(text) : "NULL";
                }
                rows.push_back(row);
            }
        }
        sqlite3_finalize(statement);
    }
    // Outside the if because SQLite usually hands out a handle even when the open fails, and that
    // one has to be closed too.
    sqlite3_close(db);
    return rows;
}

// Runs SQL on a database file outside the game.
inline void runSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // Copied because the text is freed before the assertion below prints it. That assertion comes
    // last so that a failing statement still closes the database.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(result, SQLITE_OK) << message << " in: " << sql;
}

// Atlases the menus draw from, as the resource loader of the menus loads them.
inline std::vector<std::string> menuAtlases(bool chinese) {
    return {chinese ? "common/cn_common.plist" : "common/en_common.plist",
            "mainlayer/mainlayer.plist",
            "exitlayer/exitlayer.plist",
            "settinglayer/settinglayer.plist",
            "tasklayer/tasklayer.plist",
            "rolelayer/rolelayer.plist",
            "rolelayer/roleitems.plist",
            "equiplayer/equiplayer.plist",
            "equiplayer/equipitems.plist",
            "equiplayer/showitems.plist",
            "adtasklayer/adtasklayer.plist"};
}

// Each test gets its own data folder (database and settings file), the generated resources,
// the menus' atlases, a recording host and audio device, and a headless harness.
class MenusTest : public ::testing::Test {
public:
    void SetUp() override {
        // The game's names, as the program sets them.
        FyAppIdentity::applyToEngine();
        // An array rather than a literal, as mkdtemp writes the folder's final name over the X's.
        char pattern[] = "/tmp/badminton-menus-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        // The trailing slash matters: file names are appended directly, as database() does.
        m_writable = m_root + "/data/";
        fs::create_directories(m_writable);
        // The sink captures this fixture, so TearDown must replace it before the fixture is gone.
        engine::setLogSink([this](const std::string& line) { m_log.push_back(line); });
        // A fixed seed gives each test the same drand48 sequence. restart doesn't seed again, so
        // the sequence runs on across it.
        srand48(1);
        start(engine::Size(1136, 640), false);
    }

    void TearDown() override {
        // Comes before the folder is removed, since stop still flushes the settings, and before
        // the sink is replaced, so lines logged while stopping are still caught.
        stop();
        engine::clearLanguageOverride();
        engine::setLogSink({});
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    // A program start: the same data folder, fresh singletons and caches.
    void start(const engine::Size& window, bool chinese) {
        m_chinese = chinese;
        // The sound records start afresh with each program start, but m_log doesn't: logged() also
        // finds lines from before a restart unless the test clears it.
        m_effects.clear();
        m_music.clear();
        engine::FileUtils::getInstance()->setSearchPaths({BADMINTON_RES_DIR});
        engine::FileUtils::getInstance()->setWritablePath(m_writable);
        engine::UserDefault::destroyInstance();
        engine::setLanguageOverride(chinese ? engine::LanguageType::Chinese : engine::LanguageType::English);
        FyInterNational::instance()->setFileHead(chinese ? "cn_" : "en_");
        auto host = std::make_unique<MenuHost>();
        // Taken before the move, which leaves the local pointer null.
        m_host = host.get();
        AdsManager::setHost(std::move(host));
        m_harness = std::make_unique<engine::testing::Harness>(window);
        for (const std::string& atlas : menuAtlases(chinese))
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
        engine::AudioEngine::getInstance()->setBackend(
            std::make_unique<RecordingAudio>(&m_effects, &m_music));
        FyPublicData::getInstance();
    }

    // A program end: what the singletons hold is saved and dropped.
    void stop() {
        // The harness goes first, while the singletons its scene may use still exist.
        m_harness.reset();
        FyPublicData::releaseInstance();
        FyAudioManager::releaseInstance();
        engine::AudioEngine::end();
        AdsManager::releaseInstance();
        AdsManager::setHost(nullptr);
        // The host was handed over to AdsManager, so this pointer must not be used past here.
        // After a restart a test has to read m_host again.
        m_host = nullptr;
        FyInterNational::releaseInstance();
        // Flushed after the data and audio singletons are released, so settings they change on
        // their way out reach the file as well.
        engine::UserDefault::getInstance()->flush();
        engine::UserDefault::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::ShaderCache::destroyInstance();
        engine::BMFontConfiguration::purgeCache();
        // Last, so that objects put into the pool by the steps above are let go too.
        engine::AutoreleasePool::getInstance()->clear();
    }

    // Both defaults apply afresh: a plain restart() goes back to English at 1136 by 640 whatever
    // ran before. Node pointers found earlier must be looked up again.
    void restart(const engine::Size& window = engine::Size(1136, 640), bool chinese = false) {
        stop();
        start(window, chinese);
    }

    // Runs `scene` as the first scene and lets it settle.
    void run(engine::Scene* scene) {
        engine::Director::getInstance()->runWithScene(scene);
        step();
    }

    engine::testing::Harness& harness() const { return *m_harness; }
    void step(int frames = 1) { m_harness->step(frames); }
    void stepSeconds(float seconds) { m_harness->stepSeconds(seconds); }
    void pressBack() {
        m_harness->pressBack();
        step();
    }

    // A finger on the middle of the node, then one frame.
    void tap(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Size& size = node->getContentSize();
        // The middle is taken in the node's own space and then converted, so its parents'
        // positions and scales count. A node of 100 by 40 is tapped at its (50, 20).
        m_harness->tap(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
        step();
    }

    template <class T>
    T* find() const {
        return m_harness->findByType<T>();
    }

    int effectCount(const std::string& name) const {
        return static_cast<int>(std::count(m_effects.begin(), m_effects.end(), name));
    }
    bool logged(const std::string& text) const {
        return std::any_of(m_log.begin(), m_log.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    // Counts lines, not occurrences: a line holding the text twice counts once.
    int loggedCount(const std::string& text) const {
        return static_cast<int>(std::count_if(m_log.begin(), m_log.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }

    std::string database() const { return m_writable + "badminton.db"; }
    engine::UserDefault* prefs() { return engine::UserDefault::getInstance(); }
    // Asked for at each call, as the instance from before a restart is gone.
    FyPublicData* data() { return FyPublicData::getInstance(); }

    std::string m_root;
    std::string m_writable;
    bool m_chinese = false;
    MenuHost* m_host = nullptr;
    std::vector<std::string> m_log;
    std::vector<std::string> m_effects;
    std::vector<std::string> m_music;
    std::unique_ptr<engine::testing::Harness> m_harness;
};

}  // namespace menus_test
