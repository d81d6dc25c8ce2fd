#pragma once

#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionList.h"

namespace engine {

class Array;

// Runs actions together; it lasts as long as the longest, the shorter ones wait at their end.
class Spawn : public ActionInterval {
public:
    // `Spawn::create(a, b, c, nullptr)`; the closing null may be left out.
    template <class... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest... rest) {
        return detail::chainActions<Spawn>(detail::collectActions(first, rest...), "Spawn");
    }
    // Null (and a log line) for an empty list.
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* create(Array* actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;
    Spawn* clone() const override;
    Spawn* reverse() const override;

private:
    Spawn(FiniteTimeAction* first, FiniteTimeAction* second);

    // The originals, for clone and reverse; the running pair has the shorter one padded.
    FiniteTimeAction* m_originals[2];
    FiniteTimeAction* m_actions[2];
};

}  // namespace engine
