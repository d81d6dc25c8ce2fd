#pragma once

// What a player can do in a match, whatever the device: the pad's four buttons, the skill
// button, the pause button and the back key. On its own, so that the bindings and texts can
// name the controls without the match.
enum class FyMatchControl { Left, Right, Jump, Swing, Skill, Pause, Back };
constexpr int kMatchControlCount = 7;

// The controls' names in recordings ("Left" ... "Back").
inline const char* matchControlName(FyMatchControl control) {
    constexpr const char* kNames[kMatchControlCount] = {"Left",  "Right", "Jump", "Swing",
                                                        "Skill", "Pause", "Back"};
    return kNames[static_cast<int>(control)];
}
inline bool matchControlFromName(const char* name, FyMatchControl* control) {
    for (int i = 0; i < kMatchControlCount; ++i) {
        const char* known = matchControlName(static_cast<FyMatchControl>(i));
        int k = 0;
        while (known[k] && known[k] == name[k]) ++k;
        if (known[k] == '\0' && name[k] == '\0') {
            *control = static_cast<FyMatchControl>(i);
            return true;
        }
    }
    return false;
}
