/*
 * Releases gathered references in batches, allowing for destructors that add more or call back in.
 */
#include "engine/base/ReleaseList.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

bool ReleaseList::contains(const Ref* object) const {
    return std::find(m_pending.begin(), m_pending.end(), object) != m_pending.end();
}

void ReleaseList::releaseAdded() {
    if (m_busy) {
        // The outer call is still walking m_releasing, so a nested call must leave that buffer
        // alone.
        std::vector<Ref*> nested;
        nested.swap(m_pending);
        for (Ref* object : nested) object->release();
        return;
    }
    // After the swap, additions go to the other buffer and cannot upset the loop.
    m_releasing.swap(m_pending);
    m_busy = true;
    for (Ref* object : m_releasing) object->release();
    m_busy = false;
    m_releasing.clear();
}

}  // namespace engine
