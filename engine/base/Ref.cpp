/*
 * Counts references and deletes the object when the last one is released.
 */
#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    ENGINE_ASSERT(m_referenceCount > 0, "retain of a released object");
    ++m_referenceCount;
}

void Ref::release() {
    ENGINE_ASSERT(m_referenceCount > 0, "release of a released object");
    // Without this return the unsigned count would wrap round to its maximum.
    if (m_referenceCount == 0) return;
    // The object may be gone after this, so nothing here touches a member again.
    if (--m_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

}  // namespace engine
