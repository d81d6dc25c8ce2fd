#pragma once

#include <string>
#include <vector>

#include "match/FyBotSkill.h"

// --simulate: whole bot matches with no screen (FyHeadlessMatch, the bot on player 1, nothing
// drawn), each from a clean copy of the data folder and with
// every game singleton started afresh, so that no match sees another's records. The matches
// go in fixed batches (kBatch consecutive seeds of one opponent) to processes of their own,
// as many at once as there are cores; a batch plays its matches one after another, which
// spares most of a process's start-up. With --jobs 1 one process plays everything; the report
// is the same either way (a test holds it to that). Match i against an opponent has the seed
// firstSeed + i.
struct SimulationPlan {
    unsigned long matchesPerOpponent = 1;
    std::vector<int> opponents;  // 0..9
    int hero = 0;
    long firstSeed = 1;
    std::string report;               // JSON file; empty: none
    std::string dataFolder;           // copied, never written
    unsigned jobs = 0;                // processes at once; 0: one per core
    std::vector<std::string> passOn;  // options every match process gets too (--res, --lang)
    // The yardsticks: "perfect" (the bot as it is) and "human" (FyBotSkill), each playing every
    // opponent and seed.
    std::vector<std::string> bots = {"perfect", "human"};
    int reactionMs = 200;
    std::string without;  // the human bot without this part of its skill (reaction, noise, ...)

    // The human bot's skill for the match of `seed`.
    FyBotSkill::Settings humanSkill(long seed) const;
};

class Simulation {
public:
    explicit Simulation(SimulationPlan plan) : m_plan(std::move(plan)) {}

    // The program's exit code: 0, or 1 when a match could not be played or the report written.
    int run();

    // A match ends here at the latest (60 minutes of game time): a stalled match still ends.
    static constexpr unsigned long kMaxFrames = 60ul * 60ul * 60ul;
    // Matches a process plays one after another.
    static constexpr unsigned long kBatch = 10;

    // The Wilson score interval of `wins` in `matches` at 95 %.
    static void wilson95(int wins, int matches, double* low, double* high);
    // The one-sided p-value that the win rate b/n of the later opponent is not below a/m of
    // the one before (two-proportion z-test, pooled); 1 when neither rate can differ.
    static double stepPValue(int a, int m, int b, int n);

private:
    // One match in this process; its figures as one JSON object, empty on failure.
    std::string playHere(const std::string& bot, int opponent, long seed);
    // Every match of the plan here, one after another.
    bool playAllHere(std::vector<std::string>* matches);
    // Every match in batches in child processes; their JSON objects in plan order.
    bool playInChildren(std::vector<std::string>* matches);
    bool writeReport(const std::vector<std::string>& matches);

    SimulationPlan m_plan;
};
