/*
 * Forwards each typed read or write to the engine's settings store under the key's name. A read
 * also passes the key's own default; a write does not flush, so a caller that needs the value to
 * survive a crash calls flush() afterwards.
 */
#include "data/FyPreferenceKeys.h"

#include "engine/platform/UserDefault.h"

namespace FyPrefs {

namespace {
engine::UserDefault* store() {
    return engine::UserDefault::getInstance();
}
}  // namespace

bool read(const BoolKey& key) {
    return store()->getBoolForKey(key.name, key.defaultValue);
}
int read(const IntKey& key) {
    return store()->getIntegerForKey(key.name, key.defaultValue);
}
float read(const FloatKey& key) {
    return store()->getFloatForKey(key.name, key.defaultValue);
}

void write(const BoolKey& key, bool value) {
    store()->setBoolForKey(key.name, value);
}
void write(const IntKey& key, int value) {
    store()->setIntegerForKey(key.name, value);
}
void write(const FloatKey& key, float value) {
    store()->setFloatForKey(key.name, value);
}

void flush() {
    store()->flush();
}

}  // namespace FyPrefs
