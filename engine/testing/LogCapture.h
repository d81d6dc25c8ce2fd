#pragma once

#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace engine::testing {

// Collects every log line while it lives, so a test can check what was (or was not) reported;
// standard error gets the log back when it goes.
class LogCapture {
public:
    LogCapture() {
        setLogSink([this](const std::string& line) { m_lines.push_back(line); });
    }
    ~LogCapture() { setLogSink({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(const std::string& text) const { return count(text) > 0; }
    // How many lines hold `text`.
    int count(const std::string& text) const {
        int found = 0;
        for (const std::string& line : m_lines) {
            if (line.find(text) != std::string::npos) ++found;
        }
        return found;
    }
    const std::vector<std::string>& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    std::vector<std::string> m_lines;
};

}  // namespace engine::testing
