#pragma once

namespace engine {

enum class LanguageType { English, Chinese, Other };

// The device language, from LC_ALL, then LANG ("zh*" is Chinese); tests and --lang override it.
LanguageType getCurrentLanguage();
void setLanguageOverride(LanguageType language);
void clearLanguageOverride();

}  // namespace engine
