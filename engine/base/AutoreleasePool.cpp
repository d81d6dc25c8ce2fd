/*
 * Provides the single pool, built on first use and cleared at exit.
 */
#include "engine/base/AutoreleasePool.h"

namespace engine {

AutoreleasePool* AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return &pool;
}

AutoreleasePool::~AutoreleasePool() {
    clear();
}

}  // namespace engine
