#pragma once

#include <optional>
#include <string>

// What the command line asks of the program.
struct ProgramOptions {
    // --opponent all: every opponent in turn.
    static constexpr int kAllOpponents = -1;

    bool headless = false;
    bool fullscreen = false;
    bool autoplay = false;
    bool help = false;
    unsigned long frames = 0;  // 0: no limit
    bool seedGiven = false;
    long seed = 0;
    std::string screenshot;
    std::string lang;  // "en", "zh" or empty for the system's
    std::string dataDir;
    std::string resDir;
    bool match = false;              // straight into a match
    bool versus = false;             // that match between two people: side 2 a person
    bool showcase = false;           // the engine showcase instead of the game
    bool verbose = false;            // log the game's trace too (Debug), not only Info
    std::string record;              // write every input to this file
    std::string replay;              // play the inputs of this file back
    unsigned long simulate = 0;      // whole bot matches to play headless; 0: none
    std::optional<int> opponent;     // 0..9 or kAllOpponents
    std::optional<int> hero;         // 0..9
    std::string report;              // the simulation's JSON report
    unsigned long jobs = 0;          // match processes at once; 0: one per core
    std::string bot;                 // "human", "perfect" or empty: perfect, or both in a simulation
    std::optional<int> botReaction;  // the human bot's reaction in ms (default 200)
    std::string without;             // a simulation's human bot without this part of its skill
    bool host = false;               // host an online versus match (side 1)
    int hostPort = 0;                // the port it listens on (UDP)
    std::string join;                // "HOST[:PORT]": join one (side 2)
    std::optional<int> inputDelay;   // the host's fixed input delay in frames (default: from the round trip)
    bool onlineReplay = false;       // from a recording only: an online match, both sides' inputs recorded
    std::string onlineLoadouts;      // and both sides' characters and equipment (OnlineMatch::loadoutsText)
};

// Parses argv; false with `*error` set for an unknown option, a missing or bad value.
bool parseCommandLine(int argc, char** argv, ProgramOptions* options, std::string* error);

// The usage text for --help and for bad options, made from the same table as the parser.
std::string usageText(const char* program);
