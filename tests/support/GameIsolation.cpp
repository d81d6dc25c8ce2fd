/*
 * Initializing the constant registers resetGameSingletons to run after each test ends.
 */
#include "GameReset.h"
#include "ResetListener.h"

namespace {
const bool installed = testsupport::ResetListener<testsupport::resetGameSingletons>::install();
}  // namespace
