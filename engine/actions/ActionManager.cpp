#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// The actions of one node. A removed action leaves a null slot while the manager is
// updating, so that indices stay valid under the action that is stepping.
struct TargetActions {
    Node* target = nullptr;
    std::vector<Action*> actions;
    // How many of `actions` were there when the frame began; later ones wait for the next.
    size_t runnable = 0;

    unsigned liveCount() const {
        return static_cast<unsigned>(
            std::count_if(actions.begin(), actions.end(), [](Action* a) { return a; }));
    }
};

}  // namespace

struct ActionManager::Impl {
    std::vector<TargetActions*> targets;  // in order of first action
    std::unordered_map<const Node*, TargetActions*> byNode;
    // Paused is a state of the node, kept whether or not it has actions.
    std::unordered_set<const Node*> paused;
    // Actions and targets dropped during an update, released when it is over.
    std::vector<Ref*> deferredReleases;
    bool updating = false;
    // Set between `beginFrame` and the frame's update: the runnable counts are already taken.
    bool frameBegun = false;

    bool isPaused(const Node* node) const { return paused.count(node) != 0; }

    void markRunnable() {
        for (TargetActions* entry : targets) entry->runnable = entry->actions.size();
    }

    TargetActions* find(const Node* node) const {
        auto it = byNode.find(node);
        return it == byNode.end() ? nullptr : it->second;
    }

    void releaseLater(Ref* object) {
        if (updating) {
            deferredReleases.push_back(object);
        } else {
            object->release();
        }
    }

    void removeSlot(TargetActions* entry, size_t index) {
        Action* action = entry->actions[index];
        if (!action) return;
        entry->actions[index] = nullptr;
        releaseLater(action);
        if (!updating) compact();
    }

    // Drops empty slots and nodes without actions. Releases happen after the lists are
    // consistent, since releasing a node may run its destructor, which may call back in here.
    void compact() {
        std::vector<Ref*> toRelease;
        toRelease.swap(deferredReleases);
        for (TargetActions* entry : targets) {
            auto& list = entry->actions;
            // Slots dropped from among the runnable ones shorten the runnable count too.
            size_t runnable = std::min(entry->runnable, list.size());
            entry->runnable -= static_cast<size_t>(
                std::count(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(runnable), nullptr));
            list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        }
        auto keep = std::stable_partition(targets.begin(), targets.end(),
                                          [](const TargetActions* e) { return !e->actions.empty(); });
        for (auto it = keep; it != targets.end(); ++it) {
            byNode.erase((*it)->target);
            toRelease.push_back((*it)->target);
            delete *it;
        }
        targets.erase(keep, targets.end());
        for (Ref* object : toRelease) object->release();
    }

    void stepTarget(TargetActions* entry, float dt) {
        for (size_t i = 0; i < entry->runnable && !isPaused(entry->target); ++i) {
            Action* action = entry->actions[i];
            if (!action) continue;
            action->step(dt);
            // The step may have removed the action (or every action of the node).
            if (entry->actions[i] != action) continue;
            if (action->isDone()) {
                action->stop();
                if (entry->actions[i] == action) removeSlot(entry, i);
            }
        }
    }
};

ActionManager::ActionManager() : m_impl(std::make_unique<Impl>()) {}

ActionManager::~ActionManager() {
    m_impl->updating = false;
    removeAllActions();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    ENGINE_ASSERT(action != nullptr && target != nullptr, "Argument must be non-nil");
    if (!action || !target) return;
    TargetActions* entry = m_impl->find(target);
    if (!entry) {
        entry = new TargetActions();
        entry->target = target;
        // The flag only sets the state of a node without actions; a node paused earlier stays
        // paused whatever the flag says.
        if (paused) m_impl->paused.insert(target);
        target->retain();
        m_impl->targets.push_back(entry);
        m_impl->byNode[target] = entry;
    }
    if (std::find(entry->actions.begin(), entry->actions.end(), action) != entry->actions.end()) {
        ENGINE_ASSERT(false, "action already running");
        return;
    }
    action->retain();
    entry->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAllActions() {
    std::vector<Node*> nodes;
    for (TargetActions* entry : m_impl->targets) nodes.push_back(entry->target);
    for (Node* node : nodes) removeAllActionsFromTarget(node);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    TargetActions* entry = m_impl->find(target);
    if (!entry) return;
    bool wasUpdating = m_impl->updating;
    // Hold the releases until every slot is cleared, whatever the releases run.
    m_impl->updating = true;
    for (size_t i = 0; i < entry->actions.size(); ++i) m_impl->removeSlot(entry, i);
    m_impl->updating = wasUpdating;
    if (!wasUpdating) m_impl->compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // Looked up by identity only: an action that has already gone is never touched.
    for (TargetActions* entry : m_impl->targets) {
        auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
        if (it != entry->actions.end()) {
            m_impl->removeSlot(entry, static_cast<size_t>(it - entry->actions.begin()));
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    ENGINE_ASSERT(tag != kActionTagInvalid, "Invalid tag");
    TargetActions* entry = m_impl->find(target);
    if (!entry) return;
    for (size_t i = 0; i < entry->actions.size(); ++i) {
        Action* action = entry->actions[i];
        if (action && action->getTag() == tag) {
            m_impl->removeSlot(entry, i);
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    TargetActions* entry = m_impl->find(target);
    if (!entry) return nullptr;
    for (Action* action : entry->actions) {
        if (action && action->getTag() == tag) return action;
    }
    return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    TargetActions* entry = m_impl->find(target);
    return entry ? entry->liveCount() : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (target) m_impl->paused.insert(target);
}

void ActionManager::resumeTarget(Node* target) {
    m_impl->paused.erase(target);
}

bool ActionManager::isTargetPaused(const Node* target) const {
    return m_impl->isPaused(target);
}

void ActionManager::forgetPausedState(const Node* target) {
    m_impl->paused.erase(target);
}

void ActionManager::beginFrame() {
    if (m_impl->updating) return;
    m_impl->markRunnable();
    m_impl->frameBegun = true;
}

void ActionManager::update(float dt) {
    if (m_impl->updating) return;
    m_impl->updating = true;
    // What is added after the frame began waits for the next frame.
    if (!m_impl->frameBegun) m_impl->markRunnable();
    m_impl->frameBegun = false;
    const size_t count = m_impl->targets.size();
    for (size_t i = 0; i < count; ++i) {
        TargetActions* entry = m_impl->targets[i];
        if (!m_impl->isPaused(entry->target)) m_impl->stepTarget(entry, dt);
    }
    m_impl->updating = false;
    m_impl->compact();
}

}  // namespace engine
