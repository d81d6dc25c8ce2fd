#pragma once

#include <cstdint>

namespace engine {
class Scene;
}

// A digest of what decides how the game goes on, for the checks of a replay: the random
// source's state and, when a match is on screen, every body's position and velocity, the
// scores, points, rounds, serve state and power meters. Reading it changes nothing.
class FyMatch;

class FyStateChecksum {
public:
    // The same digest read from the match's model, for a match with no screen: `moveDir` is
    // player 1's walk as its pad set it.
    static uint64_t ofModel(const FyMatch& match, int moveDir);
    static uint64_t of(engine::Scene* running);
    // lrand48's 48-bit state, read without moving the sequence on.
    static uint64_t randomState();
};
