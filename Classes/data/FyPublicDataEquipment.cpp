// FyPublicData: the item tables, the worn items and the players' properties.
#include <climits>
#include <cstdlib>
#include <string>

#include "data/FyPreferenceKeys.h"
#include "data/FyPublicData.h"
#include "data/FySqlStatement.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"

namespace {

// Table and column names are only ever taken from the fixed list of kinds.
const char* tableOrRefuse(int type) {
    // A null result means refuse: callers must test it before building SQL text from it.
    const char* table = fyEquipTableName(type);
    if (!table) engine::log("FyPublicData: no equipment table for type %d", type);
    return table;
}

const char* columnOrRefuse(int type) {
    const char* column = fyEquipColumnName(type);
    if (!column) engine::log("FyPublicData: no config column for type %d", type);
    return column;
}

void logPrepareFailure(const FySqlStatement& statement) {
    engine::log("can't open statement: %s\n", statement.error().c_str());
}

// The opponent's items per kind: 23 of each garment, 10 rackets.
constexpr int kLastGarmentIndex = 22;
// A stored rank beyond the ladder (a damaged settings file) must not dress the opponent in
// a racket that does not exist.
constexpr int kLastRacketIndex = 9;
// Bounds the stored character in getCheckedEquip, which does not count rows for heroes. It matches
// the ten entries of manTable.
constexpr int kLastHeroIndex = 9;

}  // namespace

// Without a database, a table or a usable statement the item counts as locked. An index that has
// no row is not a failed read, so it answers false.
bool FyPublicData::isLock(int type, int index) {
    if (!database) return true;
    const char* table = tableOrRefuse(type);
    if (!table) return true;
    FySqlStatement query(database, "select lock from " + std::string(table) + " where ID = ?;");
    if (!query.prepared()) {
        logPrepareFailure(query);
        return true;
    }
    // Callers count items from 0, the tables from 1: index 0 is the row with ID 1.
    query.bind(1, index + 1);
    if (query.step()) return query.columnInt64(0) != 0;
    // A read that failed says nothing about the item: it stays locked rather than free.
    return query.failed();
}

// Changes only the lock; price and balance are not looked at here. A caller that also takes gold
// can run both writes inside storeTogether, so that neither is stored without the other. An index
// without a row changes nothing and gives false.
bool FyPublicData::unLock(int type, int index) {
    if (!database) return false;
    const char* table = tableOrRefuse(type);
    if (!table) return false;
    FySqlStatement update(database, "update " + std::string(table) + " set lock = 0 where ID = ?");
    update.bind(1, index + 1);
    // Logged after binding so that the text shows the actual ID.
    engine::log("sql:%s", update.expandedSql().c_str());
    return update.executeUpdate();
}

namespace {
// Takes the result of tableOrRefuse as it comes, null included. The condition is fixed text that
// brings its own leading space. A failed query gives 0, which callers cannot tell from an empty
// table.
int countRows(sqlite3* database, const char* table, const char* condition) {
    if (!database || !table) return 0;
    FySqlStatement query(database, "select count(*) from " + std::string(table) + condition + ";");
    return query.step() ? query.columnInt(0) : 0;
}
}  // namespace

int FyPublicData::equipCount(int type) {
    if (!database) return 0;
    return countRows(database, tableOrRefuse(type), "");
}

int FyPublicData::getUnlockEquipCount(int type) {
    if (!database) return 0;
    return countRows(database, tableOrRefuse(type), " where lock = 0");
}

int FyPublicData::getLockEquipCount(int type) {
    if (!database) return 0;
    return countRows(database, tableOrRefuse(type), " where lock = 1");
}

int FyPublicData::getLockEquipment(int type) {
    if (!database) return -1;
    const char* table = tableOrRefuse(type);
    if (!table) return 0;
    // The order makes the single step below return the lowest locked ID. Subtract 1 before handing
    // it to unLock or isLock: ID 4 is index 3.
    FySqlStatement query(database, "select ID from " + std::string(table) + " where lock = 1 order by ID;");
    if (!query.prepared()) {
        logPrepareFailure(query);
        return 0;
    }
    return query.step() ? query.columnInt(0, 0, INT_MAX, 0, "item ID") : 0;
}

