/*
 * Maps text keys to reference-counted objects and owns one reference per entry. A new value is
 * retained before the old one is released, and entries leave the map before their release, so a
 * destructor that looks back here doesn't find a dying object. The typed look-ups all go through
 * objectForKey and then check the kind.
 */
#include "engine/base/Dictionary.h"

#include "engine/base/Array.h"
#include "engine/base/Value.h"

namespace engine {

Dictionary* Dictionary::create() {
    return static_cast<Dictionary*>((new Dictionary())->autorelease());
}

Dictionary::~Dictionary() {
    removeAllObjects();
}

void Dictionary::setObject(Ref* object, const std::string& key) {
    if (!object) return;
    // Must come before the release below: storing the same object again under its key could
    // otherwise destroy it while the map still points to it.
    object->retain();
    auto it = m_objects.find(key);
    if (it != m_objects.end()) {
        Ref* old = it->second;
        it->second = object;
        old->release();
    } else {
        m_objects.emplace(key, object);
    }
}

void Dictionary::removeObjectForKey(const std::string& key) {
    auto it = m_objects.find(key);
    if (it == m_objects.end()) return;
    Ref* old = it->second;
    m_objects.erase(it);
    old->release();
}

void Dictionary::removeAllObjects() {
    std::map<std::string, Ref*> old;
    // The map is already empty when the releases run, so destructors may use it without disturbing
    // the loop.
    old.swap(m_objects);
    for (auto& entry : old) entry.second->release();
}

Ref* Dictionary::objectForKey(const std::string& key) const {
    auto it = m_objects.find(key);
    return it == m_objects.end() ? nullptr : it->second;
}

const String* Dictionary::valueForKey(const std::string& key) const {
    // dynamic_cast turns a null pointer into null, so a missing key needs no check of its own.
    return dynamic_cast<const String*>(objectForKey(key));
}

Dictionary* Dictionary::dictionaryForKey(const std::string& key) const {
    return dynamic_cast<Dictionary*>(objectForKey(key));
}

Array* Dictionary::arrayForKey(const std::string& key) const {
    return dynamic_cast<Array*>(objectForKey(key));
}

std::vector<std::string> Dictionary::allKeys() const {
    std::vector<std::string> keys;
    keys.reserve(m_objects.size());
    // The map is sorted, so the keys come out in ascending order.
    for (const auto& entry : m_objects) keys.push_back(entry.first);
    return keys;
}

}  // namespace engine
