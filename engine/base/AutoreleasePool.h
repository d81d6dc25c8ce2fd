#pragma once

#include <cstddef>
#include <vector>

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

    void addObject(Ref* object);
    // Releases every held reference; objects autoreleased while clearing wait for the next clear.
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return m_objects.size(); }

private:
    std::vector<Ref*> m_objects;
    std::vector<Ref*> m_drainList;  // what clear() is releasing; empty between clears
    bool m_draining = false;
};

}  // namespace engine
