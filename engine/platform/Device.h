#pragma once

namespace engine {

enum class LanguageType { English, Chinese, Other };

// The device language, from LC_ALL, then LANG ("zh*" is Chinese); tests and --lang override it.
LanguageType getCurrentLanguage();
void setLanguageOverride(LanguageType language);
void clearLanguageOverride();
// The language a locale value names: "zh*" Chinese, "en*", "C", "POSIX" or nothing English,
// anything else Other. Also reads --lang values ("zh", "en").
LanguageType languageFromLocale(const char* value);

}  // namespace engine
