#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace testsupport {

// CI sets the CI variable; there a missing tool or source is a broken build, not a reason to skip.
inline bool runningUnderCi() {
    const char* ci = std::getenv("CI");
    return ci && *ci && std::strcmp(ci, "0") != 0 && std::strcmp(ci, "false") != 0;
}

}  // namespace testsupport

// Skips a test whose tool or source file is missing on a developer's machine, and fails it
// under CI, where it would otherwise count as passed without having run.
#define SKIP_UNLESS_CI(message)                              \
    do {                                                     \
        if (::testsupport::runningUnderCi()) {               \
            GTEST_FAIL() << "missing under CI: " << message; \
        } else {                                             \
            GTEST_SKIP() << message;                         \
        }                                                    \
    } while (0)
