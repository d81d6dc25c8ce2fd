#pragma once

#include <functional>
#include <string>

namespace engine {

// printf-style log line to standard error (a newline is added when the text lacks one).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same for chatter that traces the game as it plays; dropped below the Debug level.
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Which lines are written at all. A line below the level is not even formatted, so a program
// that reads no log pays nothing for it. Debug (everything) unless told.
enum class LogLevel { Debug, Info, Silent };
void setLogLevel(LogLevel level);
LogLevel logLevel();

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
