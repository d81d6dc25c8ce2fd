#pragma once

#include <type_traits>
#include <vector>

#include "engine/actions/Action.h"

namespace engine::detail {

// Gathers the arguments of a list factory such as `Sequence::create(a, b, c, nullptr)`: actions
// up to the first null, which ends the list as it always has.
struct ActionListBuilder {
    std::vector<FiniteTimeAction*> actions;
    bool ended = false;

    template <class T>
    void add(T arg) {
        if constexpr (std::is_convertible_v<T, FiniteTimeAction*>) {
            FiniteTimeAction* action = arg;
            if (!action) ended = true;
            if (!ended) actions.push_back(action);
        } else {
            static_assert(std::is_integral_v<T>, "an action list takes actions and a closing null");
            ended = true;
        }
    }
};

template <class... Rest>
std::vector<FiniteTimeAction*> collectActions(FiniteTimeAction* first, Rest... rest) {
    ActionListBuilder builder;
    builder.add(first);
    (builder.add(rest), ...);
    return builder.actions;
}

}  // namespace engine::detail
