#pragma once

#include <cstddef>

#include "engine/base/ReleaseList.h"

namespace engine {

class Ref;

// Holds one reference of each autoreleased object until `clear()`, which the director
// calls at the end of every frame.
class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();
    // What is still waiting at program exit is released too, so nothing made by create()
    // outlives the program unaccounted for.
    ~AutoreleasePool();

    void addObject(Ref* object) { m_objects.add(object); }
    // Releases every held reference; objects autoreleased while clearing wait for the next clear.
    void clear() { m_objects.releaseAdded(); }
    bool contains(const Ref* object) const { return m_objects.contains(object); }
    std::size_t size() const { return m_objects.size(); }

private:
    ReleaseList m_objects;
};

}  // namespace engine
