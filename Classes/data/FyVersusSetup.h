#pragma once

// A match between two people on this machine, as the menus (the role screen's rival switch) or
// the command line (--match --versus) chose it, for the match's set-up to read when it starts.
// Side 2 is then a person: no computer rules for it, no tutorial, nothing paid or counted.
// The characters are the usual selections (player 1's, and the rival's for side 2).
struct FyVersusSetup {
    // Side 2 is a second person.
    bool versus = false;
    // --autoplay with --versus: the bot plays side 1 only; side 2 stays with its person.
    bool autoplaySide1 = false;

    // What the next match reads; a plain match against the computer unless set.
    static FyVersusSetup& next();
    static bool isVersus() { return next().versus; }
    // Back to a match against the computer (the main menu, a finished versus match's Back).
    static void reset() { next() = FyVersusSetup(); }
};

// The versus matches' own record, in the settings file: how many each side won. Never the
// game's coins, tasks or unlock ladder.
namespace FyVersusRecord {
// side 0 player 1, 1 player 2.
int wins(int side);
void addWin(int side);
}  // namespace FyVersusRecord
