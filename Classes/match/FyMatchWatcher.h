#pragma once

#include "engine/scene/Node.h"

class FyGameScene;
struct FyMatchStatistics;

// Counts a match's figures (FyMatchStatistics) frame by frame from what can be seen: each new
// accepted hit starts a shot, a landing ends the rally; a shot whose shuttlecock touches a
// side wall has left the court. It only reads. Added to the match layer.
class FyMatchWatcher : public engine::Node {
public:
    // `statistics` must outlive the match; it is not owned.
    static FyMatchWatcher* create(FyGameScene* match, FyMatchStatistics* statistics);
    bool initWatcher(FyGameScene* match, FyMatchStatistics* statistics);
    void update(float dt) override;
    const char* typeName() const override { return "FyMatchWatcher"; }

    // Game time without a point that counts as a stall, in frames (60 s).
    static constexpr unsigned long kStallFrames = 3600;
    // A static body this far from the centre is a side wall (they stand at 485), in pixels.
    static constexpr float kOutOfCourt = 400.0f;

protected:
    FyMatchWatcher() = default;

private:
    void startShot(int side);
    void endShot();
    void pointDecided();

    FyGameScene* m_pMatch = nullptr;  // the parent; not retained
    FyMatchStatistics* m_pStatistics = nullptr;
    int m_lastHits[2] = {0, 0};
    bool m_bShotOpen = false;
    bool m_bShotOut = false;
    int m_nShotSide = 0;
    unsigned long m_nShotStart = 0;
    int m_nRallyShots = 0;
    int m_nLastShotSide = -1;  // of this rally; -1 before its first shot
    bool m_bLastShotOrdinary = false;
    bool m_bLanded = false;
    int m_nLastPoints1 = 0;
    unsigned long m_nFrame = 0;
    unsigned long m_nLastPoint = 0;
    bool m_bStallCounted = false;
};
