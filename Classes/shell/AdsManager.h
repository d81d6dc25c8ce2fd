#pragma once

#include <memory>
#include <string>

#include "shell/Host.h"

// The game's door to its host. Calls go out through the Host interface; the host's four
// callbacks come back as notifications on the main loop.
//
// Interstitial placements: 0 back key on the main menu, 1 switch-in, 2 unlock screen,
// 3 idle in a match, 4 start button, 5 pause, 7 gift box, 8 lost match, 10 task button,
// 11 turntable, 12 role selection's next button.
class AdsManager {
public:
    static AdsManager* getInstance();
    static void releaseInstance();

    // Takes the host; without one every call answers the defaults of Host.
    static void setHost(std::unique_ptr<Host> host);
    static Host* getHost();

    static int getCurrYear();
    static int getCurrMonth();
    static int getCurrDay();
    static bool hasAdvertisements();
    static bool isExistInterstitial(int placement);
    static void showInterstitial();
    static void submitScore(int score);
    static bool isExistGameReviews();
    static void showGameReviews();
    static void showExitAd();
    static void uploadEvent(const std::string& id);
    static void uploadEvent(const std::string& id, const std::string& label);
    static int getVersionCode();
    static std::string getVersionName();

    // Host-to-game callbacks. Safe from any thread: on the main thread they post their
    // notification at once, from another thread it is posted on the main loop's next frame.
    static void onShowExitLayer();             // "showExitLayer"
    static void onShowSwitchInAd();            // "showSwitchInAd"
    static void onShowUnlockScreenAd();        // "showUnlockScreenAd"
    static void onNotifyAdClicked(int value);  // "notifyAdClicked", the value as decimal text

    // Posts the callbacks queued by other threads; the main loop runs it every frame.
    static void dispatchHostCallbacks();

    // Counted by the match's end (never stored).
    int winningStreak = 0;
    int losingStreak = 0;

private:
    AdsManager() = default;
    static Host& host();
};
