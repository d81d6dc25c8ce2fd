/*
 * Formats log lines and hands each one to the installed sink, or to standard error when there is
 * none. The level is checked before any formatting.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>

#include "engine/base/FormatText.h"

namespace engine {

namespace {
// Built on first use, so a sink can be set even while other globals are still being constructed.
LogSink& sink() {
    static LogSink s;
    return s;
}

LogLevel g_level = LogLevel::Debug;

void writeLine(const char* format, va_list args) {
    std::string line = formatText(format, args);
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
