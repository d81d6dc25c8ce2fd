/*
 * Checks how the current language is chosen: an override wins, then LC_ALL, then LANG, with
 * English when neither is set. The override is shared by the whole process, so the tests clear it
 * instead of leaving it for others.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/platform/Device.h"
#include "engine/testing/ScopedEnv.h"

using engine::LanguageType;
using engine::testing::ScopedEnv;

namespace {

// A null entry stands for an unset variable. An empty LC_ALL counts as unset and lets LANG decide,
// but a set one wins even when its language is not supported: fr_FR gives Other although LANG says
// Chinese.
TEST(Device, LanguageComesFromLcAllThenLang) {
    struct Case {
        const char* lcAll;
        const char* lang;
        LanguageType expected;
    } cases[] = {
        {nullptr, "zh_CN.UTF-8", LanguageType::Chinese},
        {nullptr, "zh_TW", LanguageType::Chinese},
        {nullptr, "zh", LanguageType::Chinese},
        {nullptr, "en_US.UTF-8", LanguageType::English},
        {nullptr, "de_DE.UTF-8", LanguageType::Other},
        {nullptr, "C", LanguageType::English},
        {nullptr, "C.UTF-8", LanguageType::English},
        {nullptr, "POSIX", LanguageType::English},
        {nullptr, nullptr, LanguageType::English},
        {"zh_CN.UTF-8", "en_US.UTF-8", LanguageType::Chinese},
        {"en_GB.UTF-8", "zh_CN.UTF-8", LanguageType::English},
        {"", "zh_CN.UTF-8", LanguageType::Chinese},
        {"fr_FR", "zh_CN.UTF-8", LanguageType::Other},
    };
    // An override left over from elsewhere would hide the environment in every row.
    engine::clearLanguageOverride();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("LC_ALL=") + (c.lcAll ? c.lcAll : "(unset)") +
                     " LANG=" + (c.lang ? c.lang : "(unset)"));
        ScopedEnv lcAll("LC_ALL", c.lcAll);
        ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(engine::getCurrentLanguage(), c.expected);
    }
}

TEST(Device, AnOverrideBeatsTheEnvironmentUntilCleared) {
    ScopedEnv lcAll("LC_ALL", nullptr);
    ScopedEnv lang("LANG", "en_US.UTF-8");
    engine::setLanguageOverride(LanguageType::Chinese);
    EXPECT_EQ(engine::getCurrentLanguage(), LanguageType::Chinese);
    engine::clearLanguageOverride();
    EXPECT_EQ(engine::getCurrentLanguage(), LanguageType::English);
}

TEST(Device, LangOptionValuesNameALanguage) {
    EXPECT_EQ(engine::languageFromLocale("zh"), LanguageType::Chinese);
    // Case is ignored, so an option typed in capitals works too.
    EXPECT_EQ(engine::languageFromLocale("ZH"), LanguageType::Chinese);
    EXPECT_EQ(engine::languageFromLocale("en"), LanguageType::English);
    EXPECT_EQ(engine::languageFromLocale("xx"), LanguageType::Other);
}

}  // namespace
