#pragma once

// The character skill a player owns, or the one a shuttlecock carries after a super hit. A
// player's skill is the index of its hero, so the values are fixed.
enum FySkillType {
    SkillFist = 0,
    SkillAccelerate = 1,
    SkillMonkey = 2,
    SkillFog = 3,
    SkillMagic = 4,
    SkillVampire = 5,
    SkillScientist = 6,
    SkillAmazon = 7,
    SkillAssassin = 8,
    SkillIce = 9,
    SkillNone = 10,
};

// The puppet's poses. 1, 5 and 6 are not used; Unset makes the first setType always apply.
enum PlayerType {
    PlayerStand = 0,
    PlayerRun = 2,
    PlayerSwingLow = 3,
    PlayerSwingHigh = 4,
    PlayerSuperPose = 7,
    PlayerTypeUnset = 8,
};
