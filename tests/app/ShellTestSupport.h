#pragma once

#include "engine/runtime/Director.h"
#include "support/FreshGameFixture.h"

namespace shelltest {

// The launch runs the first scene itself, as the program does.
class ShellTest : public testsupport::FreshGameFixture {
protected:
    template <class T>
    T* runningLayer() const {
        return m_harness->findByType<T>();
    }
};

}  // namespace shelltest
