// Log: see Log.h.
#include "engine/base/Log.h"

#include <cstdio>
#include <mutex>

namespace vm {

namespace {
std::mutex gLogMutex;  // the store and loaders may log from a loader thread
LogSink gSink;
}

void logMessage(LogLevel level, const std::string& text) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    if (gSink) {
        gSink(level, text);
        return;
    }
    const char* tag = level == LogLevel::Info ? "" : level == LogLevel::Warning ? "warning: " : "error: ";
    std::fprintf(stderr, "velmora: %s%s\n", tag, text.c_str());
}

void setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    gSink = std::move(sink);
}

}  // namespace vm
