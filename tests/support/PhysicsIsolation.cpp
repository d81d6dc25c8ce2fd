/*
 * Initializing the constant registers resetPhysicsSingletons to run after each test ends.
 */
#include "PhysicsReset.h"
#include "ResetListener.h"

namespace {
const bool installed = testsupport::ResetListener<testsupport::resetPhysicsSingletons>::install();
}  // namespace
