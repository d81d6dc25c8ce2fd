/*
 * Reads and writes typed settings through the engine's UserDefault store. Integers are fetched as
 * text, parsed and checked against their key's bounds, falling back to the default; bools and
 * floats pass straight through. Flushes requested while a Batch is alive are merged into one when
 * the outermost Batch ends.
 */
#include "data/FyPreferenceKeys.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"

namespace FyPrefs {

namespace {
engine::UserDefault* store() {
    return engine::UserDefault::getInstance();
}

// Searched by name for keys built without bounds. A name missing from this list gets the full int
// range.
constexpr const IntKey* kKnownIntKeys[] = {
    &kAdTaskRewardCount, &kRateGameRewardCoin, &kWatchVideoRewardCoin, &kOpenTurntableCount,
    &kOpenTurntableYear, &kOpenTurntableMonth, &kOpenTurntableDay,     &kUnlock1,
    &kUnlock2,           &kUnlockRoleCount,    &kUnlockEquipCount,     &kUnlockAiRoleCount,
    &kScoreCount,        &kCoinsCount,         &kJumpToHitCount,       &kSkillToHitCount,
    &kWinBallCount,      &kLoseBallCount,      &kVersionCode,          &kAdTaskYear,
    &kAdTaskMonth,       &kAdTaskDay,
};

void boundsOf(const IntKey& key, long long* low, long long* high) {
    *low = -2147483648LL;
    *high = 2147483647LL;
    const IntKey* bounded = &key;
    // The list is consulted only if both sides are open; a key with one bound of its own keeps it,
    // and its other side stays at the int limit.
    if (key.low == IntKey::kUnbounded && key.high == IntKey::kUnbounded) {
        for (const IntKey* known : kKnownIntKeys) {
            if (std::strcmp(known->name, key.name) == 0) bounded = known;
        }
    }
    if (bounded->low != IntKey::kUnbounded) *low = bounded->low;
    if (bounded->high != IntKey::kUnbounded) *high = bounded->high;
}

// Whole decimal text, read as 64-bit; false for anything else or a number beyond 64 bits.
bool parseWhole(const std::string& text, long long* value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    *value = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || end == text.c_str()) return false;
    if (*end == '\0') return true;
    // A number the float setter stored ("3.0") still reads, truncated toward zero.
    errno = 0;
    // Parses again from the start: for "3.0" strtoll stopped at the point, while strtod consumes
    // it all.
    const double real = std::strtod(text.c_str(), &end);
    // The limits lie just inside the 64-bit range, so the cast below is defined; the negated test
    // also rejects NaN.
    if (errno == ERANGE || *end != '\0' || !(real > -9.2e18 && real < 9.2e18)) return false;
    *value = static_cast<long long>(real);
    return true;
}
}  // namespace

bool read(const BoolKey& key) {
    return store()->getBoolForKey(key.name, key.defaultValue);
}
int read(const IntKey& key) {
    // A key never written is normal and returns its default without a log line.
    if (!store()->hasKey(key.name)) return key.defaultValue;
    const std::string text = store()->getStringForKey(key.name);
    long long low = 0;
    long long high = 0;
    boundsOf(key, &low, &high);
    long long value = 0;
    // For Unlock1, bounded 0..9, a stored "12" is logged and reads as 0.
    if (parseWhole(text, &value) && value >= low && value <= high) return static_cast<int>(value);
    engine::log("settings: \"%s\" holds \"%s\", outside %lld..%lld; read as %d", key.name, text.c_str(), low,
                high, key.defaultValue);
    return key.defaultValue;
}
float read(const FloatKey& key) {
    return store()->getFloatForKey(key.name, key.defaultValue);
}

void write(const BoolKey& key, bool value) {
    store()->setBoolForKey(key.name, value);
}
void write(const IntKey& key, int value) {
    // Bounds are not checked on writing; a value outside them is stored but later reads as the
    // default.
    store()->setIntegerForKey(key.name, value);
}
void write(const FloatKey& key, float value) {
    store()->setFloatForKey(key.name, value);
}

namespace {
int g_batchDepth = 0;
bool g_flushWaiting = false;
}  // namespace

void flush() {
    if (g_batchDepth > 0) {
        g_flushWaiting = true;
        return;
    }
    store()->flush();
}

Batch::Batch() {
    ++g_batchDepth;
}

Batch::~Batch() {
    // An inner batch ending takes the depth from 2 to 1 and leaves the flush waiting. If nothing
    // asked for a flush, none happens.
    if (--g_batchDepth > 0 || !g_flushWaiting) return;
    g_flushWaiting = false;
    store()->flush();
}

}  // namespace FyPrefs
