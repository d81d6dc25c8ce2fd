#pragma once

#include "engine/platform/ApplicationDelegate.h"

// Opens a match at once with the saved characters and equipment (--match): for play-testing
// and measuring. When the match ends it prints its one-line JSON summary on standard output
// and, headless, ends the program.
class MatchApp : public engine::ApplicationDelegate {
public:
    MatchApp(bool autoplay, long seed) : m_bAutoplay(autoplay), m_nSeed(seed) {}

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    bool m_bAutoplay;
    long m_nSeed;
};
