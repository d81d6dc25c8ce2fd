#pragma once

#include "engine/scene/Node.h"

class FyMatch;
struct FyMatchStatistics;
struct FyMatchSummary;

// Counts a match's figures (FyMatchStatistics) frame by frame from what can be seen: each new
// accepted hit starts a shot, a landing ends the rally; a shot whose shuttlecock touches a
// side wall has left the court. It only reads: the model and the summary its view keeps (the
// screen's or a headless match's). Added to the match layer, or a headless match's root.
class FyMatchWatcher : public engine::Node {
public:
    // `statistics` must outlive the match; none is owned, the model and the summary live as long
    // as the match.
    static FyMatchWatcher* create(const FyMatch* model, const FyMatchSummary* summary,
                                  FyMatchStatistics* statistics);
    bool initWatcher(const FyMatch* model, const FyMatchSummary* summary, FyMatchStatistics* statistics);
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

    const FyMatch* m_pModel = nullptr;
    const FyMatchSummary* m_pSummary = nullptr;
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
