#pragma once

#include <string>

// What the command line asks of the program.
struct ProgramOptions {
    bool headless = false;
    bool fullscreen = false;
    bool autoplay = false;
    bool match = false;  // straight into a match
    bool help = false;
    unsigned long frames = 0;  // 0: no limit
    bool seedGiven = false;
    long seed = 0;
    std::string screenshot;
    std::string lang;  // "en", "zh" or empty for the system's
    std::string dataDir;
    std::string resDir;
};

// Parses argv; false with `*error` set for an unknown option, a missing or bad value.
bool parseCommandLine(int argc, char** argv, ProgramOptions* options, std::string* error);

// The usage text for --help and for bad options.
std::string usageText(const char* program);
