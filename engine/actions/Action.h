#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

constexpr int kActionTagInvalid = -1;

// Something a node does over time. The action manager calls `step(dt)` each frame after
// `startWithTarget`, until `isDone()`; then it calls `stop()` and drops the action. An action
// removed before its end (stopAction, cleanup) is dropped without `stop()`, so it leaves the
// node as it is at that moment.
class Action : public Ref {
public:
    ~Action() override;

    virtual bool isDone() const;
    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual void step(float dt);
    // Progress in [0, 1] for timed actions.
    virtual void update(float time);
    // A fresh copy that has not started, autoreleased like the objects `create` makes.
    virtual Action* clone() const = 0;
    // The opposite action (a fresh autoreleased copy); null where there is none.
    virtual Action* reverse() const;

    Node* getTarget() const { return m_target; }
    Node* getOriginalTarget() const { return m_originalTarget; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // Never done, so the manager need not ask each frame.
    bool runsForever() const { return m_runsForever; }

protected:
    Action() = default;
    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;
    int m_tag = kActionTagInvalid;
    bool m_runsForever = false;
};

// An action with a duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override;

protected:
    float m_duration = 0.0f;
};

}  // namespace engine
