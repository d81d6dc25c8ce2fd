#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class String;
class Array;

// Objects by text key, in key order; it holds a reference to each value.
class Dictionary : public Ref {
public:
    static Dictionary* create();
    ~Dictionary() override;

    void setObject(Ref* object, const std::string& key);
    void removeObjectForKey(const std::string& key);
    void removeAllObjects();
    Ref* objectForKey(const std::string& key) const;  // null when absent
    // Typed look-ups: null when absent or of another kind.
    const String* valueForKey(const std::string& key) const;
    Dictionary* dictionaryForKey(const std::string& key) const;
    Array* arrayForKey(const std::string& key) const;
    std::vector<std::string> allKeys() const;
    unsigned count() const { return static_cast<unsigned>(m_objects.size()); }

    const std::map<std::string, Ref*>& data() const { return m_objects; }

private:
    Dictionary() = default;
    std::map<std::string, Ref*> m_objects;
};

}  // namespace engine
