/*
 * Maps contact keys to handlers and calls the one that fits a reported contact. registerCollision
 * stores a callback twice over: as an owner in m_owned and as a plain pointer in m_callbacks.
 * callCollision takes the two nodes' names and the phase and searches the map through KeyOrder,
 * which compares the three parts with the stored text without joining them.
 */
#include "GB2CollisionRegistry.h"

#include <cstdio>

#include "GB2Node.h"

namespace gbox2d {

GB2CollisionRegistry* GB2CollisionRegistry::sharedInstance() {
    // Never destroyed: handlers may be looked up while other statics are torn down.
    static GB2CollisionRegistry* instance = new GB2CollisionRegistry();
    return instance;
}

bool GB2CollisionRegistry::registerCollision(const char* key, GB2ContactCallbackBase* callback) {
    if (!key || !callback) return false;
    bool owned = false;
    // One callback may serve several keys. It is owned once only, as a second unique_ptr to it
    // would delete it twice.
    for (const auto& kept : m_owned) owned = owned || kept.get() == callback;
    if (!owned) m_owned.emplace_back(callback);
    m_callbacks[key] = callback;
    return true;
}

namespace {
std::string keyForNames(const char* self, const char* phase, const char* other) {
    char key[256];
    std::snprintf(key, sizeof key, "%s::%sContactWith%s", self, phase, other);
    return key;
}
}  // namespace

// For nodes named "A" and "B" and phase "begin" this gives "A::beginContactWithB".
std::string GB2CollisionRegistry::keyFor(const GB2Node* self, const char* phase, const GB2Node* other) {
    return keyForNames(self->nameForObject(), phase, other->nameForObject());
}

namespace {
// Compares `key` with self + "::" + phase + "ContactWith" + other, as strcmp would compare it
// with that text joined: negative, zero or positive.
int compareWithParts(const std::string& key, const char* self, const char* phase, const char* other) {
    const char* pieces[] = {self, "::", phase, "ContactWith", other};
    size_t at = 0;
    for (const char* piece : pieces) {
        for (const char* c = piece; *c; ++c, ++at) {
            if (at == key.size()) return -1;  // the key is a prefix of the parts
            // Compared as unsigned, as std::string does. With signed chars, bytes above 127 would
            // sort differently from the map's own order and the search could miss a stored key.
            const auto k = static_cast<unsigned char>(key[at]), p = static_cast<unsigned char>(*c);
            if (k != p) return k < p ? -1 : 1;
        }
    }
    return at == key.size() ? 0 : 1;
}
}  // namespace

bool GB2CollisionRegistry::KeyOrder::operator()(const std::string& key, const KeyParts& parts) const {
    return compareWithParts(key, parts.self, parts.phase, parts.other) < 0;
}

// The mirror of the operator above: the parts come first when the key compares greater. The map
// takes a key as found when neither side comes first.
bool GB2CollisionRegistry::KeyOrder::operator()(const KeyParts& parts, const std::string& key) const {
    return compareWithParts(key, parts.self, parts.phase, parts.other) > 0;
}

GB2ContactCallbackBase* GB2CollisionRegistry::resolve(const char* self, const char* phase,
                                                      const char* other) {
    auto found = m_callbacks.find(KeyParts{self, phase, other});
    return found == m_callbacks.end() ? nullptr : found->second;
}

void GB2CollisionRegistry::callCollision(GB2Node* self, GB2Node* other, GB2Collision* collision,
                                         const char* phase) {
    if (!self || !other || !phase) return;
    // Counts lookups that find no handler too.
    ++m_lookups;
    if (GB2ContactCallbackBase* callback = resolve(self->nameForObject(), phase, other->nameForObject())) {
        callback->collide(self, other, collision);
    }
}

}  // namespace gbox2d
