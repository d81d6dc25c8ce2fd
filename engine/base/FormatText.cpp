#include "engine/base/FormatText.h"

#include <cstdio>
#include <vector>

namespace engine {

std::string formatText(const char* format, va_list args) {
    // Measure first, on a copy: a va_list can be walked once.
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) return std::string();
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<size_t>(length));
}

}  // namespace engine
