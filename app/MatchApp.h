#pragma once

#include "shell/AppDelegate.h"

// Opens a match at once with the saved characters and equipment (--match): for play-testing
// and measuring. Launching is the game's own otherwise. When the match ends it prints its
// one-line JSON summary on standard output and, headless, ends the program.
class MatchApp : public AppDelegate {
public:
    MatchApp(bool autoplay, long seed) : m_bAutoplay(autoplay), m_nSeed(seed) {}

protected:
    engine::Scene* createFirstScene() override;

private:
    bool m_bAutoplay;
    long m_nSeed;
};
