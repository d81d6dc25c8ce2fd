#pragma once

#include <string>

#include "shell/Host.h"

// The host of the desktop program: the date from the engine's clock in local time, no
// advertisements, analytics as JSON lines in "events.log" in the writable directory, the
// version code the program was built with, and an exit request answered by raising the
// exit dialog. It runs on the main loop, so its callbacks are posted at once.
class DesktopHost : public Host {
public:
    int getCurrYear() override;
    int getCurrMonth() override;
    int getCurrDay() override;

    bool hasAdvertisements() override { return false; }
    bool isExistInterstitial(int placement) override;
    void submitScore(int score) override;
    void showExitAd() override;

    void uploadEvent(const std::string& id) override;
    void uploadEvent(const std::string& id, const std::string& label) override;

    int getVersionCode() override;
    std::string getVersionName() override;

    // Full path of the analytics file.
    static std::string eventsLogPath();

private:
    void appendEvent(const std::string& jsonLine);
};
