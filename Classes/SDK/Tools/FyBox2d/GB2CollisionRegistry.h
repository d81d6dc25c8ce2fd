#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GB2ContactCallback.h"

namespace gbox2d {

class GB2Collision;
class GB2Node;

// Contact handlers by key "<Self>::<phase>ContactWith<Other>", where Self and Other are the
// nodes' nameForObject() and phase is "begin", "end", "pre" or "post". Actors register their
// handlers from static initialisers, so the registry must be usable before main().
class GB2CollisionRegistry {
public:
    static GB2CollisionRegistry* sharedInstance();

    // Takes ownership of `callback`; a later registration of the same key replaces the earlier.
    bool registerCollision(const char* key, GB2ContactCallbackBase* callback);
    // Forgets the key's handler (the callback itself stays owned by the registry).
    void unregisterCollision(const char* key) { m_callbacks.erase(std::string(key ? key : "")); }
    // Calls the handler registered for (self, phase, other), if any; nothing when a node is null.
    void callCollision(GB2Node* self, GB2Node* other, GB2Collision* collision, const char* phase);

    // The key a contact between the two nodes is looked up under.
    static std::string keyFor(const GB2Node* self, const char* phase, const GB2Node* other);
    bool hasCollision(const std::string& key) const { return m_callbacks.count(key) != 0; }
    // How many keys have been looked up so far (for diagnostics and tests).
    unsigned long lookupCount() const { return m_lookups; }

private:
    GB2CollisionRegistry() = default;

    // A key as its three parts, compared with stored keys as if joined, so that a contact finds
    // its handler without building the key.
    struct KeyParts {
        const char* self;
        const char* phase;
        const char* other;
    };
    struct KeyOrder {
        using is_transparent = void;
        bool operator()(const std::string& a, const std::string& b) const { return a < b; }
        bool operator()(const std::string& key, const KeyParts& parts) const;
        bool operator()(const KeyParts& parts, const std::string& key) const;
    };
    GB2ContactCallbackBase* resolve(const char* self, const char* phase, const char* other);

    std::map<std::string, GB2ContactCallbackBase*, KeyOrder> m_callbacks;
    // Every callback ever registered, kept for the life of the process: a replaced handler
    // may still be running when it is replaced.
    std::vector<std::unique_ptr<GB2ContactCallbackBase>> m_owned;
    unsigned long m_lookups = 0;
};

}  // namespace gbox2d
