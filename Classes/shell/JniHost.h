#pragma once

#include <string>

#include "shell/Host.h"

// The host of a phone build: the activity class "com/corvel/quillrush/Plumeside" reached over
// JNI. Every call fetches the activity through its static "getActivity" and calls the
// instance method of the same name; the version comes from the static methods of
// "com/corvel/quillrush/PackageManagerUitls". A method the activity lacks, a null activity or
// a Java exception answers the default of Host. Works from any thread (see JniEnvironment)
// and leaves no local reference behind, so it can be called any number of times inside one
// native frame.
class JniHost : public Host {
public:
    static constexpr const char* kActivityClass = "com/corvel/quillrush/Plumeside";
    static constexpr const char* kPackageClass = "com/corvel/quillrush/PackageManagerUitls";

    int getCurrYear() override;
    int getCurrMonth() override;
    int getCurrDay() override;

    bool isExistInterstitial(int placement) override;
    void showInterstitial() override;

    void submitScore(int score) override;
    bool isExistGameReviews() override;
    void showGameReviews() override;
    void showExitAd() override;

    void uploadEvent(const std::string& id) override;
    void uploadEvent(const std::string& id, const std::string& label) override;

    int getVersionCode() override;
    std::string getVersionName() override;
};
