#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/base/RecycledPointerSet.h"
#include "engine/base/ReleaseList.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

constexpr size_t kActionsPerNode = 4;
// Made up front: a screen's busiest moments (a match's hit effects, a puppet's pose changes,
// the crowd's sixteen parts cheering a point) stay below this many nodes with actions at once,
// so none of them allocates.
constexpr size_t kWarmEntries = 96;

// The actions of one node. A removed action leaves a null slot while the manager is
// updating, so that indices stay valid under the action that is stepping.
struct TargetActions {
    // Null once the node has no actions left: the entry waits to be dropped from the list.
    Node* target = nullptr;
    std::vector<Action*> actions;
    // How many of `actions` were there when the frame began; later ones wait for the next.
    size_t runnable = 0;
    // Mirrors the manager's paused set, so that a frame asks no hash table per action.
    bool paused = false;
    // Some slot is null.
    bool hasHoles = false;
    // Got an action since the last frame began: its runnable count is taken at the next.
    bool grown = false;

    unsigned liveCount() const {
        return static_cast<unsigned>(
            std::count_if(actions.begin(), actions.end(), [](Action* a) { return a; }));
    }

    // Drops the null slots; those from among the runnable ones shorten the runnable count too.
    void dropHoles() {
        if (!hasHoles) return;
        const size_t runnableEnd = std::min(runnable, actions.size());
        runnable -= static_cast<size_t>(
            std::count(actions.begin(), actions.begin() + static_cast<std::ptrdiff_t>(runnableEnd), nullptr));
        actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
        hasHoles = false;
    }
};

}  // namespace

struct ActionManager::Impl {
    // In order of first action; entries of nodes that lost their actions stay until the next
    // sweep, so that removing many nodes one by one costs no more than removing them at once.
    std::vector<TargetActions*> targets;
    using ByNode = std::unordered_map<const Node*, TargetActions*>;
    ByNode byNode;
    // Entries and map nodes of nodes that lost their actions, kept for the next node that
    // gets one, so that actions coming and going in a steady frame allocate nothing.
    std::vector<TargetActions*> spareEntries;
    // Entries that got actions since the last frame began; only these change their runnable
    // count when the next one begins.
    std::vector<TargetActions*> grownEntries;
    std::vector<ByNode::node_type> spareMapNodes;
    // Paused is a state of the node, kept whether or not it has actions.
    RecycledPointerSet<Node> paused{kWarmEntries};
    // Actions and targets dropped, released once the lists are consistent again (during an
    // update, when it is over).
    ReleaseList releases;
    size_t emptyEntries = 0;
    bool holesDuringUpdate = false;
    bool updating = false;
    // Set between `beginFrame` and the frame's update: the runnable counts are already taken.
    bool frameBegun = false;

    Impl() {
        targets.reserve(kWarmEntries);
        grownEntries.reserve(kWarmEntries);
        spareEntries.reserve(kWarmEntries);
        spareMapNodes.reserve(kWarmEntries);
        releases.reserve(kWarmEntries);
        byNode.reserve(kWarmEntries);
        for (size_t i = 0; i < kWarmEntries; ++i) {
            auto* entry = new TargetActions();
            entry->actions.reserve(kActionsPerNode);
            spareEntries.push_back(entry);
            // A map node made under a key no node has (the entry's own address), kept aside.
            const auto* unused = reinterpret_cast<const Node*>(entry);
            byNode[unused] = nullptr;
            spareMapNodes.push_back(byNode.extract(unused));
        }
    }

    ~Impl() {
        for (TargetActions* entry : targets) delete entry;
        for (TargetActions* entry : spareEntries) delete entry;
    }

    TargetActions* newEntry(Node* target) {
        TargetActions* entry;
        if (spareEntries.empty()) {
            entry = new TargetActions();
            // Room for a few actions, as most nodes run that many: fewer growth steps.
            entry->actions.reserve(kActionsPerNode);
        } else {
            entry = spareEntries.back();
            spareEntries.pop_back();
        }
        entry->target = target;
        entry->runnable = 0;
        entry->hasHoles = false;
        entry->grown = false;
        targets.push_back(entry);
        if (spareMapNodes.empty()) {
            byNode[target] = entry;
        } else {
            ByNode::node_type node = std::move(spareMapNodes.back());
            spareMapNodes.pop_back();
            node.key() = target;
            node.mapped() = entry;
            byNode.insert(std::move(node));
        }
        return entry;
    }

    bool isPaused(const Node* node) const { return paused.contains(node); }

    void setPaused(const Node* node, bool value) {
        if (value) {
            paused.insert(node);
        } else {
            paused.erase(node);
        }
        if (TargetActions* entry = find(node)) entry->paused = value;
    }

    void noteGrown(TargetActions* entry) {
        if (entry->grown) return;
        entry->grown = true;
        grownEntries.push_back(entry);
    }

    // Every other entry's runnable count already covers all its actions.
    void markRunnable() {
        for (TargetActions* entry : grownEntries) {
            entry->runnable = entry->actions.size();
            entry->grown = false;
        }
        grownEntries.clear();
    }

    TargetActions* find(const Node* node) const {
        auto it = byNode.find(node);
        return it == byNode.end() ? nullptr : it->second;
    }

