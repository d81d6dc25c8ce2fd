#pragma once

#include <cstddef>
#include <type_traits>

#include "engine/actions/Action.h"
#include "engine/actions/DelayTime.h"
#include "engine/base/Log.h"

namespace engine::detail {

// The arguments of a list factory such as `Sequence::create(a, b, c, nullptr)`: actions up to
// the first null, which ends the list as it always has. The most there can be is known when
// compiling, so gathering them takes no heap.
template <std::size_t Capacity>
struct ActionList {
    FiniteTimeAction* actions[Capacity] = {};
    std::size_t count = 0;
    bool ended = false;

    template <class T>
    void add(T arg) {
        if constexpr (std::is_convertible_v<T, FiniteTimeAction*>) {
            FiniteTimeAction* action = arg;
            if (!action) ended = true;
            if (!ended) actions[count++] = action;
        } else {
            static_assert(std::is_integral_v<T>, "an action list takes actions and a closing null");
            ended = true;
        }
    }
};

template <class... Rest>
ActionList<1 + sizeof...(Rest)> collectActions(FiniteTimeAction* first, Rest... rest) {
    ActionList<1 + sizeof...(Rest)> list;
    list.add(first);
    (list.add(rest), ...);
    return list;
}

// Pairs the listed actions from the left into `Pair`s (a Sequence or a Spawn), as the factory
// taking a vector does; null (and a log line) for an empty list.
template <class Pair, std::size_t Capacity>
Pair* chainActions(const ActionList<Capacity>& list, const char* kind) {
    if (list.count == 0) {
        log("%s: no actions", kind);
        return nullptr;
    }
    // A lone action is paired with nothing, so that the result is still a pair.
    if (list.count == 1) return Pair::createWithTwoActions(list.actions[0], DelayTime::create(0.0f));
    if constexpr (Capacity >= 2) {
        Pair* chain = Pair::createWithTwoActions(list.actions[0], list.actions[1]);
        // The bound by Capacity tells the compiler what `count` never exceeds.
        for (std::size_t i = 2; i < list.count && i < Capacity; ++i)
            chain = Pair::createWithTwoActions(chain, list.actions[i]);
        return chain;
    }
    return nullptr;
}

}  // namespace engine::detail
