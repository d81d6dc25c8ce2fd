#pragma once

#include <memory>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

// Runs the actions of every node, once per frame after the scheduler. A running action
// retains its target; an action that finishes is stopped and released. Adding or removing
// actions from inside an action's step is safe. Nodes run in the order they got their first
// action, and a node's actions in the order they were added.
//
// One frame clock for actions and timers: an action added before a frame begins (a touch)
// first steps in that frame; one added once the frame has begun (a per-frame update, a timer,
// a physics contact, another action's callback, a scene entering) first steps in the next.
// So an action of d seconds steps round(d × 60) times and ends on the frame a one-shot timer
// of d armed at the same moment fires.
//
// Paused is a state of the node, whether or not it has actions: actions added to a paused
// node wait for `resumeTarget`, and the state outlives the node's last action.
class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    unsigned numberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;
    // Drops the paused state of a node that is going away, so that a later node at the same
    // address does not start paused.
    void forgetPausedState(const Node* target);

    // Marks the start of a frame (the director calls it before the scheduler runs): only the
    // actions there now step in this frame's update.
    void beginFrame();
    void update(float dt);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
