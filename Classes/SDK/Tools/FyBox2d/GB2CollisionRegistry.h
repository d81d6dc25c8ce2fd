#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GB2ContactCallback.h"

class b2Contact;

namespace gbox2d {

class GB2Collision;
class GB2Node;

// The phases of a contact, in the order of their key texts "begin", "end", "pre", "post".
enum class GB2ContactPhase { Begin = 0, End = 1, Pre = 2, Post = 3 };

// Contact handlers by key "<Self>::<phase>ContactWith<Other>", where Self and Other are the
// nodes' nameForObject() and phase is "begin", "end", "pre" or "post". Actors register their
// handlers from static initialisers, so the registry must be usable before main().
class GB2CollisionRegistry {
public:
    static GB2CollisionRegistry* sharedInstance();

    // Takes ownership of `callback`; a later registration of the same key replaces the earlier.
    bool registerCollision(const char* key, GB2ContactCallbackBase* callback);
    // Forgets the key's handler (the callback itself stays owned by the registry).
    void unregisterCollision(const char* key) {
        m_callbacks.erase(std::string(key ? key : ""));
        ++m_generation;
    }
    // Calls the handler registered for (self, phase, other), if any; nothing when a node is null.
    void callCollision(GB2Node* self, GB2Node* other, GB2Collision* collision, const char* phase);

    // The listener's way in: calls the handlers of both sides of `contact` (A's, then B's) for
    // `phase`. A contact's handlers are resolved once, at its first event, and kept for its
    // later ones until it ends (or a registration changes); no key is searched on the way.
    void dispatch(b2Contact* contact, GB2Node* a, GB2Node* b, GB2Collision* collision, GB2ContactPhase phase);
    // Forgets what contacts resolved to (their world went away without ending them).
    void forgetContacts();
    // How many keys have been searched so far (for tests).
    unsigned long resolutionCount() const { return m_resolutions; }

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

    // What one contact resolved to: per phase, the handler of A against B and of B against A.
    struct ContactHandlers {
        const b2Contact* contact = nullptr;  // null: a free slot; kTombstone: a freed one
        GB2Node* a = nullptr;
        GB2Node* b = nullptr;
        unsigned long generation = 0;
        GB2ContactCallbackBase* aToB[4] = {};
        GB2ContactCallbackBase* bToA[4] = {};
    };
    ContactHandlers& handlersFor(const b2Contact* contact, GB2Node* a, GB2Node* b);
    void forgetContact(const b2Contact* contact);
    void growContacts();
    size_t slotOf(const b2Contact* contact) const;

    std::map<std::string, GB2ContactCallbackBase*, KeyOrder> m_callbacks;
    // Bumped by every change of the handlers, so that what contacts resolved to is redone.
    unsigned long m_generation = 1;
    // Open addressing by the contact's address; it keeps its size, so that contacts beginning
    // and ending in play take nothing from the heap.
    std::vector<ContactHandlers> m_contacts;
    size_t m_contactsUsed = 0;  // live and freed slots
    unsigned long m_resolutions = 0;
    // Every callback ever registered, kept for the life of the process: a replaced handler
    // may still be running when it is replaced.
    std::vector<std::unique_ptr<GB2ContactCallbackBase>> m_owned;
    unsigned long m_lookups = 0;
};

}  // namespace gbox2d
