#pragma once

// The game's names. The engine knows none of them; the program tells it at start-up.
class FyAppIdentity {
public:
    static constexpr const char* kTitle = "Badminton";
    // The data folder under $XDG_DATA_HOME (or ~/.local/share).
    static constexpr const char* kDataFolder = "badminton";
    // The "format" of the armature exports artgen writes.
    static constexpr const char* kArmatureFormat = "badminton-armature";

    // Sets the engine's data folder name and armature format; before anything is loaded or saved.
    static void applyToEngine();
};
