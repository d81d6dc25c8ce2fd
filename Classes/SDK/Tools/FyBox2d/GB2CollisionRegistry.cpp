/*
 * Maps text keys to contact handlers and calls them for pairs of touching nodes. callCollision
 * searches the map at each call, whereas dispatch keeps the handlers found for a contact in a hash
 * table keyed by the contact's address. Each registration or removal raises m_generation, and a
 * table entry with an older generation is resolved again at its next event. An End event frees the
 * contact's entry once its handlers have run.
 */
#include "GB2CollisionRegistry.h"

#include <cstdint>
#include <cstdio>

#include "GB2Node.h"

namespace gbox2d {

GB2CollisionRegistry* GB2CollisionRegistry::sharedInstance() {
    // Never destroyed: handlers may be looked up while other statics are torn down.
    static GB2CollisionRegistry* instance = new GB2CollisionRegistry();
    return instance;
}

bool GB2CollisionRegistry::registerCollision(const char* key, GB2ContactCallbackBase* callback) {
    // On false the registry has not taken ownership, so the callback still belongs to the caller.
    if (!key || !callback) return false;
    bool owned = false;
    // One callback may serve several keys but must be owned once, or it would be deleted twice.
    for (const auto& kept : m_owned) owned = owned || kept.get() == callback;
    if (!owned) m_owned.emplace_back(callback);
    m_callbacks[key] = callback;
    ++m_generation;
    return true;
}

namespace {
std::string keyForNames(const char* self, const char* phase, const char* other) {
    char key[256];
    // Player, begin and Ball give "Player::beginContactWithBall".
    std::snprintf(key, sizeof key, "%s::%sContactWith%s", self, phase, other);
    return key;
}
}  // namespace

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
            // Compared as unsigned bytes, the order std::string uses for the stored keys. With
            // another order for names beyond ASCII, the search could walk past an existing key.
            const auto k = static_cast<unsigned char>(key[at]), p = static_cast<unsigned char>(*c);
            if (k != p) return k < p ? -1 : 1;
        }
    }
    // All parts matched; a key with characters left over sorts after them.
    return at == key.size() ? 0 : 1;
}
}  // namespace

bool GB2CollisionRegistry::KeyOrder::operator()(const std::string& key, const KeyParts& parts) const {
    return compareWithParts(key, parts.self, parts.phase, parts.other) < 0;
}

bool GB2CollisionRegistry::KeyOrder::operator()(const KeyParts& parts, const std::string& key) const {
    // The mirror of the other overload: the parts come before the key when the key compares
    // greater. A key equal to the parts is less in neither direction, which is how the map
    // recognises a match.
    return compareWithParts(key, parts.self, parts.phase, parts.other) > 0;
}

