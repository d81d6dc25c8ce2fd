#pragma once

#include <memory>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

// Runs the actions of every node, once per frame after the scheduler. A running action
// retains its target; an action that finishes is stopped and released. Adding or removing
// actions from inside an action's step is safe; an action added while the manager runs its
// frame first steps in the next frame. Nodes run in the order they got their first action,
// and a node's actions in the order they were added.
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

    void update(float dt);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
