#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class InputObserver;
class Touch;
class TouchDelegate;

// Hands touches to handlers: targeted handlers first, then multi-touch handlers; within each
// kind lower priority numbers first, and among equal priorities the one registered later
// first. A targeted handler that claims a touch and swallows hides that touch from every
// handler after it. Registering or removing handlers while dispatching is safe: the change
// takes effect once the current dispatch is over. A handler that is a Ref is retained while
// registered.
class TouchDispatcher : public Ref {
public:
    TouchDispatcher();
    ~TouchDispatcher() override;

    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void addStandardDelegate(TouchDelegate* delegate, int priority);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    // A new priority; among equal priorities the handler keeps its place by registration time.
    void setPriority(int priority, TouchDelegate* delegate);
    // Whether the delegate is registered, counting changes still waiting for a dispatch to end.
    bool isRegistered(const TouchDelegate* delegate) const;

    void setDispatchEvents(bool dispatch);
    bool isDispatchEvents() const;

    // The targeted handlers in the order a new touch is offered to them, into `out`.
    void targetedDelegates(std::vector<TouchDelegate*>& out) const;
    // Runs when a touch begins, before any handler hears it.
    void setTouchBeganListener(std::function<void()> listener) { m_touchBegan = std::move(listener); }

    // Told of every touch set before the handlers (a replay's recorder); not owned.
    void setObserver(InputObserver* observer) { m_observer = observer; }

    void touchesBegan(const std::vector<Touch*>& touches);
    void touchesMoved(const std::vector<Touch*>& touches);
    void touchesEnded(const std::vector<Touch*>& touches);
    void touchesCancelled(const std::vector<Touch*>& touches);
    // Offers a wheel turn to the targeted handlers in order until one takes it; whether one did.
    bool mouseWheel(const Vec2& location, const Vec2& notches);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    InputObserver* m_observer = nullptr;
    std::function<void()> m_touchBegan;
};

}  // namespace engine
