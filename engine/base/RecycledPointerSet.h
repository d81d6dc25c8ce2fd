#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

namespace engine {

// A hash set of pointers that keeps the nodes of the members it loses and uses them for the
// next ones, for marks that come and go in play (every scene-graph node leaving the stage is
// marked paused, and unmarked when it goes): adding or removing one costs a constant and,
// once warm, allocates nothing. A few hundred spare nodes are kept at most; some can be made
// up front.
template <class T>
class RecycledPointerSet {
public:
    static constexpr size_t kMostKept = 256;

    explicit RecycledPointerSet(size_t madeUpFront = 0) {
        m_members.reserve(madeUpFront);
        m_spare.reserve(madeUpFront);
        // Nodes made under keys no object has (small numbers), kept aside.
        for (size_t i = 0; i < madeUpFront && i < kMostKept; ++i) {
            const T* unused = reinterpret_cast<const T*>(static_cast<uintptr_t>(i + 1));
            m_members.insert(unused);
            m_spare.push_back(m_members.extract(unused));
        }
    }

    bool empty() const { return m_members.empty(); }
    size_t size() const { return m_members.size(); }
    bool contains(const T* member) const { return m_members.count(member) != 0; }

    void insert(const T* member) {
        if (contains(member)) return;
        if (m_spare.empty()) {
            m_members.insert(member);
            return;
        }
        typename Set::node_type node = std::move(m_spare.back());
        m_spare.pop_back();
        node.value() = member;
        m_members.insert(std::move(node));
    }

    void erase(const T* member) {
        auto it = m_members.find(member);
        if (it == m_members.end()) return;
        if (m_spare.size() < kMostKept) {
            m_spare.push_back(m_members.extract(it));
        } else {
            m_members.erase(it);
        }
    }

private:
    using Set = std::unordered_set<const T*>;
    Set m_members;
    std::vector<typename Set::node_type> m_spare;
};

}  // namespace engine
