#pragma once

#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

// Several loops run as one action: each moves or turns a node of its own by an amount over its
// time, then back by the same amount, forever. Frame for frame it does what
// `RepeatForever(Sequence(a, a->reverse()))` with a `MoveBy` or `RotateBy` does on each node
// (each half starts from where the node is then, and the time left over at the end of a round
// starts the next), at the cost of one action for all of them: a puppet breathing with a dozen
// parts is one action, not a dozen chains of three.
//
// Each loop's node is retained while set; a loop without a node does nothing. The nodes can be
// set again between runs, so that one set serves a puppet whose parts are swapped.
class LoopSet : public Action {
public:
    static LoopSet* create();
    ~LoopSet() override;

    // Adds a loop and returns its index.
    size_t addMove(float duration, const Vec2& delta, Node* node = nullptr);
    size_t addTurn(float duration, float degrees, Node* node = nullptr);
    void setNode(size_t loop, Node* node);
    size_t loopCount() const { return m_loops.size(); }

    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // The same loops on the same nodes, not started.
    LoopSet* clone() const override;
    // A loop is the same loop reversed (the amount back, then forth again in the next round
    // starts where this one would): the same set.
    LoopSet* reverse() const override;

private:
    LoopSet();

    // What a frame does to each loop of a clock: read where the node is as a half begins, or
    // show a half at a time (negative in the half that goes back).
    struct Step {
        bool begin = false;
        float signedTime = 0.0f;
    };

    // The rounds of one time. Loops of the same time run on the same clock, since a round's
    // course depends on nothing but the time and the frames: a puppet's dozen loops of one
    // time work out their frame once.
    struct Clock {
        // A half's time, a round's time (the two halves added as floats), one over a half, and
        // as a double for the clock, where the second half starts.
        float half = 0.0f;
        float round = 0.0f;
        double halfScale = 0.0;
        double halfSeconds() const { return half; }
        bool atOnce = false;
        // The round's clock, the half that ran last (-1: none yet).
        double elapsed = 0.0;
        int last = -1;
        // The half that ran last, ready for the frames within it: it goes on while the clock
        // plus the tolerance stays below `steadyUntil` (never, before the first half or for a
        // loop of no length), from `halfStart` seconds into the round.
        double steadyUntil = -1.0;
        double halfStart = 0.0;
        // This frame's steps: at most two rounds of four; `steady` when it is only the one step
        // within the half that ran last.
        Step steps[8];
        int stepCount = 0;
        bool steady = false;
    };

    struct Loop {
        Node* node = nullptr;
        bool turn = false;
        size_t clock = 0;
        Vec2 delta;
        float degrees = 0.0f;
        // Where the half that runs started.
        Vec2 startPosition;
        float startRotation = 0.0f;
    };

    size_t add(Loop loop, float duration, Node* node);
    size_t clockFor(float half);
    static void plan(Clock& clock, float dt);
    static void advance(Clock& clock, float dt);
    static void runRound(Clock& clock, float dt);
    static void noteHalf(Clock& clock);
    static void addStep(Clock& clock, bool begin, int half, float time);
    static void apply(Loop& loop, const Clock& clock);
    static void beginHalf(Loop& loop);
    static void show(const Loop& loop, float signedTime);

    std::vector<Clock> m_clocks;
    std::vector<Loop> m_loops;
};

}  // namespace engine
