#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>

#include "engine/base/FormatText.h"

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
    std::string line = formatText(format, args);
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