// The result is the one equipInfo member, which getPlayerProperty also overwrites; copy it to
// compare two items.
FyEquipInfo* FyPublicData::getEquipInfo(int type, int index) {
    if (!database) return nullptr;
    const char* table = tableOrRefuse(type);
    if (!table) return nullptr;
    const char* nameColumn =
        engine::getCurrentLanguage() == engine::LanguageType::Chinese ? "cname" : "ename";
    FySqlStatement query(database, std::string("select power, speed, handing, price, lock, ") + nameColumn +
                                       " from " + table + " where ID = ?;");
    if (!query.prepared()) {
        // The connection stays open: closing it would silently drop every later write.
        logPrepareFailure(query);
        return nullptr;
    }
    query.bind(1, index + 1);
    // Cleared first so nothing of the previous item remains. An index without a row returns this
    // default record, not null.
    equipInfo = FyEquipInfo{};
    const bool found = query.step();
    if (query.failed()) return nullptr;  // a damaged row is not a zeroed item
    if (found) {
        equipInfo.power = static_cast<float>(query.columnDouble(0));
        equipInfo.speed = static_cast<float>(query.columnDouble(1));
        equipInfo.handing = static_cast<float>(query.columnDouble(2));
        // A price out of range becomes the highest one, so a damaged -1 does not make the item
        // free.
        equipInfo.price = query.columnInt(3, 0, INT_MAX, INT_MAX, "price");
        equipInfo.lock = query.columnInt64(4) != 0;
        equipInfo.name = query.columnText(5);
    }
    return &equipInfo;
}

bool FyPublicData::setCheckedEquip(bool isPlayer, int type, int index) {
    const char* column = columnOrRefuse(type);
    if (!column) return false;
    // The opponent's items live in memory only and need no database. Neither path checks the
    // index; for the player, getCheckedEquip bounds it when reading.
    if (!isPlayer) {
        aiEquipment[type] = index;
        return true;
    }
    if (!database) return false;
    FySqlStatement update(database, "update config set " + std::string(column) + " = ?");
    update.bind(1, index);
    engine::log("sql:%s", update.expandedSql().c_str());
    return update.executeUpdate();
}

int FyPublicData::getCheckedEquip(bool isPlayer, int type) {
    const char* column = columnOrRefuse(type);
    if (!column) return 0;
    if (!isPlayer) return aiEquipment[type];
    if (!database) return 0;
    FySqlStatement query(database, "select " + std::string(column) + " from config;");
    if (!query.prepared()) {
        logPrepareFailure(query);
        return 0;
    }
    if (!query.step()) return 0;
    // A worn item or character the game does not have would reach the match and the preview.
    const int last = type == FyEquipTypeHero ? kLastHeroIndex : equipCount(type) - 1;
    // With 23 items the last index is 22, and a stored 30 reads as item 0, not 22. A count of 0,
    // from an empty table or a failed query, would make the last index -1, so 0 is used to keep
    // the range valid.
    return query.columnInt(0, 0, last < 0 ? 0 : last, 0, column);
}

FyEquipment* FyPublicData::getPlayerEquipment(bool isPlayer) {
    // This is the live record: changes made through it take effect, whereas changes to the
    // player's copy are lost at the next call and never reach the config row.
    if (!isPlayer) return &aiEquipment;
    // The worn items live in the config row; refresh the copy so it never goes stale.
    for (int type = 0; type < kFyEquipKinds; ++type) playerEquipment[type] = getCheckedEquip(true, type);
    return &playerEquipment;
}

// For the player each kind costs several queries (worn index, item count, item row), so keep the
// result rather than asking again every frame.
FyPlayerProperty* FyPublicData::getPlayerProperty(bool isPlayer) {
    playerProperty = FyPlayerProperty{};
    for (int type = 0; type < kFyEquipItemKinds; ++type) {
        const int index = isPlayer ? getCheckedEquip(true, type) : aiEquipment[type];
        const FyEquipInfo* item = getEquipInfo(type, index);
        // An unreadable item adds nothing and the others still count; without a database all sums
        // stay 0.
        if (!item) continue;
        playerProperty.handing += item->handing;
        playerProperty.power += item->power;
        playerProperty.speed += item->speed;
    }
    // Scaled once, after the sum: speeds adding up to 50 give 9.
    playerProperty.speed *= 0.18f;
    return &playerProperty;
}

void FyPublicData::randomEquip() {
    const int opponent = FyPrefs::read(FyPrefs::kUnlock2);
    aiEquipment[FyEquipTypeHero] = opponent;
    // Two neighbouring ranks share a range: 0 and 1 give 0, 8 and 9 give 4. A negative rank is
    // treated as 0, so no index drops below 0.
    const int k = opponent > 0 ? opponent / 2 : 0;
    for (int type = FyEquipTypeHat; type <= FyEquipTypeShoes; ++type) {
        // Five garments per step: k = 1 draws from 5 to 9. At k = 4 the draw is 20 to 24, and 23
        // and 24 are cut to 22, which makes the last garment the likeliest there.
        const int index = 5 * k + static_cast<int>(lrand48() % 5);
        aiEquipment[type] = index > kLastGarmentIndex ? kLastGarmentIndex : index;
    }
    // Two rackets per step: k = 4 draws 8 or 9, the last two. A stored rank of 20 would give 20 or
    // 21 and is cut to 9.
    const int racket = 2 * k + static_cast<int>(lrand48() % 2);
    aiEquipment[FyEquipTypeRacket] = racket > kLastRacketIndex ? kLastRacketIndex : racket;
}
