/*
 * Creates boxed values already handed to the autorelease pool, and reads numbers and flags out of
 * text.
 */
#include "engine/base/Value.h"

#include <cstdarg>
#include <cstdlib>

#include "engine/base/FormatText.h"

namespace engine {

Bool* Bool::create(bool value) {
    return static_cast<Bool*>((new Bool(value))->autorelease());
}

Integer* Integer::create(int value) {
    return static_cast<Integer*>((new Integer(value))->autorelease());
}

Float* Float::create(float value) {
    return static_cast<Float*>((new Float(value))->autorelease());
}

String* String::create(const std::string& text) {
    return static_cast<String*>((new String(text))->autorelease());
}

String* String::createWithFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatText(format, args);
    va_end(args);
    return create(text);
}

int String::intValue() const {
    // Reads leading digits and ignores the rest: "12abc" gives 12, and text with no number gives
    // 0.
    return std::atoi(m_text.c_str());
}

float String::floatValue() const {
    return static_cast<float>(std::atof(m_text.c_str()));
}

double String::doubleValue() const {
    return std::atof(m_text.c_str());
}

bool String::boolValue() const {
    if (m_text.empty()) return false;
    // The match is exact and case-sensitive, so "False" and "0.0" both count as true.
    return !(m_text == "0" || m_text == "false" || m_text == "no");
}

}  // namespace engine
