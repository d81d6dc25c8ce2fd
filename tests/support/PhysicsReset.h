#pragma once

// What the physics layer keeps for the whole process and a test may leave behind: the world of
// its last match and the shapes it loaded. Cleared after every test (PhysicsIsolation.cpp,
// GameIsolation.cpp), so that a test program passes as one process as well as one test each.

#include "GB2Engine.h"
#include "GB2ShapeCache.h"

namespace testsupport {

inline void resetPhysicsSingletons() {
    if (gbox2d::GB2Engine::hasInstance()) gbox2d::GB2Engine::sharedInstance()->deleteME();
    // A test that never loads shapes must not find those an earlier one loaded.
    gbox2d::GB2ShapeCache::sharedGB2ShapeCache()->reset();
}

}  // namespace testsupport
