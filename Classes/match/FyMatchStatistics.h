#pragma once

#include <array>
#include <string>
#include <vector>

#include "match/FyMatchSummary.h"

// The figures of one simulated match, beyond its summary line: rallies, shots of each side,
// how many shots stayed inside the court, how long the shuttlecock flew, and stalls (a full
// minute of game time without a point).
struct FyMatchStatistics {
    std::string bot = "perfect";  // the yardstick that played player 1: "perfect" or "human"
    long seed = 0;
    int hero = 0;
    int opponent = 0;
    bool finished = false;
    FyMatchSummary result;  // winner 0 when the match did not finish
    int rallies = 0;
    int giftPoints = 0;                 // points won without a rally (the gift box's win ball)
    std::array<int, 2> shots{0, 0};     // accepted hits, serves included
    int shotsInBounds = 0;              // shots that never touched a side wall
    std::array<int, 2> shotsOut{0, 0};  // shots of each side that touched one
    int opponentOrdinaryShots = 0;      // the opponent's shots that carried no skill
    int ordinaryReturned = 0;           // of those, the ones the bot hit back
    std::vector<int> rallyShots;        // shots of every decided rally
    double flightSecondsTotal = 0.0;    // from each shot to the next hit or the landing
    double flightSecondsMax = 0.0;
    int stalls = 0;
    double longestWithoutPoint = 0.0;  // seconds
    unsigned long frames = 0;

    double inBoundsShare() const;
    double meanFlightSeconds() const;
    // One JSON object (no line break).
    std::string toJson() const;
};
