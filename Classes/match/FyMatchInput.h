#pragma once

// What a player can do in a match, whatever the device: the pad's four buttons, the skill
// button, the pause button and the back key.
enum class FyMatchControl { Left, Right, Jump, Swing, Skill, Pause, Back };

// The match's door for every input source that is not a finger on the screen: keys, a game
// controller, the autoplay bot, a replay. A press or release goes to the same button a finger
// would press, under the same rules (shown, enabled), so a source can never do what a finger
// could not. A recording of these calls, frame by frame, is a replay.
class FyMatchInput {
public:
    virtual ~FyMatchInput() = default;
    // True when the press (release) reached a button.
    virtual bool pressControl(FyMatchControl control) = 0;
    virtual bool releaseControl(FyMatchControl control) = 0;
};
