#pragma once

#include <cstdarg>
#include <string>

namespace engine {

// The text printf would write for `format` and `args`, of any length. `args` is consumed.
std::string formatText(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

}  // namespace engine
