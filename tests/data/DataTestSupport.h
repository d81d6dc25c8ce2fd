#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/FyPublicData.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "shell/AdsManager.h"
#include "shell/FyAppIdentity.h"

namespace datatest {

namespace fs = std::filesystem;

// A host that remembers what the game told it and reports a chosen version code.
class RecordingHost : public Host {
public:
    struct Event {
        std::string id;
        std::string label;
    };
    int versionCode = 10200;
    std::vector<Event> events;

    int getVersionCode() override { return versionCode; }
    void uploadEvent(const std::string& id) override { events.push_back({id, ""}); }
    void uploadEvent(const std::string& id, const std::string& label) override {
        events.push_back({id, label});
    }

    std::vector<std::string> labelsOf(const std::string& id) const {
        std::vector<std::string> labels;
        for (const Event& event : events) {
            if (event.id == id) labels.push_back(event.label);
        }
        return labels;
    }
};

// Runs SQL on a database file outside the game, to prepare fixtures and check results.
inline void runSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(result, SQLITE_OK) << message << " in: " << sql;
}

// Every row of a query as "a|b|c" lines.
inline std::vector<std::string> queryRows(const std::string& path, const std::string& sql) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                if (c) row += "|";
                const unsigned char* text = sqlite3_column_text(statement, c);
                row += text ? reinterpret_cast<const char*>(text) : "NULL";
            }
            rows.push_back(row);
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

inline std::string packagedDatabase() {
    return std::string(BADMINTON_RES_DIR) + "/badminton.db";
}

// Each test gets its own writable directory and settings store, the generated resources as
// its only resource root, a recording host and a captured log.
class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        FyAppIdentity::applyToEngine();
        char pattern[] = "/tmp/badminton-data-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_writable = m_root + "/data/";
        fs::create_directories(m_writable);
        engine::FileUtils::getInstance()->setSearchPaths({BADMINTON_RES_DIR});
        engine::FileUtils::getInstance()->setWritablePath(m_writable);
        engine::UserDefault::destroyInstance();
        engine::setLanguageOverride(engine::LanguageType::English);
        auto host = std::make_unique<RecordingHost>();
        m_host = host.get();
        AdsManager::setHost(std::move(host));
        engine::setLogSink([this](const std::string& line) { m_log.push_back(line); });
        srand48(1);
    }

    void TearDown() override {
        FyPublicData::releaseInstance();
        AdsManager::releaseInstance();
        AdsManager::setHost(nullptr);
        engine::UserDefault::destroyInstance();
        engine::clearLanguageOverride();
        engine::setLogSink({});
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    std::string writable(const std::string& name) const { return m_writable + name; }
    std::string database() const { return writable("badminton.db"); }

    // Puts a copy of the packaged database in the writable directory, as a previous run would.
    void installPackagedCopy() {
        fs::copy_file(packagedDatabase(), database(), fs::copy_options::overwrite_existing);
    }

    // A resource root of our own holding `files`, searched instead of the generated one.
    std::string useResourceRoot() {
        const std::string root = m_root + "/res/";
        fs::create_directories(root);
        engine::FileUtils::getInstance()->setSearchPaths({root});
        return root;
    }

    bool logged(const std::string& text) const {
        return std::any_of(m_log.begin(), m_log.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    // Drops the instance and the settings store as an application end would, so the next
    // getInstance starts like a new run.
    void restart() {
        FyPublicData::releaseInstance();
        engine::UserDefault::getInstance()->flush();
        engine::UserDefault::destroyInstance();
    }

    engine::UserDefault* prefs() { return engine::UserDefault::getInstance(); }

    std::string m_root;
    std::string m_writable;
    RecordingHost* m_host = nullptr;
    std::vector<std::string> m_log;
};

}  // namespace datatest
