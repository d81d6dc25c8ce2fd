#pragma once

namespace gbox2d {

class GB2Collision;
class GB2Node;

class GB2ContactCallbackBase {
public:
    virtual ~GB2ContactCallbackBase() = default;
    virtual void collide(GB2Node* self, GB2Node* other, GB2Collision* collision) = 0;
};

// Calls a member function of T on the node the contact is reported for. A node that is not
// a T (a handler registered under the wrong class name) is ignored.
template <class T>
class GB2ContactCallback : public GB2ContactCallbackBase {
public:
    using Handler = void (T::*)(GB2Node* other, GB2Collision* collision);

    explicit GB2ContactCallback(Handler handler) : m_handler(handler) {}

    void collide(GB2Node* self, GB2Node* other, GB2Collision* collision) override {
        if (T* target = dynamic_cast<T*>(self)) (target->*m_handler)(other, collision);
    }

private:
    Handler m_handler;
};

}  // namespace gbox2d
