/*
 * Runs two actions side by side by giving both the same progress value on each update. That works
 * because the shorter one is first wrapped in a Sequence with a delay, so both last the full
 * duration. Longer lists become nested pairs. The unpadded originals are kept beside the running
 * pair, and clone and reverse work from those.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Array.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
// The shorter action followed by a wait, so that both parts last `duration`.
FiniteTimeAction* padded(FiniteTimeAction* action, float duration) {
    // With lengths 1 and 3, the first gets a gap of 2; the longer action has a gap of 0 and is
    // returned unwrapped.
    float gap = duration - action->getDuration();
    if (gap <= 0.0f) return action;
    return Sequence::createWithTwoActions(action, DelayTime::create(gap));
}
}  // namespace

Spawn::Spawn(FiniteTimeAction* first, FiniteTimeAction* second)
    : ActionInterval(std::max(first->getDuration(), second->getDuration())),
      m_originals{first, second},
      m_actions{padded(first, m_duration), padded(second, m_duration)} {
    // An action that needed no padding sits in both arrays and is retained twice. The retain also
    // keeps a padding Sequence alive once the autorelease pool lets go of it.
    for (FiniteTimeAction* action : {m_originals[0], m_originals[1], m_actions[0], m_actions[1]})
        action->retain();
}

Spawn::~Spawn() {
    // Walks the same four slots as the constructor, so an action held twice is also released
    // twice.
    for (FiniteTimeAction* action : {m_originals[0], m_originals[1], m_actions[0], m_actions[1]})
        action->release();
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    ENGINE_ASSERT(first && second, "Argument must be non-nil");
    if (!first || !second) return nullptr;
    auto* action = new Spawn(first, second);
    action->autorelease();
    return action;
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    // The list ends at its first null, as a null-terminated list always has.
    auto end = std::find(actions.begin(), actions.end(), nullptr);
    if (end == actions.begin()) {
        log("Spawn: no actions");
        return nullptr;
    }
    // A lone action is paired with nothing, so that the result is still a spawn.
    if (end - actions.begin() == 1) return createWithTwoActions(actions.front(), DelayTime::create(0.0f));
    Spawn* chain = createWithTwoActions(actions[0], actions[1]);
    // Three actions a, b, c become Spawn(Spawn(a, b), c), each new pair retaining the chain so
    // far.
    for (auto it = actions.begin() + 2; it != end; ++it) chain = createWithTwoActions(chain, *it);
    return chain;
}

Spawn* Spawn::create(Array* actions) {
    std::vector<FiniteTimeAction*> list;
    if (actions) {
        for (Ref* object : *actions) {
            auto* action = dynamic_cast<FiniteTimeAction*>(object);
            ENGINE_ASSERT(action != nullptr, "Spawn: not a finite-time action");
            // An entry of another kind is left out if the assertion lets execution go on; the rest
            // still run.
            if (action) list.push_back(action);
        }
    }
    return create(list);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_actions[0]->startWithTarget(target);
    m_actions[1]->startWithTarget(target);
}

void Spawn::stop() {
    m_actions[0]->stop();
    m_actions[1]->stop();
    ActionInterval::stop();
}

void Spawn::update(float time) {
    // Both parts last the whole duration, so one progress value fits both: for lengths 1 and 3,
    // time 0.5 is second 1.5, when the first part is already in its wait.
    m_actions[0]->update(time);
    m_actions[1]->update(time);
}

Spawn* Spawn::clone() const {
    return createWithTwoActions(m_originals[0]->clone(), m_originals[1]->clone());
}

Spawn* Spawn::reverse() const {
    // Reversing the padded pair instead would put the wait before the shorter action and make it
    // start late. The new Spawn pads the reversed originals afresh.
    FiniteTimeAction* first = m_originals[0]->reverse();
    FiniteTimeAction* second = m_originals[1]->reverse();
    if (!first || !second) return nullptr;
    return createWithTwoActions(first, second);
}

}  // namespace engine
