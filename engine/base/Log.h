#pragma once

#include <functional>
#include <string>

namespace engine {

// printf-style log line to standard error (a newline is added when the text lacks one).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tests capture the log; an empty sink restores standard error.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);

// Logs "Assert failed: <message>" and carries on; the caller then returns its default.
void assertFailed(const char* message);

}  // namespace engine

#define ENGINE_ASSERT(condition, message)                  \
    do {                                                   \
        if (!(condition)) ::engine::assertFailed(message); \
    } while (0)
