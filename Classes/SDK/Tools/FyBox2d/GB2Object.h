#pragma once

namespace gbox2d {

// Anything that takes part in contacts: its class name routes the contact to a handler.
class GB2Object {
public:
    virtual ~GB2Object() = default;
    virtual const char* nameForObject() const = 0;
};

}  // namespace gbox2d
