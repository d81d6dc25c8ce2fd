/*
 * Answers the host interface on a desktop, taking dates from the director's clock and writing
 * scores and events to a local log. Each record goes through appendEvent as one line of JSON. The
 * exit request goes back through AdsManager, which on the main thread posts the notification
 * before showExitAd returns.
 */
#include "shell/DesktopHost.h"

#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Director.h"
#include "shell/AdsManager.h"

#ifndef BADMINTON_VERSION_CODE
#error "BADMINTON_VERSION_CODE must be defined by the build"
#endif

namespace {

// Today in local time, by the director's clock so that a deterministic run sees a fixed day.
std::tm localToday() {
    std::time_t now = static_cast<std::time_t>(engine::Director::getInstance()->getClock().now().seconds);
    std::tm today{};
    localtime_r(&now, &today);
    return today;
}

long long clockSeconds() {
    return static_cast<long long>(engine::Director::getInstance()->getClock().now().seconds);
}

}  // namespace

int DesktopHost::getCurrYear() {
    // tm_year counts from 1900 and tm_mon, below, from 0, so both are shifted to calendar numbers.
    return localToday().tm_year + 1900;
}
int DesktopHost::getCurrMonth() {
    return localToday().tm_mon + 1;
}
int DesktopHost::getCurrDay() {
    return localToday().tm_mday;
}

bool DesktopHost::isExistInterstitial(int) {
    return false;
}

void DesktopHost::submitScore(int score) {
    // dump() without an indent stays on one line and escapes line breaks inside strings, so a
    // record never spreads over two. It throws on text that is not valid UTF-8, which matters for
    // the ids and labels below.
    appendEvent(nlohmann::json{{"time", clockSeconds()}, {"score", score}}.dump());
}

void DesktopHost::showExitAd() {
    AdsManager::onShowExitLayer();
}

void DesktopHost::uploadEvent(const std::string& id) {
    appendEvent(nlohmann::json{{"time", clockSeconds()}, {"event", id}}.dump());
}

void DesktopHost::uploadEvent(const std::string& id, const std::string& label) {
    appendEvent(nlohmann::json{{"time", clockSeconds()}, {"event", id}, {"label", label}}.dump());
}

int DesktopHost::getVersionCode() {
    return BADMINTON_VERSION_CODE;
}

// 10200 reads as 1.02.00.
std::string DesktopHost::getVersionName() {
    const int code = getVersionCode();
    char text[32];
    // The lower parts are padded to two digits: 12345 gives 1.23.45.
    std::snprintf(text, sizeof text, "%d.%02d.%02d", code / 10000, code / 100 % 100, code % 100);
    return text;
}

std::string DesktopHost::eventsLogPath() {
    return engine::FileUtils::getInstance()->getWritablePath() + "events.log";
}

void DesktopHost::appendEvent(const std::string& jsonLine) {
    const std::string path = eventsLogPath();
    // Append mode creates a missing file and keeps earlier records. Opening and closing for each
    // event leaves nothing buffered here between events.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) {
        engine::log("DesktopHost: cannot open %s for events", path.c_str());
        return;
    }
    const std::string line = jsonLine + "\n";
    const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    // fclose writes out the buffer and can fail even after a full fwrite, so both results count.
    // It stands first in the condition so that the file is closed after a short write too.
    if (std::fclose(file) != 0 || !written) engine::log("DesktopHost: cannot write to %s", path.c_str());
}
