#pragma once

#include "match/FyCourt.h"
#include "match/FyMatchInput.h"

class FyMatch;

// The computer's few per-frame rules as an input source. For player 2 (the opponent): jump
// when the shuttlecock comes near, swing within reach, walk under it, each only while it may
// (not after its own hit, not while serving). For player 1 (auto mode, switched on by the user)
// the simpler walk under the shuttlecock; jumping and swinging stay with the user. They read the
// match as it stands when the frame's rules run (after the hit tests and the rackets) and write
// their decisions as taps of Jump and Swing and a steered walk (FySteer), which the match puts
// into effect at once. They draw nothing from the game's random source.
class FyOpponentRules : public FyMatchInputSource {
public:
    FyOpponentRules(const FyMatch& match, Side side) : m_match(match), m_side(side) {}

    // Both rules of the side, in their order: the jump and the swing, then the walk.
    void writeInput(FyMatchInput& input) override;
    // The opponent's jump and swing (player 1's auto mode has none).
    void writeHit(FyMatchInput& input) const;
    void writeWalk(FyMatchInput& input) const;

    Side side() const { return m_side; }

private:
    const FyMatch& m_match;
    Side m_side;
};
