#pragma once

// Runs a reset after every test, once the fixture is gone. Installed before main() by the
// isolation object a test program links (tests/CMakeLists.txt), so no test has to remember it.

#include <gtest/gtest.h>

namespace testsupport {

template <void (*Reset)()>
class ResetListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo& /*test*/) override { Reset(); }

    static bool install() {
        ::testing::UnitTest::GetInstance()->listeners().Append(new ResetListener());
        return true;
    }
};

}  // namespace testsupport
