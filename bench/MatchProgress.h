#pragma once

// What a bot match has done so far, counted frame by frame, to tell that a stretch of it saw
// every kind of event: serves, hits, jump hits, pose changes, points, both sides' super hits
// and the skill effects they bring.
#include "match/FyGameScene.h"
#include "match/actors/FyGamePlayer.h"

namespace bench {

struct MatchProgress {
    int hits = 0;
    int jumpHits = 0;
    int points = 0;        // of the round in play
    int pointsScored = 0;  // of the whole match
    int poseChanges = 0;
    // Super hits of either side (the super pose struck) and skill effects shown on a player.
    int superHits[2] = {0, 0};
    int skillEffects[2] = {0, 0};
    int roundBreaks = 0;
};

class MatchWatch {
public:
    explicit MatchWatch(FyGameScene* scene)
        : m_scene(scene), m_players{scene->getPlayer1(), scene->getPlayer2()} {
        for (int side = 0; side < 2; ++side) m_pose[side] = m_players[side]->getType();
    }

    bool ok() const { return m_players[0] && m_players[1]; }

    // After each frame of the match.
    void observe() {
        for (int side = 0; side < 2; ++side) {
            FyGamePlayer* player = m_players[side];
            const PlayerType pose = player->getType();
            m_progress.poseChanges += pose != m_pose[side];
            m_progress.superHits[side] += pose == PlayerSuperPose && m_pose[side] != PlayerSuperPose;
            m_pose[side] = pose;
            const bool shown = player->m_pEffect || player->m_bBananasOut;
            m_progress.skillEffects[side] += shown && !m_effectShown[side];
            m_effectShown[side] = shown;
        }
        const FyMatchSummary& summary = m_scene->getSummary();
        m_progress.hits = summary.hits[0] + summary.hits[1];
        m_progress.jumpHits = m_scene->getJumpHits();
        const int points = m_scene->getPoints1() + m_scene->getPoints2();
        // A round's end sets the points back to zero; every point still counts once.
        if (points > m_progress.points || (points == 0 && m_progress.points > 0)) ++m_progress.pointsScored;
        m_progress.points = points;
        const int rounds = m_scene->getRoundsWon1() + m_scene->getRoundsWon2();
        if (m_breakEnding) m_inBreak = m_breakEnding = false;
        if (rounds != m_rounds) {
            m_rounds = rounds;
            m_inBreak = true;
            ++m_progress.roundBreaks;
        } else if (m_inBreak && !m_scene->isRallyStopped()) {
            m_breakEnding = true;  // the frame that served again still belongs to the break
        }
    }

    // From the frame that ended a round (the results saved, the tasks checked) to the frame
    // that serves the next: a break between rounds, not a frame of play.
    bool inRoundBreak() const { return m_inBreak; }

    // The first of everything has happened, which warms what it keeps (the first jump hit
    // reads the characters, the first point lays out its banner, a side's first super hit
    // makes its beam, a player's first skill effect its sprite and animation).
    bool sawEverything() const {
        const MatchProgress& p = m_progress;
        const bool skills = p.superHits[0] && p.superHits[1] && p.skillEffects[0] && p.skillEffects[1];
        return p.pointsScored >= 3 && p.jumpHits >= 1 && p.hits >= 10 && skills;
    }

    const MatchProgress& progress() const { return m_progress; }

private:
    FyGameScene* m_scene;
    FyGamePlayer* m_players[2];
    PlayerType m_pose[2];
    bool m_effectShown[2] = {false, false};
    int m_rounds = 0;
    bool m_inBreak = false;
    bool m_breakEnding = false;
    MatchProgress m_progress;
};

}  // namespace bench
