/*
 * Checks which log levels let a line through and that long lines are not cut, by reading back what
 * LogCapture caught.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/testing/LogCapture.h"

namespace {

class LogTest : public ::testing::Test {
protected:
    // The level is set outside the fixture and would carry over into later tests.
    void TearDown() override { engine::setLogLevel(engine::LogLevel::Debug); }
    engine::testing::LogCapture m_log;
};

TEST_F(LogTest, EachLevelWritesOnlyTheLinesAtOrAboveIt) {
    struct Case {
        engine::LogLevel level;
        bool info, debug;
    };
    for (const Case& c :
         {Case{engine::LogLevel::Debug, true, true}, Case{engine::LogLevel::Info, true, false},
          Case{engine::LogLevel::Silent, false, false}}) {
        m_log.clear();
        engine::setLogLevel(c.level);
        engine::log("info %d", 7);
        engine::logDebug("debug %s", "probe");
        EXPECT_EQ(m_log.contains("info 7\n"), c.info);
        EXPECT_EQ(m_log.contains("debug probe\n"), c.debug);
        // Each bool counts as 0 or 1, so Info expects 1 + 0 = 1 line and nothing extra.
        EXPECT_EQ(m_log.lines().size(), static_cast<size_t>(c.info) + static_cast<size_t>(c.debug));
    }
}

TEST_F(LogTest, ALongLineIsWrittenWhole) {
    // Long enough to overrun a small fixed formatting buffer.
    const std::string longText(2000, 'x');
    engine::log("%s!", longText.c_str());
    ASSERT_EQ(m_log.lines().size(), 1u);
    EXPECT_EQ(m_log.lines()[0], longText + "!\n");
}

}  // namespace
