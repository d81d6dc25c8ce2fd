#pragma once

#include <string>

// What the game asks of the program that runs it: advertisements, analytics, the date and
// the version. Every answer has a default here, so a host that knows nothing overrides
// nothing and the game still plays.
class Host {
public:
    virtual ~Host() = default;

    // Today's date (month 1-12); 0 when the host cannot tell.
    virtual int getCurrYear() { return 0; }
    virtual int getCurrMonth() { return 0; }
    virtual int getCurrDay() { return 0; }

    // Whether this host shows advertisements at all; without them the game offers nothing that
    // only advertisements complete. A host that does not say has them.
    virtual bool hasAdvertisements() { return true; }
    virtual bool isExistInterstitial(int /*placement*/) { return false; }
    // Only called after isExistInterstitial answered true.
    virtual void showInterstitial() {}

    virtual void submitScore(int /*score*/) {}
    virtual bool isExistGameReviews() { return false; }
    virtual void showGameReviews() {}
    // The host's exit flow; it may answer with AdsManager::onShowExitLayer().
    virtual void showExitAd() {}

    virtual void uploadEvent(const std::string& /*id*/) {}
    virtual void uploadEvent(const std::string& /*id*/, const std::string& /*label*/) {}

    virtual int getVersionCode() { return 10000; }
    virtual std::string getVersionName() { return "1.00.00"; }
};
