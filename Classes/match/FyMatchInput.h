#pragma once

#include "data/FyMatchControl.h"
#include "match/FyCourt.h"

// A walk steered by the computer's rules (the opponent's, player 1's auto mode) rather than
// held on a control: each frame the rules say whether the side walks and which way, stands, or
// leaves its walk alone (the rule did not run: it waits for the other side's return), and the
// speed its steps are held to (the player's automatic step, the shuttlecock's x speed in m/s).
// A held direction says none of this: a person's walk is at the player's own pace, and
// letting go stands every frame.
enum class FyWalk { Keep, Stand, Left, Right };
struct FySteer {
    FyWalk walk = FyWalk::Keep;
    float speedLimit = 0.0f;  // m/s
    bool reversible = true;   // a reversal skill on the side turns it round
};

// One side's input: what its sources pressed and released since the match last read it, in
// order, and what is held. Sources write into it whenever they hear something (a touch on the
// pad, a key, a controller's button) or when the match polls them (the bot, a replay); the
// match reads it once a frame, at its read point before the physics step, and then forgets the
// presses. A press and release between two reads still counts once. Fixed storage: writing
// allocates nothing.
class FyMatchInput {
public:
    struct Edge {
        FyMatchControl control;
        bool pressed;
    };
    static constexpr int kMaxEdges = 32;

    void press(FyMatchControl control);
    void release(FyMatchControl control);
    // The device let go of a control whose release did not count (the pad was off): no
    // longer held, and nothing to act on.
    void forget(FyMatchControl control) { m_held[static_cast<int>(control)] = false; }

    // What came since the last read, oldest first.
    int edgeCount() const { return m_nEdges; }
    const Edge& edge(int i) const { return m_edges[i]; }
    void clearEdges() { m_nEdges = 0; }
    // Presses beyond the storage between two reads are dropped (and logged once).
    int droppedEdges() const { return m_nDropped; }

    bool isHeld(FyMatchControl control) const { return m_held[static_cast<int>(control)]; }
    // The computer's walk for this frame (see FySteer); read once, then back to Keep.
    void steer(const FySteer& steer) { m_steer = steer; }
    const FySteer& steering() const { return m_steer; }
    void clearSteer() { m_steer = FySteer(); }
    // The held directions are a set: the last pressed of those still held wins. -1 left,
    // +1 right, 0 none.
    int heldDirection() const;

private:
    bool m_held[kMatchControlCount] = {};
    // Sequence numbers of the directions' last presses, to tell which came last.
    unsigned m_pressedAt[2] = {0, 0};
    unsigned m_nPresses = 0;
    Edge m_edges[kMaxEdges] = {};
    int m_nEdges = 0;
    int m_nDropped = 0;
    FySteer m_steer;
};

// Something that writes one side's input when the match reads it: the autoplay bot, a replay,
// the computer opponent's rules, a peer. Sources that hear devices write whenever they hear.
class FyMatchInputSource {
public:
    virtual ~FyMatchInputSource() = default;
    virtual void writeInput(FyMatchInput& input) = 0;
};
