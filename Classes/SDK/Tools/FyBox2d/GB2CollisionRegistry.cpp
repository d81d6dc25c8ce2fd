#include "GB2CollisionRegistry.h"

#include <cstdint>
#include <cstdio>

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
    return true;
}

std::string GB2CollisionRegistry::keyFor(const GB2Node* self, const char* phase, const GB2Node* other) {
    char key[256];
    std::snprintf(key, sizeof key, "%s::%sContactWith%s", self->nameForObject(), phase,
                  other->nameForObject());
    return key;
}

void GB2CollisionRegistry::callCollision(GB2Node* self, GB2Node* other, GB2Collision* collision,
                                         const char* phase) {
    if (!self || !other || !phase) return;
    ++m_lookups;
    auto it = m_callbacks.find(keyFor(self, phase, other));
    if (it != m_callbacks.end()) it->second->collide(self, other, collision);
}

}  // namespace gbox2d
