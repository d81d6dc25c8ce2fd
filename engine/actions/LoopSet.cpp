/*
 * Moves or turns many nodes forth and back without end, as one action. Adding a loop files it
 * under a clock shared by loops of equal duration. Each frame, step() first has every clock plan a
 * short list of steps, then plays that list on the node of each loop, so the timing is worked out
 * once per clock. A clock that stays inside its current half plans a single step; otherwise
 * advance() runs the round and, at its end, starts the next with the time left over.
 */
#include "engine/actions/LoopSet.h"

#include <algorithm>

#include "engine/actions/ActionInterval.h"
#include "engine/scene/Node.h"

namespace engine {

LoopSet::LoopSet() {
    m_runsForever = true;
}

LoopSet::~LoopSet() {
    for (Loop& loop : m_loops) {
        if (loop.node) loop.node->release();
    }
}

LoopSet* LoopSet::create() {
    auto* set = new LoopSet();
    set->autorelease();
    return set;
}

size_t LoopSet::add(Loop loop, float duration, Node* node) {
    // A negative duration counts as zero, which makes a loop that runs each half at once.
    loop.clock = clockFor(std::max(0.0f, duration));
    m_loops.push_back(loop);
    // The entry is stored without a node first, so that setNode takes the one retain that the
    // destructor gives back.
    setNode(m_loops.size() - 1, node);
    return m_loops.size() - 1;
}

size_t LoopSet::clockFor(float half) {
    for (size_t i = 0; i < m_clocks.size(); ++i) {
        // The comparison is exact: 1.0 and 1.001 get a clock each.
        if (m_clocks[i].half == half) return i;
    }
    Clock clock;
    clock.half = half;
    clock.round = std::max(0.0f, half + half);
    clock.halfScale = half > 0.0f ? 1.0 / clock.halfSeconds() : 0.0;
    clock.atOnce = clock.halfSeconds() <= kActionTimeEpsilon;
    m_clocks.push_back(clock);
    return m_clocks.size() - 1;
}

size_t LoopSet::addMove(float duration, const Vec2& delta, Node* node) {
    Loop loop;
    loop.delta = delta;
    return add(loop, duration, node);
}

size_t LoopSet::addTurn(float duration, float degrees, Node* node) {
    Loop loop;
    loop.turn = true;
    loop.degrees = degrees;
    return add(loop, duration, node);
}

void LoopSet::setNode(size_t index, Node* node) {
    if (index >= m_loops.size()) return;
    Loop& loop = m_loops[index];
    // Retain comes before release, so setting the node a loop already holds cannot destroy it in
    // between.
    if (node) node->retain();
    if (loop.node) loop.node->release();
    loop.node = node;
}

void LoopSet::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    for (Clock& clock : m_clocks) {
        clock.elapsed = 0.0;
        // With no half run yet, the first frame reads the node's place afresh.
        clock.last = -1;
        clock.steadyUntil = -1.0;
        clock.stepCount = 0;
        clock.steady = false;
    }
}

// The amount back is the amount forth turned round: the same as a reversed action's.
inline void LoopSet::show(const Loop& loop, float signedTime) {
    if (loop.turn) {
        loop.node->setRotation(loop.startRotation + loop.degrees * signedTime);
    } else {
        loop.node->setPosition(Vec2(loop.startPosition.x + loop.delta.x * signedTime,
                                    loop.startPosition.y + loop.delta.y * signedTime));
    }
}

void LoopSet::step(float dt) {
    for (Clock& clock : m_clocks) plan(clock, dt);
    for (Loop& loop : m_loops) {
        if (!loop.node) continue;
        const Clock& clock = m_clocks[loop.clock];
        // Most frames stay within the half that ran last: one step, its time.
        if (clock.steady) {
            show(loop, clock.steps[0].signedTime);
        } else {
            apply(loop, clock);
        }
    }
}

// Order matters: a begin step reads what the show step before it left on the node.
void LoopSet::apply(Loop& loop, const Clock& clock) {
    for (int i = 0; i < clock.stepCount; ++i) {
        const Step& step = clock.steps[i];
        if (step.begin) {
            beginHalf(loop);
        } else {
            show(loop, step.signedTime);
        }
    }
}

