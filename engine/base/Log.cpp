#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {

namespace {
LogSink& sink() {
    static LogSink s;
    return s;
}
}  // namespace

void setLogSink(LogSink newSink) {
    sink() = std::move(newSink);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        line.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
    if (line.empty() || line.back() != '\n') line.push_back('\n');
    if (sink()) {
        sink()(line);
    } else {
        std::fputs(line.c_str(), stderr);
    }
}

void assertFailed(const char* message) {
    log("Assert failed: %s", message ? message : "");
}

}  // namespace engine