GB2ContactCallbackBase* GB2CollisionRegistry::resolve(const char* self, const char* phase,
                                                      const char* other) {
    ++m_resolutions;
    auto found = m_callbacks.find(KeyParts{self, phase, other});
    return found == m_callbacks.end() ? nullptr : found->second;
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

namespace gbox2d {

namespace {
// Indexed by GB2ContactPhase, so the order must stay that of the enum.
const char* const kPhaseNames[4] = {"begin", "end", "pre", "post"};
// A freed slot: searches go on past it, a new contact may take it.
const b2Contact* const kTombstone = reinterpret_cast<const b2Contact*>(uintptr_t{1});
}  // namespace

size_t GB2CollisionRegistry::slotOf(const b2Contact* contact) const {
    // Contacts come from Box2D's block allocator, 8-byte aligned: the low bits say nothing.
    const auto bits = reinterpret_cast<uintptr_t>(contact) >> 3;
    // The mask stands in for a modulo and needs a power-of-two size. The table must not be empty
    // here, as size - 1 would wrap round; callers see to that.
    return static_cast<size_t>(bits * 0x9E3779B97F4A7C15ull) & (m_contacts.size() - 1);
}

// Rebuilds the table without its freed slots, so it may keep its size and just be tidied. The size
// is doubled from 64 until at most a quarter is live: 10 live entries need 40 and stay at 64,
// while 40 need 160 and get 256.
void GB2CollisionRegistry::growContacts() {
    std::vector<ContactHandlers> old;
    old.swap(m_contacts);
    size_t live = 0;
    for (const ContactHandlers& entry : old) live += entry.contact && entry.contact != kTombstone;
    size_t size = 64;
    while (size < live * 4) size *= 2;
    m_contacts.assign(size, ContactHandlers{});
    m_contactsUsed = 0;
    for (const ContactHandlers& entry : old) {
        if (!entry.contact || entry.contact == kTombstone) continue;
        size_t slot = slotOf(entry.contact);
        while (m_contacts[slot].contact) slot = (slot + 1) & (m_contacts.size() - 1);
        m_contacts[slot] = entry;
        ++m_contactsUsed;
    }
}

GB2CollisionRegistry::ContactHandlers& GB2CollisionRegistry::handlersFor(const b2Contact* contact, GB2Node* a,
                                                                         GB2Node* b) {
    // Growing at half full guarantees an empty slot, without which the probing loop below might
    // never end. An empty table passes the test too (0 >= 0) and gets its first 64 slots.
    if (m_contactsUsed * 2 >= m_contacts.size()) growContacts();
    size_t slot = slotOf(contact);
    size_t freed = m_contacts.size();
    while (m_contacts[slot].contact && m_contacts[slot].contact != contact) {
        // The first freed slot is only remembered: the contact may still sit further along, and
        // taking the slot at once could store it twice.
        if (m_contacts[slot].contact == kTombstone && freed == m_contacts.size()) freed = slot;
        slot = (slot + 1) & (m_contacts.size() - 1);
    }
    ContactHandlers* entry = &m_contacts[slot];
    if (!entry->contact) {
        if (freed != m_contacts.size()) {
            // A freed slot is already counted in m_contactsUsed, so reusing it does not raise the
            // count.
            entry = &m_contacts[freed];
        } else {
            ++m_contactsUsed;
        }
        entry->contact = contact;
        // m_generation starts at 1, so 0 forces the handlers to be resolved below.
        entry->generation = 0;
    }
    // The nodes are compared as well, so an entry kept for other nodes at the same address is not
    // used. Missing handlers are stored as null and not searched for again.
    if (entry->generation != m_generation || entry->a != a || entry->b != b) {
        entry->a = a;
        entry->b = b;
        entry->generation = m_generation;
        const char* nameA = a->nameForObject();
        const char* nameB = b->nameForObject();
        for (int phase = 0; phase < 4; ++phase) {
            entry->aToB[phase] = resolve(nameA, kPhaseNames[phase], nameB);
            entry->bToA[phase] = resolve(nameB, kPhaseNames[phase], nameA);
        }
    }
    return *entry;
}

void GB2CollisionRegistry::forgetContact(const b2Contact* contact) {
    if (m_contacts.empty()) return;
    size_t slot = slotOf(contact);
    while (m_contacts[slot].contact) {
        if (m_contacts[slot].contact == contact) {
            m_contacts[slot] = ContactHandlers{};
            // Marked as freed instead of emptied, because an empty slot would end the search for
            // contacts that were placed beyond it.
            m_contacts[slot].contact = kTombstone;
            return;
        }
        slot = (slot + 1) & (m_contacts.size() - 1);
    }
}

void GB2CollisionRegistry::forgetContacts() {
    // Emptying every slot at once breaks no search, so no freed marks are needed; the table keeps
    // its size.
    for (ContactHandlers& entry : m_contacts) entry = ContactHandlers{};
    m_contactsUsed = 0;
}

void GB2CollisionRegistry::dispatch(b2Contact* contact, GB2Node* a, GB2Node* b, GB2Collision* collision,
                                    GB2ContactPhase phase) {
    if (!contact || !a || !b) return;
    const int index = static_cast<int>(phase);
    // Copied out: a handler may register another, or a contact begin, and the table move.
    GB2ContactCallbackBase* first;
    GB2ContactCallbackBase* second;
    {
        const ContactHandlers& handlers = handlersFor(contact, a, b);
        first = handlers.aToB[index];
        second = handlers.bToA[index];
    }
    // Counts both sides even when no key is searched. A contact with 22 events adds 44 lookups but
    // 8 resolutions, four phases for two sides, if no registration changes meanwhile.
    m_lookups += 2;
    if (first) first->collide(a, b, collision);
    if (second) second->collide(b, a, collision);
    // Box2D may reuse the address for a new contact, which must then resolve its own handlers.
    if (phase == GB2ContactPhase::End) forgetContact(contact);
}

}  // namespace gbox2d
