#pragma once

#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// An ordered list of objects; it holds a reference to each.
class Array : public Ref {
public:
    static Array* create();
    static Array* createWithCapacity(unsigned capacity);
    ~Array() override;

    void addObject(Ref* object);
    void insertObject(Ref* object, unsigned index);
    void removeObject(Ref* object);  // the first occurrence
    void removeObjectAtIndex(unsigned index);
    void removeAllObjects();
    Ref* objectAtIndex(unsigned index) const;  // null out of range
    Ref* lastObject() const;
    Ref* randomObject() const;
    bool containsObject(const Ref* object) const;
    int indexOfObject(const Ref* object) const;  // -1 when absent
    unsigned count() const { return static_cast<unsigned>(m_objects.size()); }

    const std::vector<Ref*>& data() const { return m_objects; }
    std::vector<Ref*>::const_iterator begin() const { return m_objects.begin(); }
    std::vector<Ref*>::const_iterator end() const { return m_objects.end(); }

private:
    Array() = default;
    std::vector<Ref*> m_objects;
};

}  // namespace engine
