/*
 * Checks which values of CI count as running under CI, and that a missing tool is then a fatal
 * failure. Each case holds a CiVariable while it runs, because the environment belongs to the
 * whole process.
 */
#include "support/MissingPrerequisite.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or clears CI for one test and puts back what was there.
class CiVariable {
public:
    explicit CiVariable(const char* value) {
        // Copied before the change, since setenv may invalidate the pointer getenv returned.
        if (const char* old = std::getenv("CI")) m_old = old;
        if (value)
            setenv("CI", value, 1);
        else
            unsetenv("CI");
    }
    ~CiVariable() {
        if (m_old)
            setenv("CI", m_old->c_str(), 1);
        else
            unsetenv("CI");
    }

private:
    // Empty when CI was unset, which differs from CI set to "".
    std::optional<std::string> m_old;
};

// A function of its own, because EXPECT_FATAL_FAILURE's statement cannot use the test's local
// variables.
void needsAMissingTool() {
    SKIP_UNLESS_CI("tool not found at /nowhere/tool");
}

}  // namespace

TEST(MissingPrerequisite, CiIsSetByAnyValueButEmptyZeroOrFalse) {
    const struct {
        const char* value;
        bool underCi;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"false", false}, {"true", true}, {"1", true}};
    for (const auto& c : cases) {
        CiVariable ci(c.value);
        EXPECT_EQ(testsupport::runningUnderCi(), c.underCi) << (c.value ? c.value : "(unset)");
    }
}

TEST(MissingPrerequisite, FailsUnderCiInsteadOfSkipping) {
    CiVariable ci("true");
    EXPECT_FATAL_FAILURE(needsAMissingTool(), "missing under CI: tool not found at /nowhere/tool");
}
