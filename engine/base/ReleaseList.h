#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

// References held until they are released together: the autorelease pool's at the end of a
// frame, the scheduler's and the action manager's for what they drop while they run. The list
// releases from one buffer while it gathers into the other, and the two trade places, so that
// both keep their capacity and a steady frame neither allocates nor frees.
class ReleaseList {
public:
    void add(Ref* object) { m_pending.push_back(object); }
    bool empty() const { return m_pending.empty(); }
    std::size_t size() const { return m_pending.size(); }
    bool contains(const Ref* object) const;
    // Room for `count` references in both buffers, made now.
    void reserve(std::size_t count) {
        m_pending.reserve(count);
        m_releasing.reserve(count);
    }

    // Releases what was added before the call. What those releases add waits for the next
    // call, unless one of them calls this again, which releases it at once from a list of its
    // own.
    void releaseAdded();

private:
    std::vector<Ref*> m_pending;
    std::vector<Ref*> m_releasing;  // empty between calls
    bool m_busy = false;
};

}  // namespace engine
