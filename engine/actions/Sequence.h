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
    void update(float time) override;
    Sequence* clone() const override;
    // Null when a part has no reverse.
    Sequence* reverse() const override;

private:
    Sequence(FiniteTimeAction* first, FiniteTimeAction* second);

    FiniteTimeAction* m_actions[2];
    // Taken when made, so that a frame reads only the part it runs. A part is over the moment
    // it starts when it is instant or takes no time (the parts are driven by `update`, never
    // stepped, so a timed part's own clock never moves).
    double m_partDuration[2];
    bool m_partAtOnce[2];
    // Which part ran last: -1 none yet.
    int m_last = -1;
};

}  // namespace engine