    // Empties the slot. While updating, the release waits for the end of the update; otherwise
    // the entry is tidied first and the release happens once the lists are consistent, since
    // releasing may run a destructor that calls back in here.
    void removeSlot(TargetActions* entry, size_t index) {
        Action* action = entry->actions[index];
        if (!action) return;
        entry->actions[index] = nullptr;
        entry->hasHoles = true;
        releases.add(action);
        if (updating) {
            holesDuringUpdate = true;
            return;
        }
        settle(entry);
        dropEmptyEntriesIfMany();
        releases.releaseAdded();
    }

    // Tidies one entry outside an update; a node left without actions is forgotten and its
    // release added to `releases`.
    void settle(TargetActions* entry) {
        entry->dropHoles();
        if (!entry->actions.empty() || !entry->target) return;
        spareMapNodes.push_back(byNode.extract(entry->target));
        releases.add(entry->target);
        entry->target = nullptr;
        ++emptyEntries;
    }

    // Dropping the empty entries walks the whole list; doing it once they are half of it keeps
    // the cost per removal constant. Never called while the list is being walked.
    void dropEmptyEntriesIfMany() {
        if (emptyEntries * 2 <= targets.size()) return;
        dropEmptyEntries();
    }

    // Also once per frame, so that the entries of nodes that lost their actions (a puppet
    // changing pose stops and starts its parts' actions) come back for the next ones.
    void dropEmptyEntries() {
        if (emptyEntries == 0) return;
        // In place (a stable partition would ask for a buffer), the empty entries kept for reuse.
        for (TargetActions* entry : targets) {
            if (!entry->target) {
                entry->actions.clear();
                spareEntries.push_back(entry);
            }
        }
        if (!grownEntries.empty()) {
            grownEntries.erase(std::remove_if(grownEntries.begin(), grownEntries.end(),
                                              [](TargetActions* e) {
                                                  if (e->target) return false;
                                                  e->grown = false;
                                                  return true;
                                              }),
                               grownEntries.end());
        }
        targets.erase(std::remove_if(targets.begin(), targets.end(),
                                     [](const TargetActions* e) { return e->target == nullptr; }),
                      targets.end());
        emptyEntries = 0;
    }

    // After an update: tidies what the frame removed, then releases it.
    void settleAfterUpdate() {
        if (!holesDuringUpdate && releases.empty()) return;
        holesDuringUpdate = false;
        for (TargetActions* entry : targets) {
            if (entry->hasHoles) settle(entry);
        }
        dropEmptyEntriesIfMany();
        releases.releaseAdded();
    }

    void stepTarget(TargetActions* entry, float dt) {
        for (size_t i = 0; i < entry->runnable && !entry->paused; ++i) {
            Action* action = entry->actions[i];
            if (!action) continue;
            action->step(dt);
            // The step may have removed the action (or every action of the node).
            if (entry->actions[i] != action) continue;
            if (!action->runsForever() && action->isDone()) {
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
        entry = m_impl->newEntry(target);
        // The flag only sets the state of a node without actions; a node paused earlier stays
        // paused whatever the flag says.
        if (paused) m_impl->paused.insert(target);
        entry->paused = m_impl->isPaused(target);
        target->retain();
    }
    if (std::find(entry->actions.begin(), entry->actions.end(), action) != entry->actions.end()) {
        ENGINE_ASSERT(false, "action already running");
        return;
    }
    action->retain();
    entry->actions.push_back(action);
    m_impl->noteGrown(entry);
    action->startWithTarget(target);
}

void ActionManager::removeAllActions() {
    std::vector<Node*> nodes;
    for (TargetActions* entry : m_impl->targets) {
        if (entry->target) nodes.push_back(entry->target);
    }
    for (Node* node : nodes) removeAllActionsFromTarget(node);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    TargetActions* entry = m_impl->find(target);
    if (!entry) return;
    for (Action*& action : entry->actions) {
        if (!action) continue;
        m_impl->releases.add(action);
        action = nullptr;
        entry->hasHoles = true;
    }
    if (m_impl->updating) {
        m_impl->holesDuringUpdate = true;
        return;
    }
    m_impl->settle(entry);
    m_impl->dropEmptyEntriesIfMany();
    m_impl->releases.releaseAdded();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    auto removeFrom = [this, action](TargetActions* entry) {
        if (!entry) return false;
        auto it = std::find(entry->actions.begin(), entry->actions.end(), action);
        if (it == entry->actions.end()) return false;
        m_impl->removeSlot(entry, static_cast<size_t>(it - entry->actions.begin()));
        return true;
    };
    // Looked up by identity only: an action that has already gone is never touched. Its own
    // node is the likely place; the others are searched only when it is not there.
    if (removeFrom(m_impl->find(action->getOriginalTarget()))) return;
    for (TargetActions* entry : m_impl->targets) {
        if (entry->target && removeFrom(entry)) return;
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
    if (target) m_impl->setPaused(target, true);
}

void ActionManager::resumeTarget(Node* target) {
    m_impl->setPaused(target, false);
}

bool ActionManager::isTargetPaused(const Node* target) const {
    return m_impl->isPaused(target);
}

void ActionManager::forgetPausedState(const Node* target) {
    m_impl->setPaused(target, false);
}

void ActionManager::beginFrame() {
    if (m_impl->updating) return;
    m_impl->dropEmptyEntries();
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
        if (entry->target && !entry->paused) m_impl->stepTarget(entry, dt);
    }
    m_impl->updating = false;
    m_impl->settleAfterUpdate();
}

}  // namespace engine
