#include "GB2CollisionRegistry.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>

#include "GB2Node.h"
#include "engine/base/Log.h"

namespace gbox2d {

GB2CollisionRegistry* GB2CollisionRegistry::sharedInstance() {
    // Never destroyed: handlers may be looked up while other statics are torn down.
    static GB2CollisionRegistry* instance = new GB2CollisionRegistry();
    return instance;
}

bool GB2CollisionRegistry::registerCollision(const char* key, GB2ContactCallbackBase* callback) {
    if (!key || !callback) return false;
    engine::log("registering %s as %i", key, static_cast<int>(reinterpret_cast<intptr_t>(callback)));
    bool owned = false;
    for (const auto& kept : m_owned) owned = owned || kept.get() == callback;
    if (!owned) m_owned.emplace_back(callback);
    m_callbacks[key] = callback;
    m_resolved.clear();
    return true;
}

namespace {
std::string keyForNames(const char* self, const char* phase, const char* other) {
    char key[256];
    std::snprintf(key, sizeof key, "%s::%sContactWith%s", self, phase, other);
    return key;
}
}  // namespace

std::string GB2CollisionRegistry::keyFor(const GB2Node* self, const char* phase, const GB2Node* other) {
    return keyForNames(self->nameForObject(), phase, other->nameForObject());
}

size_t GB2CollisionRegistry::NamesHash::operator()(const NamesKey& k) const {
    std::hash<const void*> h;
    return h(k.self) ^ (h(k.phase) * 31u) ^ (h(k.other) * 1000003u);
}

GB2ContactCallbackBase* GB2CollisionRegistry::resolve(const char* self, const char* phase,
                                                      const char* other) {
    const NamesKey names{self, phase, other};
    auto it = m_resolved.find(names);
    if (it != m_resolved.end() && it->second.self == self && it->second.phase == phase &&
        it->second.other == other) {
        return it->second.callback;
    }
    auto found = m_callbacks.find(keyForNames(self, phase, other));
    Resolved& resolved = m_resolved[names];
    resolved.self = self;
    resolved.phase = phase;
    resolved.other = other;
    resolved.callback = found == m_callbacks.end() ? nullptr : found->second;
    return resolved.callback;
}

void GB2CollisionRegistry::callCollision(GB2Node* self, GB2Node* other, GB2Collision* collision,
                                         const char* phase) {
    if (!self || !other || !phase) return;
    ++m_lookups;
    if (GB2ContactCallbackBase* callback = resolve(self->nameForObject(), phase, other->nameForObject())) {
        callback->collide(self, other, collision);
    }
}

}  // namespace gbox2d
