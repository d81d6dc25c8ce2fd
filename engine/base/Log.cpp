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

LogLevel g_level = LogLevel::Debug;

void writeLine(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    // Most lines fit the stack buffer; a longer one is formatted again into one of its size.
    char small[512];
    int length = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    std::string line;
    if (length > 0 && static_cast<size_t>(length) < sizeof small) {
        line.assign(small, static_cast<size_t>(length));
    } else if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        line.assign(buffer.data(), static_cast<size_t>(length));
    }
    if (line.empty() || line.back() != '\n') line.push_back('\n');
    if (sink()) {
        sink()(line);
    } else {
        std::fputs(line.c_str(), stderr);
    }
}
}  // namespace

void setLogSink(LogSink newSink) {
    sink() = std::move(newSink);
}

void setLogLevel(LogLevel level) {
    g_level = level;
}

LogLevel logLevel() {
    return g_level;
}

void log(const char* format, ...) {
    if (g_level > LogLevel::Info) return;
    va_list args;
    va_start(args, format);
    writeLine(format, args);
    va_end(args);
}

void logDebug(const char* format, ...) {
    if (g_level > LogLevel::Debug) return;
    va_list args;
    va_start(args, format);
    writeLine(format, args);
    va_end(args);
}

void assertFailed(const char* message) {
    log("Assert failed: %s", message ? message : "");
}

}  // namespace engine
