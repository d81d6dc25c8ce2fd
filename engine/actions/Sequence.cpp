#include "engine/actions/Sequence.h"

#include <algorithm>

#include "engine/actions/DelayTime.h"
#include "engine/base/Array.h"
#include "engine/base/Log.h"

namespace engine {

Sequence::Sequence(FiniteTimeAction* first, FiniteTimeAction* second)
    : ActionInterval(first->getDuration() + second->getDuration()), m_actions{first, second} {
    first->retain();
    second->retain();
    for (int i = 0; i < 2; ++i) {
        m_partDuration[i] = m_actions[i]->getDuration();
        m_partAtOnce[i] =
            !dynamic_cast<ActionInterval*>(m_actions[i]) || m_partDuration[i] <= kActionTimeEpsilon;
        m_partScale[i] = m_partDuration[i] > 0.0 ? 1.0 / m_partDuration[i] : 0.0;
    }
}

Sequence::~Sequence() {
    m_actions[0]->release();
    m_actions[1]->release();
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    ENGINE_ASSERT(first && second, "Argument must be non-nil");
    if (!first || !second) return nullptr;
    auto* action = new Sequence(first, second);
    action->autorelease();
    return action;
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    // The list ends at its first null, as a null-terminated list always has.
    auto end = std::find(actions.begin(), actions.end(), nullptr);
    if (end == actions.begin()) {
        log("Sequence: no actions");
        return nullptr;
    }
    // A lone action is paired with nothing, so that the result is still a sequence.
    if (end - actions.begin() == 1) return createWithTwoActions(actions.front(), DelayTime::create(0.0f));
    Sequence* chain = createWithTwoActions(actions[0], actions[1]);
    for (auto it = actions.begin() + 2; it != end; ++it) chain = createWithTwoActions(chain, *it);
    return chain;
}

Sequence* Sequence::create(Array* actions) {
    std::vector<FiniteTimeAction*> list;
    if (actions) {
        for (Ref* object : *actions) {
            auto* action = dynamic_cast<FiniteTimeAction*>(object);
            ENGINE_ASSERT(action != nullptr, "Sequence: not a finite-time action");
            if (action) list.push_back(action);
        }
    }
    return create(list);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_last = -1;
}

void Sequence::stop() {
    if (m_last != -1) m_actions[m_last]->stop();
    m_last = -1;
    ActionInterval::stop();
}

void Sequence::step(float dt) {
    m_elapsed += dt;
    const bool atEnd = isDone();
    runAt(atEnd ? m_duration : std::max(0.0, m_elapsed), atEnd);
}

void Sequence::update(float time) {
    runAt(static_cast<double>(time) * m_duration, time >= 1.0f);
}

inline void Sequence::runAt(double local, bool atEnd) {
    // Work in seconds so that the hand-over can use the same tolerance as the frame clock.
    const int found = (atEnd || local + kActionTimeEpsilon >= m_partDuration[0]) ? 1 : 0;
    if (found != m_last) {
        enterPart(found, local, atEnd);
    } else if (!m_partAtOnce[found]) {
        // Within the part that ran last frame, as on most frames.
        m_actions[found]->update(static_cast<float>(partTimeAt(found, local, atEnd)));
    }
}

void Sequence::enterPart(int found, double local, bool atEnd) {
    if (found == 1) {
        // The first part ends first; when it was skipped over within one frame it still runs.
        if (m_last == -1) m_actions[0]->startWithTarget(m_target);
        m_actions[0]->update(1.0f);
        m_actions[0]->stop();
    } else if (m_last == 1) {
        // Time ran backwards (an easing that overshoots): undo the second part.
        m_actions[1]->update(0.0f);
        m_actions[1]->stop();
    }
    // The first part's callbacks may have stopped this sequence.
    if (!m_target) return;
    m_actions[found]->startWithTarget(m_target);
    m_last = found;
    m_actions[found]->update(static_cast<float>(partTimeAt(found, local, atEnd)));
}

Sequence* Sequence::clone() const {
    return createWithTwoActions(m_actions[0]->clone(), m_actions[1]->clone());
}

Sequence* Sequence::reverse() const {
    FiniteTimeAction* second = m_actions[1]->reverse();
    FiniteTimeAction* first = m_actions[0]->reverse();
    if (!first || !second) return nullptr;
    return createWithTwoActions(second, first);
}

}  // namespace engine