void LoopSet::addStep(Clock& clock, bool begin, int half, float time) {
    Step& step = clock.steps[clock.stepCount++];
    step.begin = begin;
    // The second half counts from the far end, so 0.25 of it is shown as -0.25.
    step.signedTime = half == 0 ? time : -time;
}

void LoopSet::plan(Clock& clock, float dt) {
    clock.stepCount = 0;
    const double elapsed = clock.elapsed + dt;
    // Holds while the clock is short of the half's end, tolerance included; the frame that reaches
    // the end needs the full plan.
    clock.steady = dt >= 0.0f && elapsed + kActionTimeEpsilon < clock.steadyUntil;
    if (clock.steady) {
        clock.elapsed = elapsed;
        const double time = std::clamp((elapsed - clock.halfStart) * clock.halfScale, 0.0, 1.0);
        addStep(clock, false, clock.last, static_cast<float>(time));
        return;
    }
    advance(clock, dt);
}

// A round, then the next one with the time left over once it ends (at most one per frame, so
// that a loop of no length cannot spin).
void LoopSet::advance(Clock& clock, float dt) {
    runRound(clock, dt);
    if (clock.elapsed + kActionTimeEpsilon >= clock.round) {
        // With halves of 1 second, a frame that takes the clock from 1.9 to 2.2 ends this round
        // and gives 0.2 to the next.
        const float overflow = std::max(0.0f, static_cast<float>(clock.elapsed) - clock.round);
        clock.elapsed = 0.0;
        clock.last = -1;
        runRound(clock, overflow);
    }
    noteHalf(clock);
}

void LoopSet::noteHalf(Clock& clock) {
    if (clock.last < 0 || clock.atOnce) {
        clock.steadyUntil = -1.0;
        return;
    }
    const bool first = clock.last == 0;
    clock.steadyUntil = first ? clock.halfSeconds() : static_cast<double>(clock.round);
    clock.halfStart = first ? 0.0 : clock.halfSeconds();
}

void LoopSet::runRound(Clock& clock, float dt) {
    clock.elapsed += dt;
    const bool atEnd = clock.elapsed + kActionTimeEpsilon >= clock.round;
    const double local = atEnd ? static_cast<double>(clock.round) : std::max(0.0, clock.elapsed);
    const int half = (atEnd || local + kActionTimeEpsilon >= clock.halfSeconds()) ? 1 : 0;
    if (half != clock.last) {
        if (half == 1) {
            // The first half ends first, also when it was skipped over within one frame.
            if (clock.last == -1) addStep(clock, true, 0, 0.0f);
            // Shown in full before the second half begins, which reads its start from the node.
            addStep(clock, false, 0, 1.0f);
        }
        addStep(clock, true, half, 0.0f);
        clock.last = half;
    } else if (clock.atOnce) {
        // A half of no length has already shown its whole amount.
        return;
    }
    double time = 1.0;
    if (!clock.atOnce && !(atEnd && half == 1)) {
        // With halves of 1 second, a local time of 1.25 gives 0.25 of the second half.
        time = std::clamp((local - (half == 1 ? clock.halfSeconds() : 0.0)) * clock.halfScale, 0.0, 1.0);
    }
    addStep(clock, false, half, static_cast<float>(time));
}

void LoopSet::beginHalf(Loop& loop) {
    if (loop.turn) {
        loop.startRotation = loop.node->getRotation();
    } else {
        loop.startPosition = loop.node->getPosition();
    }
}

LoopSet* LoopSet::clone() const {
    // Rebuilt through the add calls, so the copy retains the nodes itself and has unstarted
    // clocks.
    LoopSet* copy = create();
    for (const Loop& loop : m_loops) {
        const float half = m_clocks[loop.clock].half;
        if (loop.turn) {
            copy->addTurn(half, loop.degrees, loop.node);
        } else {
            copy->addMove(half, loop.delta, loop.node);
        }
    }
    return copy;
}

LoopSet* LoopSet::reverse() const {
    return clone();
}

}  // namespace engine
