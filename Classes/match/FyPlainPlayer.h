#pragma once

#include "match/FyCourt.h"
#include "match/FyMatchInput.h"

class FyMatch;

// A plain player for side 1 that draws nothing from the game's random source: it serves, walks
// under the shuttlecock on its half, jumps now and then for a high one coming near and swings
// when it is within reach. It reads only the match's model, so that on the screen and with no
// screen it sees the same match. No skill: the skill is the screen's button.
class FyPlainPlayer : public FyMatchInputSource {
public:
    explicit FyPlainPlayer(const FyMatch& match) : m_match(match) {}
    void writeInput(FyMatchInput& input) override;

private:
    const FyMatch& m_match;
    int m_nFrame = 0;
    int m_nDirection = 0;  // -1 left, +1 right held
};
