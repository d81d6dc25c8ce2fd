/*
 * Keeps an ordered list of reference-counted objects, taking one reference per entry when it is
 * added and giving it back when it is removed. The same object may appear several times, with a
 * reference for each place. Removal changes the list before it releases, so code run by an
 * object's destruction doesn't find the dying entry. Null objects and indexes out of range are
 * ignored.
 */
#include "engine/base/Array.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

Array* Array::create() {
    return static_cast<Array*>((new Array())->autorelease());
}

Array* Array::createWithCapacity(unsigned capacity) {
    Array* array = create();
    array->m_objects.reserve(capacity);
    return array;
}

Array::~Array() {
    removeAllObjects();
}

void Array::addObject(Ref* object) {
    if (!object) return;
    object->retain();
    m_objects.push_back(object);
}

void Array::insertObject(Ref* object, unsigned index) {
    // An index equal to the size is allowed and appends.
    if (!object || index > m_objects.size()) return;
    object->retain();
    m_objects.insert(m_objects.begin() + index, object);
}

void Array::removeObject(Ref* object) {
    // Compares pointers, not contents.
    auto it = std::find(m_objects.begin(), m_objects.end(), object);
    if (it == m_objects.end()) return;
    m_objects.erase(it);
    object->release();
}

void Array::removeObjectAtIndex(unsigned index) {
    if (index >= m_objects.size()) return;
    Ref* object = m_objects[index];
    m_objects.erase(m_objects.begin() + index);
    object->release();
}

void Array::removeAllObjects() {
    std::vector<Ref*> old;
    // Emptied by a swap first, so a destructor that reaches back into this array sees it empty and
    // can't upset the loop.
    old.swap(m_objects);
    for (Ref* object : old) object->release();
}

Ref* Array::objectAtIndex(unsigned index) const {
    return index < m_objects.size() ? m_objects[index] : nullptr;
}

Ref* Array::lastObject() const {
    return m_objects.empty() ? nullptr : m_objects.back();
}

Ref* Array::randomObject() const {
    if (m_objects.empty()) return nullptr;
    // lrand48 never returns a negative number, so the remainder is a valid index.
    return m_objects[static_cast<size_t>(lrand48()) % m_objects.size()];
}

bool Array::containsObject(const Ref* object) const {
    return indexOfObject(object) >= 0;
}

int Array::indexOfObject(const Ref* object) const {
    auto it = std::find(m_objects.begin(), m_objects.end(), object);
    return it == m_objects.end() ? -1 : static_cast<int>(it - m_objects.begin());
}

}  // namespace engine
