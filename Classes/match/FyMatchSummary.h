#pragma once

#include <array>
#include <string>
#include <vector>

// What a finished match reports on one line: the winner, rounds, each round's points, player
// 1's score, frames played, accepted hits of both sides, player 1's jump and super hits, and
// the seed the run was started with.
struct FyMatchSummary {
    int winner = 0;  // 1 or 2; 0 while the match runs
    std::array<int, 2> rounds{0, 0};
    std::vector<std::array<int, 2>> points;  // [player 1, player 2] of every round played
    int score = 0;
    unsigned long frames = 0;
    std::array<int, 2> hits{0, 0};
    int jumpHits = 0;
    int superHits = 0;
    long seed = 0;

    // {"winner":1,"rounds":[2,1],"points":[[5,3],...],"score":...,"seed":1}
    std::string toJson() const;
};
