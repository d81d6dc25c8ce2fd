#pragma once

// The five kinds of items a player wears, plus the character. The names double as the
// equipment tables and as the columns of the config row, so they are the only names ever
// formatted into equipment statements.
enum FyEquipType {
    FyEquipTypeHat = 0,
    FyEquipTypeClothes = 1,
    FyEquipTypePants = 2,
    FyEquipTypeShoes = 3,
    FyEquipTypeRacket = 4,
    FyEquipTypeHero = 5,
};

inline constexpr int kFyEquipItemKinds = 5;  // hat .. racket: the kinds that have a table
inline constexpr int kFyEquipKinds = 6;      // with the hero: the columns of config

inline constexpr char kFyEquipTypeNames[kFyEquipKinds][20] = {"hat",   "clothes", "pants",
                                                              "shoes", "racket",  "hero"};

// The table of an item kind, or null for anything that has no table (the hero included).
inline const char* fyEquipTableName(int type) {
    return type >= 0 && type < kFyEquipItemKinds ? kFyEquipTypeNames[type] : nullptr;
}

// The config column of a kind, or null for a value outside the enumeration.
inline const char* fyEquipColumnName(int type) {
    return type >= 0 && type < kFyEquipKinds ? kFyEquipTypeNames[type] : nullptr;
}
