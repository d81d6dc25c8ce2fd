#include "engine/base/AutoreleasePool.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

AutoreleasePool* AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return &pool;
}

AutoreleasePool::~AutoreleasePool() {
    clear();
}

void AutoreleasePool::addObject(Ref* object) {
    m_objects.push_back(object);
}

void AutoreleasePool::clear() {
    // A release that clears the pool again drains into a list of its own.
    if (m_draining) {
        std::vector<Ref*> nested;
        nested.swap(m_objects);
        for (Ref* object : nested) object->release();
        return;
    }
    // The two lists trade places every frame, so both keep their capacity and a steady frame
    // autoreleases without growing either.
    m_drainList.swap(m_objects);
    m_draining = true;
    for (Ref* object : m_drainList) object->release();
    m_draining = false;
    m_drainList.clear();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

}  // namespace engine
