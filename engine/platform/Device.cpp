/*
 * Chooses the game's language: an override wins, then a non-empty LC_ALL, then LANG. Locale names
 * are sorted by prefix into Chinese, English or Other. The environment is read again on each call
 * without an override.
 */
#include "engine/platform/Device.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>

namespace engine {

namespace {

// A function-local static is built on first use, so the order in which other statics are
// initialised doesn't matter.
std::optional<LanguageType>& languageOverride() {
    static std::optional<LanguageType> value;
    return value;
}

bool startsWithIgnoringCase(const std::string& text, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i) {
        if (i >= text.size()) return false;
        // Only the text is lowered, so prefixes must be given in lower case. The cast is needed
        // because tolower is undefined for negative char values.
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

LanguageType languageFromLocale(const char* value) {
    std::string locale = value ? value : "";
    if (startsWithIgnoringCase(locale, "zh")) return LanguageType::Chinese;
    // "C" is matched whole and "c." as a prefix, so "C.UTF-8" is English while "cs_CZ" is Other.
    // An unset locale also counts as English.
    if (locale.empty() || startsWithIgnoringCase(locale, "en") || locale == "POSIX" || locale == "C" ||
        startsWithIgnoringCase(locale, "c.")) {
        return LanguageType::English;
    }
    return LanguageType::Other;
}

LanguageType getCurrentLanguage() {
    if (languageOverride()) return *languageOverride();
    // An empty LC_ALL counts as unset, as the C library treats it.
    const char* all = std::getenv("LC_ALL");
    if (all && *all) return languageFromLocale(all);
    return languageFromLocale(std::getenv("LANG"));
}

void setLanguageOverride(LanguageType language) {
    languageOverride() = language;
}

void clearLanguageOverride() {
    languageOverride().reset();
}

}  // namespace engine
