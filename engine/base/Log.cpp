#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {

namespace {
// Built on first use, so a sink can be set even while other globals are still being constructed.
LogSink& sink() {
    static LogSink s;
    return s;
}

LogLevel g_level = LogLevel::Debug;

// The line handed to the sink, kept so that a line no longer than one written before takes
// nothing from the heap; a sink that logs again gets a string of its own.
std::string& keptLine() {
    static std::string line;
    return line;
}
int g_depth = 0;

void deliver(const char* text, size_t length) {
    const bool newline = length == 0 || text[length - 1] != '\n';
    if (!sink()) {
        std::fwrite(text, 1, length, stderr);
        if (newline) std::fputc('\n', stderr);
        return;
    }
    std::string nested;
    std::string& line = g_depth == 0 ? keptLine() : nested;
    line.assign(text, length);
    if (newline) line.push_back('\n');
    ++g_depth;
    sink()(line);
    --g_depth;
}

// Formatted on the stack; only a line longer than the buffer goes through the heap.
void writeLine(const char* format, va_list args) {
    char buffer[1024];
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (length < 0) return;
    if (static_cast<size_t>(length) < sizeof buffer) {
        deliver(buffer, static_cast<size_t>(length));
        return;
    }
    std::vector<char> longer(static_cast<size_t>(length) + 1);
    std::vsnprintf(longer.data(), longer.size(), format, args);
    deliver(longer.data(), static_cast<size_t>(length));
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
    // Relies on the enum's order, Debug < Info < Silent: at Info this writes and logDebug does
    // not.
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
    // Passes through `log`, so the Silent level hides failed asserts too.
    log("Assert failed: %s", message ? message : "");
}

}  // namespace engine
