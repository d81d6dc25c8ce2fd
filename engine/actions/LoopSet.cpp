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
    loop.half = std::max(0.0f, duration);
    loop.round = std::max(0.0f, loop.half + loop.half);
    loop.halfSeconds = loop.half;
    loop.halfScale = loop.half > 0.0f ? 1.0 / loop.halfSeconds : 0.0;
    loop.atOnce = loop.halfSeconds <= kActionTimeEpsilon;
    m_loops.push_back(loop);
    setNode(m_loops.size() - 1, node);
    return m_loops.size() - 1;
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
    if (node) node->retain();
    if (loop.node) loop.node->release();
    loop.node = node;
}

void LoopSet::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    for (Loop& loop : m_loops) {
        loop.elapsed = 0.0;
        loop.last = -1;
        loop.steadyUntil = -1.0;
    }
}

inline void LoopSet::show(const Loop& loop, int half, float time) {
    if (loop.turn) {
        const float degrees = half == 0 ? loop.degrees : -loop.degrees;
        loop.node->setRotation(loop.startRotation + degrees * time);
    } else {
        const Vec2 delta = half == 0 ? loop.delta : Vec2(-loop.delta.x, -loop.delta.y);
        loop.node->setPosition(
            Vec2(loop.startPosition.x + delta.x * time, loop.startPosition.y + delta.y * time));
    }
}

void LoopSet::step(float dt) {
    if (dt < 0.0f) {
        for (Loop& loop : m_loops) {
            if (loop.node) advance(loop, dt);
        }
        return;
    }
    for (Loop& loop : m_loops) {
        if (!loop.node) continue;
        // Most frames stay within the half that ran last: its time, and nothing else to do.
        const double elapsed = loop.elapsed + dt;
        if (elapsed + kActionTimeEpsilon >= loop.steadyUntil) {
            advance(loop, dt);
            continue;
        }
        loop.elapsed = elapsed;
        const float time =
            static_cast<float>(std::clamp((elapsed - loop.halfStart) * loop.halfScale, 0.0, 1.0));
        show(loop, loop.last, time);
    }
}

// A round, then the next one with the time left over once it ends (at most one per frame, so
// that a loop of no length cannot spin).
void LoopSet::advance(Loop& loop, float dt) {
    runRound(loop, dt);
    if (loop.elapsed + kActionTimeEpsilon >= loop.round) {
        const float overflow = std::max(0.0f, static_cast<float>(loop.elapsed) - loop.round);
        loop.elapsed = 0.0;
        loop.last = -1;
        runRound(loop, overflow);
    }
    noteHalf(loop);
}

void LoopSet::noteHalf(Loop& loop) {
    if (loop.last < 0 || loop.atOnce) {
        loop.steadyUntil = -1.0;
        return;
    }
    const bool first = loop.last == 0;
    loop.steadyUntil = first ? loop.halfSeconds : static_cast<double>(loop.round);
    loop.halfStart = first ? 0.0 : loop.halfSeconds;
}

void LoopSet::runRound(Loop& loop, float dt) {
    loop.elapsed += dt;
    const bool atEnd = loop.elapsed + kActionTimeEpsilon >= loop.round;
    const double local = atEnd ? static_cast<double>(loop.round) : std::max(0.0, loop.elapsed);
    const int half = (atEnd || local + kActionTimeEpsilon >= loop.halfSeconds) ? 1 : 0;
    if (half != loop.last) {
        if (half == 1) {
            // The first half ends first, also when it was skipped over within one frame.
            if (loop.last == -1) beginHalf(loop);
            show(loop, 0, 1.0f);
        }
        beginHalf(loop);
        loop.last = half;
    } else if (loop.atOnce) {
        return;
    }
    double time = 1.0;
    if (!loop.atOnce && !(atEnd && half == 1)) {
        time = std::clamp((local - (half == 1 ? loop.halfSeconds : 0.0)) * loop.halfScale, 0.0, 1.0);
    }
    show(loop, half, static_cast<float>(time));
}

void LoopSet::beginHalf(Loop& loop) {
    if (loop.turn) {
        loop.startRotation = loop.node->getRotation();
    } else {
        loop.startPosition = loop.node->getPosition();
    }
}

LoopSet* LoopSet::clone() const {
    LoopSet* copy = create();
    for (const Loop& loop : m_loops) {
        if (loop.turn) {
            copy->addTurn(loop.half, loop.degrees, loop.node);
        } else {
            copy->addMove(loop.half, loop.delta, loop.node);
        }
    }
    return copy;
}

LoopSet* LoopSet::reverse() const {
    return clone();
}

}  // namespace engine
