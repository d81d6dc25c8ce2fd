#pragma once

#include <string>

#include "data/FyEquipType.h"

// One item row as the screens see it.
struct FyEquipInfo {
    bool lock = false;
    float speed = 0.0f;
    float handing = 0.0f;
    float power = 0.0f;
    int price = 0;
    std::string name;  // in the device language
};

// The item index worn per kind, and the character at [FyEquipTypeHero].
struct FyEquipment {
    int index[kFyEquipKinds] = {0, 0, 0, 0, 0, 0};
    int& operator[](int type) { return index[type]; }
    int operator[](int type) const { return index[type]; }
};

// What a player's items add up to; `speed` is already scaled to pixels per frame.
struct FyPlayerProperty {
    float speed = 0.0f;
    float power = 0.0f;
    float handing = 0.0f;
};
