#pragma once

#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionList.h"

namespace engine {

class Array;

// Runs actions one after another. Built as a chain of pairs; each part gets its share of the
// time, and the time left over on the frame a part ends goes to the next one, so a sequence
// takes exactly the sum of its parts. An instant part runs on the frame its turn comes.
class Sequence : public ActionInterval {
public:
    // `Sequence::create(a, b, c, nullptr)`; the closing null may be left out.
    template <class... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest... rest) {
        return detail::chainActions<Sequence>(detail::collectActions(first, rest...), "Sequence");
    }
    // Null (and a log line) for an empty list.
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    // An array of FiniteTimeAction.
    static Sequence* create(Array* actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    // Reads its own clock in seconds, so that a frame costs no division by the whole duration.
    void step(float dt) override;
    void update(float time) override;
    Sequence* clone() const override;
    // Null when a part has no reverse.
    Sequence* reverse() const override;

private:
    Sequence(FiniteTimeAction* first, FiniteTimeAction* second);
    // Runs the part the moment `local` seconds in belongs to; `atEnd` on the final frame.
    void runAt(double local, bool atEnd);
    // The hand-over from the part that ran last to `found`, kept apart from the frames within
    // a part.
    void enterPart(int found, double local, bool atEnd);
    // The part's own progress at `local` seconds into the sequence: a part at once, and the
    // second part on the last frame, are at their end.
    double partTimeAt(int part, double local, bool atEnd) const {
        if (m_partAtOnce[part] || (atEnd && part == 1)) return 1.0;
        const double t = (local - (part == 1 ? m_partDuration[0] : 0.0)) * m_partScale[part];
        return t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    }

    FiniteTimeAction* m_actions[2];
    // Taken when made, so that a frame reads only the part it runs. A part is over the moment
    // it starts when it is instant or takes no time (the parts are driven by `update`, never
    // stepped, so a timed part's own clock never moves).
    double m_partDuration[2];
    // One over each part's length (unused for a part at once), so that a frame inside a part
    // costs a subtraction and a product.
    double m_partScale[2];
    bool m_partAtOnce[2];
    // Which part ran last: -1 none yet.
    int m_last = -1;
};

}  // namespace engine
